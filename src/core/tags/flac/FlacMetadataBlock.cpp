/*
 * Splits the packed header fields: bytes 84 00 01 00 mean last block, type 4, body of 256 bytes.
 */
#include "core/tags/flac/FlacMetadataBlock.h"

#include "core/tags/io/ByteFields.h"

FlacMetadataBlock FlacMetadataBlock::parseHeader(QByteArrayView bytes)
{
    const auto first = static_cast<unsigned char>(bytes[0]);
    return {first & 0x7F, (first & 0x80) != 0, ByteFields::readUInt24BE(bytes, 1)};
}
