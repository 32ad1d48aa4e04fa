/*
 * Decodes sample rate, channel count, bit depth and sample count from the first 42 bytes of a FLAC
 * file; read() fetches the bytes and parse() checks them.
 */
#include "core/tags/flac/FlacStreamInfoReader.h"

#include "core/tags/flac/FlacMetadataBlock.h"
#include "core/tags/io/ByteFields.h"
#include "kit/files/ZorvFileSystem.h"

#include <QFile>

std::optional<FLACStreamInfo> FlacStreamInfoReader::read(const ZorvFilePath& path)
{
    QFile file;
    if (ZorvFileSystem::openForReading(path, file))
        return std::nullopt;
    return parse(file.read(requiredBytes));
}

std::optional<FLACStreamInfo> FlacStreamInfoReader::parse(QByteArrayView bytes)
{
    if (bytes.size() < requiredBytes || !FlacMetadataBlock::hasSignature(bytes)
        || FlacMetadataBlock::parseHeader(bytes.sliced(4)).type != FlacMetadataBlock::streamInfo)
        return std::nullopt;
    // Sample rate (20 bits), channels − 1 (3), bits per sample − 1 (5), total samples (36).
    const std::uint64_t fields = ByteFields::readUInt64BE(bytes, 18);
    // For 44.1 kHz 16-bit stereo the first three fields hold 44100, 1 and 15; adding one gives 2
    // channels and 16 bits.
    return FLACStreamInfo{static_cast<double>(fields >> 44), static_cast<int>((fields >> 41) & 7) + 1,
                          static_cast<int>((fields >> 36) & 31) + 1, fields & 0xF'FFFF'FFFFull};
}
