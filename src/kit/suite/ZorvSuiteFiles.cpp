/*
 * Performs the file steps behind the suite's exchange: replacing a file whole, reading a command
 * file under strict checks, and claiming or removing a path. Failures come back as false or none,
 * except in removal, which reports nothing. The functions share no state but the counter that
 * keeps claimed names apart.
 */
#include "kit/suite/ZorvSuiteFiles.h"

#include "kit/files/ZorvSaveFile.h"
#include "kit/files/ZorvFileDescriptor.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

#include <atomic>
#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QByteArray encodedPath(const QString& path)
{
    return QFile::encodeName(path);
}

bool isSymbolicLink(const QString& path)
{
    // lstat describes the link itself, where stat would describe its target. A path that does not
    // exist counts as no link.
    struct stat status {};
    return ::lstat(encodedPath(path).constData(), &status) == 0 && S_ISLNK(status.st_mode);
}

} // namespace

QString ZorvSuiteFiles::defaultBaseDirectory()
{
    QString dataHome = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (dataHome.isEmpty())
        dataHome = QDir::home().filePath(QStringLiteral(".local/share"));
    return QDir(dataHome).filePath(QStringLiteral("Zorvantis/SuiteTelemetry"));
}

bool ZorvSuiteFiles::writeAtomically(const QString& path, const QByteArray& bytes)
{
    // QSaveFile writes through a symbolic link to its target, which could be any file of the user's.
    if (isSymbolicLink(path))
        remove(path);
    QSaveFile file(path);
    // Returning before commit discards the temporary file when the QSaveFile is destroyed, so a
    // short write never takes the place of the old content.
    if (!zorvOpenForReplacement(file) || file.write(bytes) != bytes.size())
        return false;
    return file.commit();
}

std::optional<QByteArray> ZorvSuiteFiles::readOwnedCommandFile(const QString& path)
{
    // O_NOFOLLOW makes the open fail on a link in the last path component, and O_NONBLOCK keeps a
    // FIFO without a writer from blocking it. O_CLOEXEC keeps the descriptor out of programs this
    // process starts.
    const ZorvFileDescriptor file(::open(encodedPath(path).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (!file.isValid())
        return std::nullopt;
    struct stat status {};
    if (::fstat(file.get(), &status) != 0 || !S_ISREG(status.st_mode) || status.st_uid != ::getuid()
        || status.st_size > maximumCommandBytes)
        return std::nullopt;

    // One byte more than allowed tells a file that grew after fstat.
    QByteArray bytes(maximumCommandBytes + 1, Qt::Uninitialized);
    qsizetype filled = 0;
    // A single read may return fewer bytes than asked for, so reading goes on until the end of the
    // file or a full buffer. With the limit of 65536, a file that has grown to 70000 bytes fills
    // all 65537 and is rejected below.
    while (filled < bytes.size()) {
        const ssize_t count = ::read(file.get(), bytes.data() + filled, static_cast<size_t>(bytes.size() - filled));
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0)
            return std::nullopt;
        if (count == 0)
            break;
        filled += count;
    }
    if (filled > maximumCommandBytes)
        return std::nullopt;
    bytes.truncate(filled);
    return bytes;
}

std::optional<QString> ZorvSuiteFiles::claim(const QString& path)
{
    struct stat status {};
    // A symbolic link can be claimed, and the rename then moves the link itself.
    if (::lstat(encodedPath(path).constData(), &status) != 0 || S_ISDIR(status.st_mode))
        return std::nullopt;
    // Together with the process id, the counter keeps names unique across threads and processes:
    // the second claim in process 4120, on "a.json", gives ".a.json.claimed-4120-1".
    static std::atomic<unsigned> claims{0};
    const QFileInfo info(path);
    const QString claimed = info.dir().filePath(QStringLiteral(".%1.claimed-%2-%3")
                                                     .arg(info.fileName())
                                                     .arg(::getpid())
                                                     .arg(claims.fetch_add(1)));
    // A rename within one folder is atomic, so when two processes race for the same file, one gets
    // it and the other fails here.
    if (::rename(encodedPath(path).constData(), encodedPath(claimed).constData()) != 0)
        return std::nullopt;
    return claimed;
}

void ZorvSuiteFiles::remove(const QString& path)
{
    ::unlink(encodedPath(path).constData());
}
