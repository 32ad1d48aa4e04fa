#pragma once

#include <QByteArrayView>

#include <cstdint>

// One frame of an ID3v2 tag as Id3v2FrameWalker hands it out. The views point into the walker and stay
// valid until its next step.
struct Id3v2Frame {
    // ID3v2.3 frame flags (second byte: format) and ID3v2.4 format flags.
    static constexpr std::uint16_t v3Compressed = 0x0080;
    static constexpr std::uint16_t v3Encrypted = 0x0040;
    static constexpr std::uint16_t v3Grouped = 0x0020;
    static constexpr std::uint16_t v4Grouped = 0x0040;
    static constexpr std::uint16_t v4Compressed = 0x0008;
    static constexpr std::uint16_t v4Encrypted = 0x0004;
    static constexpr std::uint16_t v4Unsynchronised = 0x0002;
    static constexpr std::uint16_t v4DataLengthIndicator = 0x0001;

    QByteArrayView id;        // four characters, three in ID3v2.2
    std::uint16_t flags = 0;  // the two flag bytes, most significant first; 0 in ID3v2.2
    QByteArrayView data;      // the bytes after the frame header as stored (a whole-tag unsynchronisation undone)
    QByteArrayView content;   // the payload with frame unsynchronisation, length indicator and compression undone
    bool isReadable = true;   // false for encrypted frames and contents that cannot be undone
};
