#pragma once

#include <QByteArrayView>

#include <cstdint>
#include <optional>

// The 10-byte header that starts an ID3v2 tag: "ID3", major version, revision, flags and the synchsafe
// size of everything after the header.
struct Id3v2Header {
    static constexpr qsizetype size = 10;
    static constexpr int extendedHeaderFlag = 0x40;
    static constexpr int footerFlag = 0x10;
    // Four 7-bit groups: the largest tag or synchsafe frame size there is.
    static constexpr std::uint32_t maximumSynchsafe = 0x0FFF'FFFF;

    int majorVersion = 0;
    int flags = 0;
    std::uint32_t tagSize = 0; // bytes after the header

    // A header of any version; nothing when the bytes are fewer than 10 or do not begin with "ID3".
    static std::optional<Id3v2Header> parse(QByteArrayView bytes);

    static std::uint32_t decodeSynchsafe32(QByteArrayView bytes, qsizetype offset);
    // `value` must not exceed maximumSynchsafe.
    static void appendSynchsafe32(QByteArray& out, std::uint32_t value);
};
