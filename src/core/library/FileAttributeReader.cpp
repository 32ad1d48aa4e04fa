#include "core/library/FileAttributeReader.h"

#include <QFileInfo>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

constexpr std::int64_t millisecondsPerSecond = 1000;
constexpr std::int64_t nanosecondsPerMillisecond = 1'000'000;

// Straight from the stat() fields: QFileInfo would need two system calls and convert the time to local
// time and back, which costs more than the rest of a warm rescan together.
FileAttributeReader::Attributes attributesOf(const struct stat& status)
{
    return {
        static_cast<std::int64_t>(status.st_size),
        QDateTime::fromMSecsSinceEpoch(static_cast<std::int64_t>(status.st_mtim.tv_sec) * millisecondsPerSecond
                                           + status.st_mtim.tv_nsec / nanosecondsPerMillisecond,
                                       Qt::UTC),
    };
}

} // namespace

std::optional<FileAttributeReader::Attributes> FileAttributeReader::read(const char* nativePath, qsizetype nameStart)
{
    const bool sameFolder = m_folderPath.size() == nameStart
                            && std::memcmp(m_folderPath.constData(), nativePath, static_cast<std::size_t>(nameStart)) == 0;
    if (!sameFolder) {
        m_folderPath = QByteArray(nativePath, nameStart);
        // A path handle asks for no permission on the folder itself, as stat() on the whole path would not.
        m_folder = ZorvFileDescriptor(::open(m_folderPath.constData(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    }
    struct stat status {};
    if (m_folder.isValid() && ::fstatat(m_folder.get(), nativePath + nameStart, &status, 0) == 0)
        return attributesOf(status);
    // The whole path decides, as for a single file, whatever went wrong here.
    return read(ZorvFilePath::fromNative(QByteArray(nativePath)));
}

std::optional<FileAttributeReader::Attributes> FileAttributeReader::readOpen(int fileDescriptor)
{
    struct stat status {};
    if (::fstat(fileDescriptor, &status) == 0)
        return attributesOf(status);
    return std::nullopt;
}

// An entry that exists but cannot be stat'ed is left to QFileInfo, which decides whether it exists.
std::optional<FileAttributeReader::Attributes> FileAttributeReader::read(const ZorvFilePath& path)
{
    struct stat status {};
    if (::stat(path.c_str(), &status) == 0)
        return attributesOf(status);
    if (errno == ENOENT || errno == ENOTDIR || !path.isText())
        return std::nullopt;
    const QFileInfo file(path.displayText());
    if (!file.exists())
        return std::nullopt;
    const QDateTime modified = file.lastModified();
    return Attributes{file.size(), modified.isValid() ? std::optional(modified.toUTC()) : std::nullopt};
}
