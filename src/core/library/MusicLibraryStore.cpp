/*
 * Keeps the library and the configuration in two files of one folder. A save hands a copy of its
 * data to m_ioQueue, where writeLibrary first lets withOutsideChanges merge in another program's
 * work, then sets an unreadable or superseded file aside, and last calls writeFileAtomically. A
 * load that fails leaves m_libraryFileIsDamaged set, which makes the next library save copy the
 * old file before replacing it. The guard compares the file's stamp with the one remembered at the
 * last load or write, so it has to be turned on before the first load.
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

#include <cstdio>

#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString libraryFileName = QStringLiteral("library.json");
const QString configFileName = QStringLiteral("config.json");

} // namespace

MusicLibraryStore::MusicLibraryStore(std::optional<QString> baseDirectory)
    : m_baseDirectory(baseDirectory ? *baseDirectory : defaultBaseDirectory())
    , m_ioQueue(QStringLiteral("com.zorvantis.zorvmusic.store.io"))
{
}

MusicLibraryStore::~MusicLibraryStore() = default;

QString MusicLibraryStore::defaultBaseDirectory()
{
    QString dataHome = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    // Qt returns an empty path when it cannot determine the location; without this fallback the
    // folder would become relative to the working directory.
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

MusicAppConfig MusicLibraryStore::loadConfig() const
{
    QFile file(configFilePath());
    if (!file.open(QIODevice::ReadOnly))
        return MusicAppConfig();
    return ConfigFileCodec::decode(file.readAll()).value_or(MusicAppConfig());
}

QString MusicLibraryStore::previousLibraryFilePath() const
{
    return libraryFilePath() + QLatin1String(previousLibrarySuffix);
}

// Identifies the file without reading it. A file put in place by renaming normally has another
// inode even when its size is the same, and one rewritten in place shows a new time. Any failure
// of stat() counts as no file.
std::optional<MusicLibraryStore::FileStamp> MusicLibraryStore::libraryFileStamp() const
{
    struct stat status {};
    if (::stat(QFile::encodeName(libraryFilePath()).constData(), &status) != 0)
        return std::nullopt;
    // Seconds and nanoseconds become one number, so 5 s and 250 ns give 5'000'000'250.
    return FileStamp{static_cast<std::uint64_t>(status.st_dev), static_cast<std::uint64_t>(status.st_ino),
                     static_cast<std::int64_t>(status.st_size),
                     static_cast<std::int64_t>(status.st_mtim.tv_sec) * 1'000'000'000 + status.st_mtim.tv_nsec};
}

// Sets the base for the next three-way merge. Snapshot and stamp must describe the same state of
// the file, so both change under one lock. It takes m_guardMutex itself and must not be called
// with it held.
void MusicLibraryStore::rememberLibraryFile(const MusicLibrarySnapshot& snapshot, std::optional<FileStamp> stamp)
{
    const std::lock_guard lock(m_guardMutex);
    m_lastKnownLibrary = snapshot;
    m_lastKnownStamp = stamp;
}

void MusicLibraryStore::guardAgainstOtherWriters(OutsideChangeHandler onMerged)
{
    const std::lock_guard lock(m_guardMutex);
    m_onOutsideChangeMerged = std::move(onMerged);
}

bool MusicLibraryStore::isGuarded()
{
    const std::lock_guard lock(m_guardMutex);
    return static_cast<bool>(m_onOutsideChangeMerged);
}

MusicLibrarySnapshot MusicLibraryStore::loadLibrary(QString* failure)
{
    const QString path = libraryFilePath();
    // Taken before the read: a file replaced during it then counts as changed by someone else.
    const std::optional<FileStamp> stamp = libraryFileStamp();
    // A missing file is a normal first start, so `failure` stays untouched and the caller sees
    // just an empty library.
    if (!stamp)
        return {};
    try {
        MusicLibrarySnapshot snapshot = LibraryFileCodec::decodeFile(path);
        m_libraryFileIsDamaged = false;
        // Only a guarded store pays for a second copy of the library. Without a remembered stamp,
        // the first guarded save would take the existing file for a foreign change and merge it
        // against an empty base.
        if (isGuarded())
            rememberLibraryFile(snapshot, stamp);
        return snapshot;
    } catch (const LibraryFileCodec::DecodeError& error) {
        // The empty library returned below may soon be saved; this flag stops writeLibrary from
        // replacing the unreadable file before a copy exists.
        m_libraryFileIsDamaged = true;
        if (failure)
            *failure = QStringLiteral("The library file “%1” cannot be read: %2.").arg(path, error.description());
        return {};
    }
}

void MusicLibraryStore::saveConfig(const MusicAppConfig& config)
{
    m_ioQueue.sync([this, config] { writeConfig(config); });
}

void MusicLibraryStore::saveConfigAsync(const MusicAppConfig& config)
{
    // Captured by value, because the caller's object may be gone by the time the queue runs this.
    m_ioQueue.async([this, config] { writeConfig(config); });
}

void MusicLibraryStore::saveLibrary(const MusicLibrarySnapshot& snapshot, LibraryWrite kind)
{
    m_ioQueue.sync([this, snapshot, kind] { writeLibrary(snapshot, kind); });
}

void MusicLibraryStore::saveLibraryAsync(const MusicLibrarySnapshot& snapshot, LibraryWrite kind)
{
    m_ioQueue.async([this, snapshot, kind] { writeLibrary(snapshot, kind); });
}

// Goes through the normal write path, which returns early unless a merge happened in this very
// call. Without a guard there is never a merge, so nothing is written.
void MusicLibraryStore::mergeOutsideChangesAsync(const MusicLibrarySnapshot& snapshot)
{
    m_ioQueue.async([this, snapshot] { writeLibrary(snapshot, LibraryWrite::update, true); });
}

void MusicLibraryStore::acknowledgeMerge(int generation)
{
    // Saves already queued hold snapshots from before the adoption and still need the merge put
    // back, so the reset waits its turn behind them. The generation check keeps a newer merge:
    // acknowledging 1 while 2 is pending changes nothing.
    m_ioQueue.async([this, generation] {
        const std::lock_guard lock(m_guardMutex);
        if (m_unadoptedMerge && m_unadoptedMerge->generation == generation)
            m_unadoptedMerge.reset();
    });
}

void MusicLibraryStore::flush()
{
    m_ioQueue.flush();
}

void MusicLibraryStore::writeConfig(const MusicAppConfig& config)
{
    writeFileAtomically(configFilePath(), ConfigFileCodec::encode(config));
}

// The merge comes first because it may itself find the file unreadable and set the damage flag
// tested next. Both ways of keeping the old file must come before the write, which takes over its
// name.
void MusicLibraryStore::writeLibrary(const MusicLibrarySnapshot& snapshot, LibraryWrite kind, bool onlyIfChangedOutside)
{
    bool mergedNow = false;
    const std::optional<MusicLibrarySnapshot> guarded = withOutsideChanges(snapshot, mergedNow);
    if (onlyIfChangedOutside && !mergedNow)
        return;
    // A library that could not be read still holds the user's play counts, ratings and playlists:
    // never replace it before a copy of it is safe.
    if (m_libraryFileIsDamaged && !keepDamagedLibraryFile())
        return;
    if (kind == LibraryWrite::replacing)
        keepPreviousLibraryFile();
    const MusicLibrarySnapshot& toWrite = guarded ? *guarded : snapshot;
    // Remembered only after a successful write. When the write fails, the known state stays as it
    // was and an unadopted merge is put into the next save again.
    if (writeFileAtomically(libraryFilePath(), LibraryFileCodec::encode(toWrite)) && guarded)
        rememberLibraryFile(toWrite, libraryFileStamp());
}

// Works in two steps under one lock: it puts an earlier, unadopted merge back into the snapshot,
// then merges the file on disk if its stamp is not the remembered one. `mergedNow` is set only by
// the second step.
std::optional<MusicLibrarySnapshot> MusicLibraryStore::withOutsideChanges(const MusicLibrarySnapshot& snapshot,
                                                                          bool& mergedNow)
{
    const std::lock_guard lock(m_guardMutex);
    if (!m_onOutsideChangeMerged)
        return std::nullopt;
    MusicLibrarySnapshot result = snapshot;
    // The difference between what was sent and what was merged is the other writer's work, applied
    // here to the newer snapshot. If 10 tracks were sent, 12 came out, and the owner has since
    // added one of its own, the result has 13.
    if (m_unadoptedMerge)
        result = LibraryThreeWayMerge::merge(m_unadoptedMerge->sent, m_unadoptedMerge->merged(), result).snapshot;
    const std::optional<FileStamp> stamp = libraryFileStamp();
    if (!stamp || stamp == m_lastKnownStamp)
        return result;

    ZorvAppLogger& logger = ZorvAppLogger::shared(QStringLiteral("ZorvMusic"));
    MusicLibrarySnapshot theirs;
    try {
        theirs = LibraryFileCodec::decodeFile(libraryFilePath());
    } catch (const LibraryFileCodec::DecodeError& error) {
        logger.warn(QStringLiteral("The library file %1 was replaced by another program and cannot be read (%2).")
                        .arg(libraryFilePath(), error.description()),
                    QStringLiteral("library"));
        m_libraryFileIsDamaged = true; // kept aside before this save replaces it
        // The remembered stamp is left alone, so a later save looks at the file again unless this
        // one replaces it.
        return result;
    }
    OutsideChangeMerge merge;
    merge.counts = LibraryThreeWayMerge::merge(m_lastKnownLibrary, theirs, result);
    // The bare snapshot, not `result`: the step from `sent` to merged() then covers the work of an
    // earlier unadopted merge too, and replacing m_unadoptedMerge loses none of it.
    merge.sent = snapshot;
    merge.generation = ++m_mergeGeneration;
    m_unadoptedMerge = merge;
    // Until the merge is written, the file is theirs.
    m_lastKnownStamp = stamp;
    m_lastKnownLibrary = std::move(theirs);
    // The handler called below runs with m_guardMutex held, and that mutex is not recursive. It
    // must not call loadLibrary() or guardAgainstOtherWriters() directly; acknowledgeMerge() only
    // queues its work.
    mergedNow = true;
    logger.info(QStringLiteral("The library file %1 was changed by another program; merged its %2 new and %3 changed "
                               "tracks and %4 new and %5 changed playlists instead of writing over them.")
                    .arg(libraryFilePath())
                    .arg(merge.counts.tracksAdded)
                    .arg(merge.counts.tracksChanged)
                    .arg(merge.counts.playlistsAdded)
                    .arg(merge.counts.playlistsChanged),
                QStringLiteral("library"));
    // Under the lock, so that turning the guard off waits for a handler that is running.
    m_onOutsideChangeMerged(merge);
    return merge.merged();
}

void MusicLibraryStore::keepPreviousLibraryFile()
{
    const QByteArray current = QFile::encodeName(libraryFilePath());
    const QByteArray previous = QFile::encodeName(previousLibraryFilePath());
    // link() refuses an existing target, so the new link gets a name of its own and rename() then
    // replaces the older ".previous" in one step. The unlink clears a leftover from an interrupted
    // run.
    const QByteArray linking = previous + ".new";
    if (!QFile::exists(libraryFilePath()))
        return;
    // A second name for the file as it is; the write that follows puts a new file in its place. A copy
    // where the file system has no links.
    ::unlink(linking.constData());
    bool kept = false;
    if (::link(current.constData(), linking.constData()) == 0) {
        kept = ::rename(linking.constData(), previous.constData()) == 0;
    } else {
        // QFile::copy() does not overwrite, so the older copy has to go first.
        QFile::remove(previousLibraryFilePath());
        kept = QFile::copy(libraryFilePath(), previousLibraryFilePath());
    }
    // Only logged: the caller goes on and replaces the library even when no previous file could be
    // kept.
    if (!kept)
        ZorvAppLogger::shared(QStringLiteral("ZorvMusic"))
            .warn(QStringLiteral("The library file %1 could not be kept as %2 before it was replaced.")
                      .arg(libraryFilePath(), previousLibraryFilePath()),
                  QStringLiteral("library"));
}

// Returns true when the library file may be replaced: it is gone, or a copy was made. On false the
// flag stays set, so the next save tries again.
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
    // Two copies within one second would share a name, so later ones get "-2", "-3" and so on.
    for (int attempt = 2; QFile::exists(keptAs); ++attempt)
        keptAs = QStringLiteral("%1-%2").arg(base).arg(attempt);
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

// Returns true only once the new file is in place; on failure the file already at `path` stays.
// Only the base folder is created, so `path` has to lie directly in it.
bool MusicLibraryStore::writeFileAtomically(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(m_baseDirectory); // a failure shows up when the file is opened
    QSaveFile file(path);
    if (!zorvOpenForReplacement(file))
        return false;
    file.write(bytes);
    return file.commit(); // commit() discards the temporary file when a write failed
}
