/*
 * Converts between integers and bytes by shifting, so the results depend on neither the host's
 * byte order nor the alignment of the data. Readers check no bounds themselves, and the append
 * functions add to the end of the caller's array.
 */
#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <cstdint>

// Fixed-width integers inside tag and metadata blocks. Readers take an offset the caller has already
// checked against the buffer's size.
namespace ByteFields {

inline bool isAscii(QByteArrayView bytes)
{
    // The cast matters where char is signed: 0xC3 would compare as -61 and pass for ASCII. Empty
    // input counts as ASCII.
    for (const char byte : bytes) {
        if (static_cast<unsigned char>(byte) >= 0x80)
            return false;
    }
    return true;
}

inline std::uint32_t readUInt32BE(QByteArrayView bytes, qsizetype offset)
{
    // Unsigned bytes keep values from 0x80 up from being sign-extended into the higher ones. The
    // bytes 00 00 01 02 give 258.
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data() + offset);
    return std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 | std::uint32_t(p[3]);
}

inline std::uint16_t readUInt16LE(QByteArrayView bytes, qsizetype offset)
{
    // The low byte comes first: 34 12 gives 0x1234.
    return static_cast<std::uint16_t>(std::uint8_t(bytes[offset]) | std::uint8_t(bytes[offset + 1]) << 8);
}

inline std::uint32_t readUInt32LE(QByteArrayView bytes, qsizetype offset)
{
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data() + offset);
    return std::uint32_t(p[3]) << 24 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[1]) << 8 | std::uint32_t(p[0]);
}

inline std::uint32_t readUInt24BE(QByteArrayView bytes, qsizetype offset)
{
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data() + offset);
    return std::uint32_t(p[0]) << 16 | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]);
}

inline std::uint64_t readUInt64BE(QByteArrayView bytes, qsizetype offset)
{
    // The high half is widened before the shift, since shifting a 32-bit value by 32 is undefined.
    return std::uint64_t(readUInt32BE(bytes, offset)) << 32 | readUInt32BE(bytes, offset + 4);
}

inline void appendUInt32BE(QByteArray& out, std::uint32_t value)
{
    const char bytes[] = {char(value >> 24), char(value >> 16), char(value >> 8), char(value)};
    // The explicit length keeps zero bytes, which would end a C string.
    out.append(bytes, 4);
}

inline void appendUInt32LE(QByteArray& out, std::uint32_t value)
{
    const char bytes[] = {char(value), char(value >> 8), char(value >> 16), char(value >> 24)};
    out.append(bytes, 4);
}

inline void appendUInt24BE(QByteArray& out, std::uint32_t value)
{
    // The value must be below 2^24, because its top eight bits are not written.
    const char bytes[] = {char(value >> 16), char(value >> 8), char(value)};
    out.append(bytes, 3);
}

} // namespace ByteFields
