/*
 * Both digests are built from one step, feed, which reads at the file's current position and
 * passes the bytes to the hasher. The full digest repeats it to the end of the file; the
 * fingerprint calls it once or twice, with a seek between. A failure throws, so no digest of a
 * partly read file is returned.
 */
#include "kit/checksum/ZorvChecksum.h"

#include "kit/checksum/ZorvSha256Hasher.h"
#include "kit/files/ZorvFileError.h"
#include "kit/files/ZorvFileSystem.h"

#include <QFile>

#include <algorithm>
#include <array>

namespace {

void openForReading(const ZorvFilePath& path, QFile& file)
{
    if (const ZorvFileSystem::Failure failure = ZorvFileSystem::openForReading(path, file))
        throw ZorvFileError::cannotOpen(path, *failure);
}

// Feeds up to maxBytes from the current position; returns the number of bytes fed.
std::int64_t feed(ZorvSha256Hasher& hasher, const ZorvFilePath& path, QFile& file, QByteArray& buffer, std::int64_t maxBytes)
{
    const qint64 read = file.read(buffer.data(), std::min<std::int64_t>(maxBytes, buffer.size()));
    if (read < 0)
        throw ZorvFileError::cannotRead(path, file.errorString());
    hasher.update(buffer.constData(), static_cast<std::size_t>(read));
    return read;
}

} // namespace

QString ZorvChecksum::sha256(const ZorvFilePath& path, std::int64_t chunkSize)
{
    QFile file;
    openForReading(path, file);
    ZorvSha256Hasher hasher;
    // At least one byte, since with an empty buffer the loop would stop before reading anything.
    QByteArray buffer(static_cast<qsizetype>(std::max<std::int64_t>(chunkSize, 1)), Qt::Uninitialized);
    while (feed(hasher, path, file, buffer, buffer.size()) > 0) {
    }
    return hasher.finishHex();
}

QString ZorvChecksum::partialFingerprint(const ZorvFilePath& path, std::int64_t sampleBytes)
{
    QFile file;
    openForReading(path, file);
    const std::int64_t size = file.size();
    ZorvSha256Hasher hasher;
    std::array<unsigned char, 8> sizeBytes{};
    // Lowest byte first on any host: a size of 258 gives 02 01 and six zeros.
    for (std::size_t i = 0; i < sizeBytes.size(); ++i)
        sizeBytes[i] = static_cast<unsigned char>(static_cast<std::uint64_t>(size) >> (8 * i));
    hasher.update(sizeBytes.data(), sizeBytes.size());

    // A negative count is taken as 0, which leaves a digest of the size alone.
    const std::int64_t sample = std::max<std::int64_t>(sampleBytes, 0);
    QByteArray buffer(static_cast<qsizetype>(std::max<std::int64_t>(sample, 1)), Qt::Uninitialized);
    feed(hasher, path, file, buffer, sample);
    // Otherwise the first sample already covers the file. With 100 bytes and samples of 60, the
    // second starts at 40.
    if (sample < size) {
        if (!file.seek(size - sample))
            throw ZorvFileError::cannotRead(path, file.errorString());
        feed(hasher, path, file, buffer, sample);
    }
    return hasher.finishHex();
}
