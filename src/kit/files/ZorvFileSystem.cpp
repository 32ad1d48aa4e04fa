/*
 * Runs POSIX calls on a path's exact bytes and reports a failed one as text, where a Failure
 * without a value means success. A later call may overwrite errno, so the text is taken before any
 * cleaning up. Replacing a file resolves a link first, fills a temporary file in the target's
 * folder and renames it as the last step, so the file's name leads to either the old contents or
 * the complete new ones.
 */
#include "kit/files/ZorvFileSystem.h"

#include "kit/files/ZorvFileDescriptor.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace {

ZorvFileSystem::Failure lastFailure() { return ZorvFileSystem::describe(errno); }

// Writes until nothing is left, since write() may take only a part: of 100 bytes with 60 taken,
// the next round sends the last 40. On false, errno holds the cause.
bool writeAll(int descriptor, QByteArrayView bytes)
{
    while (!bytes.isEmpty()) {
        const ssize_t written = ::write(descriptor, bytes.data(), static_cast<size_t>(bytes.size()));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0) {
            // A write of zero bytes sets no errno, so one is set here for the caller to describe.
            if (written == 0)
                errno = ENOSPC;
            return false;
        }
        bytes = bytes.sliced(written);
    }
    return true;
}

// The file a path names once its links are followed; the path itself when it is no link.
ZorvFilePath replacedFile(const ZorvFilePath& path)
{
    struct stat status {};
    if (::lstat(path.c_str(), &status) != 0 || !S_ISLNK(status.st_mode))
        return path;
    // realpath() allocates the result, which must be released with free(). It fails for a broken
    // link, and then the link's own path is returned.
    const std::unique_ptr<char, decltype(&std::free)> target(::realpath(path.c_str(), nullptr), &std::free);
    return target ? ZorvFilePath::fromNative(QByteArray(target.get())) : path;
}

// The process's file-creation mask, read without changing it (umask() would, for every thread at once).
mode_t creationMask()
{
    FILE* status = std::fopen("/proc/self/status", "re");
    // This value stands when the status file cannot be opened or has no Umask line.
    unsigned int mask = 022;
    if (status) {
        char line[256];
        while (std::fgets(line, sizeof line, status)) {
            if (std::sscanf(line, "Umask: %o", &mask) == 1)
                break;
        }
        std::fclose(status);
    }
    return static_cast<mode_t>(mask);
}

} // namespace

QString ZorvFileSystem::describe(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

ZorvFileSystem::Failure ZorvFileSystem::openForReading(const ZorvFilePath& path, QFile& file)
{
    const int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0)
        return lastFailure();
    // open() takes a folder too, which QFile refuses.
    struct stat status {};
    // The descriptor is still owned here, so this refusal and the next must close it. Once QFile
    // has opened it with AutoCloseHandle, QFile does.
    if (::fstat(descriptor, &status) == 0 && S_ISDIR(status.st_mode)) {
        ::close(descriptor);
        return describe(EISDIR);
    }
    if (!file.open(descriptor, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(descriptor);
        return file.errorString();
    }
    return std::nullopt;
}

bool ZorvFileSystem::exists(const ZorvFilePath& path)
{
    struct stat status {};
    return !path.isEmpty() && ::lstat(path.c_str(), &status) == 0;
}

bool ZorvFileSystem::isFile(const ZorvFilePath& path)
{
    struct stat status {};
    return !path.isEmpty() && ::stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode);
}

bool ZorvFileSystem::isFolder(const ZorvFilePath& path)
{
    struct stat status {};
    return !path.isEmpty() && ::stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

ZorvFileSystem::Failure ZorvFileSystem::renameWithoutReplacing(const ZorvFilePath& from, const ZorvFilePath& to)
{
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return std::nullopt;
    // These two codes lead to the fallback below. Any other, such as EEXIST for a taken name, is
    // the final answer.
    if (errno != EINVAL && errno != ENOSYS)
        return lastFailure();
    // A file system without the no-replace rename: a hard link fails on an existing name just the same.
    if (::link(from.c_str(), to.c_str()) != 0)
        return lastFailure();
    // Until this succeeds the file has both names. If it fails, the new name is taken away again
    // so that only the old one remains. link() refuses folders, so this fallback serves files
    // only.
    if (::unlink(from.c_str()) != 0) {
        const Failure failure = lastFailure();
        ::unlink(to.c_str());
        return failure;
    }
    return std::nullopt;
}

ZorvFileSystem::Failure ZorvFileSystem::replaceAtomically(const ZorvFilePath& path, std::initializer_list<QByteArrayView> parts)
{
    const ZorvFilePath target = replacedFile(path);
    // A temporary file in the target's own folder is on the same file system, which rename()
    // requires.
    QByteArray temporaryName = target.folder().child(QByteArrayView(".zorv-save-XXXXXX")).native();
    // mkostemp() writes the name it chose over the X characters in this buffer, so temporaryName
    // is the real name from here on.
    const ZorvFileDescriptor temporary(::mkostemp(temporaryName.data(), O_CLOEXEC));
    if (!temporary.isValid())
        return lastFailure();
    const auto fail = [&] {
        const Failure failure = lastFailure();
        ::unlink(temporaryName.constData());
        return failure;
    };
    struct stat status {};
    mode_t mode = 0;
    if (::stat(target.c_str(), &status) == 0) {
        // Keeps the permission bits along with set-user-ID, set-group-ID and sticky, and drops the
        // file type.
        mode = status.st_mode & 07777;
    } else {
        // A new file gets what a plain creation would give: with mask 022, 0666 becomes 0644.
        // Without this it would keep the 0600 of mkostemp().
        mode = 0666 & ~creationMask();
    }
    if (::fchmod(temporary.get(), mode) != 0)
        return fail();
    for (const QByteArrayView part : parts) {
        if (!writeAll(temporary.get(), part))
            return fail();
    }
    // The data must reach the disk before the rename, or a crash could leave the name on a file
    // whose contents were not yet written.
    if (::fdatasync(temporary.get()) != 0)
        return fail();
    if (::rename(temporaryName.constData(), target.c_str()) != 0)
        return fail();
    return std::nullopt;
}
