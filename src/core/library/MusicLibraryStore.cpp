/*
 * Builds the paths of the two files, decodes them on load, and encodes and replaces them on save.
 * Each save copies its argument into a job on the serial queue, where writeConfig() or
 * writeLibrary() encodes it and hands the bytes to writeFileAtomically(). The damage flag links
 * loading with saving: loadLibrary() sets it on the calling thread, and writeLibrary() tests it on
 * the queue before the old library may be replaced. So load the library before the first library
 * save.
 */
#include "core/library/MusicLibraryStore.h"

#include "core/library/ConfigFileCodec.h"
#include "core/library/LibraryFileCodec.h"
#include "kit/files/ZorvSaveFile.h"
#include "kit/log/ZorvAppLogger.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

namespace {

const QString libraryFileName = QStringLiteral("library.json");
const QString configFileName = QStringLiteral("config.json");

} // namespace

// Only a missing value picks the default folder; an empty string that was passed in is used as
// given.
MusicLibraryStore::MusicLibraryStore(std::optional<QString> baseDirectory)
    : m_baseDirectory(baseDirectory ? *baseDirectory : defaultBaseDirectory())
    , m_ioQueue(QStringLiteral("com.zorvantis.zorvmusic.store.io"))
{
}

MusicLibraryStore::~MusicLibraryStore() = default;

QString MusicLibraryStore::defaultBaseDirectory()
{
    // The generic data folder does not depend on the application name set in Qt. The lookup can
    // come back empty, hence the fallback.
    QString dataHome = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (dataHome.isEmpty())
        dataHome = QDir::home().filePath(QStringLiteral(".local/share"));
    return QDir(dataHome).filePath(QStringLiteral("Zorvantis/ZorvMusic"));
}

QString MusicLibraryStore::configFilePath() const
{
    return QDir(m_baseDirectory).filePath(configFileName);
}

QString MusicLibraryStore::libraryFilePath() const
{
    return QDir(m_baseDirectory).filePath(libraryFileName);
}

QString MusicLibraryStore::demoTracksDirectoryPath() const
{
    return QDir(m_baseDirectory).filePath(QStringLiteral("DemoTracks"));
}

// Reads on the calling thread without waiting for the queue, so call flush() first to see the
// result of an asynchronous save.
MusicAppConfig MusicLibraryStore::loadConfig() const
{
    QFile file(configFilePath());
    if (!file.open(QIODevice::ReadOnly))
        return MusicAppConfig();
    return ConfigFileCodec::decode(file.readAll()).value_or(MusicAppConfig());
}

MusicLibrarySnapshot MusicLibraryStore::loadLibrary(QString* failure)
{
    // A missing file is a normal first run: it returns an empty library and leaves both `failure`
    // and the damage flag alone.
    const QString path = libraryFilePath();
    if (!QFileInfo::exists(path))
        return {};
    try {
        MusicLibrarySnapshot snapshot = LibraryFileCodec::decodeFile(path);
        m_libraryFileIsDamaged = false;
        return snapshot;
    } catch (const LibraryFileCodec::DecodeError& error) {
        m_libraryFileIsDamaged = true;
        if (failure)
            *failure = QStringLiteral("The library file “%1” cannot be read: %2.").arg(path, error.description());
        return {};
    }
}

void MusicLibraryStore::saveConfig(const MusicAppConfig& config)
{
    // Goes through the queue even though the caller waits, so that it lands after asynchronous
    // saves made earlier.
    m_ioQueue.sync([this, config] { writeConfig(config); });
}

void MusicLibraryStore::saveConfigAsync(const MusicAppConfig& config)
{
    // The copy in the capture is needed: the caller's object may have changed or gone by the time
    // the queue runs this.
    m_ioQueue.async([this, config] { writeConfig(config); });
}

void MusicLibraryStore::saveLibrary(const MusicLibrarySnapshot& snapshot)
{
    m_ioQueue.sync([this, snapshot] { writeLibrary(snapshot); });
}

void MusicLibraryStore::saveLibraryAsync(const MusicLibrarySnapshot& snapshot)
{
    m_ioQueue.async([this, snapshot] { writeLibrary(snapshot); });
}

void MusicLibraryStore::flush()
{
    m_ioQueue.flush();
}

void MusicLibraryStore::writeConfig(const MusicAppConfig& config)
{
    writeFileAtomically(configFilePath(), ConfigFileCodec::encode(config));
}

void MusicLibraryStore::writeLibrary(const MusicLibrarySnapshot& snapshot)
{
    // A library that could not be read still holds the user's play counts, ratings and playlists:
    // never replace it before a copy of it is safe.
    if (m_libraryFileIsDamaged && !keepDamagedLibraryFile())
        return;
    writeFileAtomically(libraryFilePath(), LibraryFileCodec::encode(snapshot));
}

// Returns true when the library file may be replaced. After false the flag stays set, so the next
// library save tries the copy again.
bool MusicLibraryStore::keepDamagedLibraryFile()
{
    const QString damaged = libraryFilePath();
    if (!QFile::exists(damaged)) {
        m_libraryFileIsDamaged = false;
        return true;
    }
    const QString stamp = QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'"));
    const QString base = QStringLiteral("%1.damaged-%2").arg(damaged, stamp);
    QString keptAs = base;
    // QFile::copy() refuses to overwrite, so a free name is needed: a second copy within the same
    // second ends in "-2", the next in "-3".
    for (int attempt = 2; QFile::exists(keptAs); ++attempt)
        keptAs = QStringLiteral("%1-%2").arg(base).arg(attempt);
    // Copied, not renamed, so the original stays in place until the new library replaces it.
    if (!QFile::copy(damaged, keptAs)) {
        ZorvAppLogger::shared(QStringLiteral("ZorvMusic"))
            .warn(QStringLiteral("The library file %1 could not be read and could not be copied aside; it is left as "
                                 "it is and the library is not saved.")
                      .arg(damaged),
                  QStringLiteral("library"));
        return false;
    }
    ZorvAppLogger::shared(QStringLiteral("ZorvMusic"))
        .warn(QStringLiteral("The library file %1 could not be read; it was kept as %2 before saving a new library.")
                  .arg(damaged, keptAs),
              QStringLiteral("library"));
    m_libraryFileIsDamaged = false;
    return true;
}

void MusicLibraryStore::writeFileAtomically(const QString& path, const QByteArray& bytes)
{
    // QSaveFile puts its temporary file beside the target, so the folder has to exist before
    // opening.
    QDir().mkpath(m_baseDirectory); // a failure shows up when the file is opened
    QSaveFile file(path);
    if (!zorvOpenForReplacement(file))
        return;
    file.write(bytes);
    file.commit(); // commit() discards the temporary file when a write failed
}
