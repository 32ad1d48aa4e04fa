/*
 * Opens the file once in the constructor, leaving either a descriptor and size or a failure text,
 * and then reads by offset without a shared file position.
 */
#include "kit/files/ZorvReadOnlyFile.h"

#include "kit/files/ZorvFileSystem.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

ZorvReadOnlyFile::ZorvReadOnlyFile(const ZorvFilePath& path)
{
    ZorvFileDescriptor descriptor(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (!descriptor.isValid()) {
        m_failure = ZorvFileSystem::describe(errno);
        return;
    }
    struct stat status {};
    if (::fstat(descriptor.get(), &status) != 0) {
        m_failure = ZorvFileSystem::describe(errno);
        return;
    }
    // Opening a folder with O_RDONLY succeeds, so it has to be refused here.
    if (S_ISDIR(status.st_mode)) {
        m_failure = ZorvFileSystem::describe(EISDIR);
        return;
    }
    m_size = static_cast<qint64>(status.st_size);
    // Handed over only after every check, so isOpen() stays false after a failure.
    m_descriptor = std::move(descriptor);
}

qint64 ZorvReadOnlyFile::readInto(qint64 offset, char* buffer, qint64 length) const
{
    qint64 filled = 0;
    // pread may return less than asked: if 60 of 100 bytes arrive, the next call asks for 40 at
    // offset + 60.
    while (filled < length) {
        const ssize_t got = ::pread(m_descriptor.get(), buffer + filled, static_cast<std::size_t>(length - filled),
                                    static_cast<off_t>(offset + filled));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return -1;
        if (got == 0)
            break;
        filled += got;
    }
    return filled;
}

std::optional<QByteArray> ZorvReadOnlyFile::read(qint64 offset, qint64 length) const
{
    QByteArray bytes(static_cast<qsizetype>(length), Qt::Uninitialized);
    const qint64 filled = readInto(offset, bytes.data(), length);
    if (filled < 0)
        return std::nullopt;
    // Drops the uninitialized tail when the file ended early.
    bytes.truncate(static_cast<qsizetype>(filled));
    return bytes;
}
