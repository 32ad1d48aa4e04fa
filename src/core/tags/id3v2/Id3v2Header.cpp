/*
 * Parses the tag header and converts sizes to and from 28-bit synchsafe form, seven bits per byte.
 */
#include "core/tags/id3v2/Id3v2Header.h"

#include <QByteArray>

std::optional<Id3v2Header> Id3v2Header::parse(QByteArrayView bytes)
{
    if (bytes.size() < size || !bytes.startsWith("ID3"))
        return std::nullopt;
    // The unsigned casts keep a flag byte such as 0x80 at 128 where char is signed; byte 4, the
    // revision, is skipped.
    return Id3v2Header{static_cast<unsigned char>(bytes[3]), static_cast<unsigned char>(bytes[5]),
                       decodeSynchsafe32(bytes, 6)};
}

// Needs four bytes from `offset`: 00 00 02 01 gives 2 * 128 + 1 = 257.
std::uint32_t Id3v2Header::decodeSynchsafe32(QByteArrayView bytes, qsizetype offset)
{
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data() + offset);
    return std::uint32_t(p[0] & 0x7F) << 21 | std::uint32_t(p[1] & 0x7F) << 14 | std::uint32_t(p[2] & 0x7F) << 7
           | std::uint32_t(p[3] & 0x7F);
}

void Id3v2Header::appendSynchsafe32(QByteArray& out, std::uint32_t value)
{
    const char bytes[] = {char((value >> 21) & 0x7F), char((value >> 14) & 0x7F), char((value >> 7) & 0x7F),
                          char(value & 0x7F)};
    out.append(bytes, 4);
}
