#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <cstdint>

// Byte-built ID3v2 tags and FLAC files for the cases real tools never produce: damaged sizes, missing
// flags, odd encodings.
namespace TagBytes {

QByteArray uint32BE(std::uint32_t value);
QByteArray uint32LE(std::uint32_t value);
QByteArray synchsafe(std::uint32_t value);

// --- ID3v2 ---

struct Id3Frame {
    QByteArray id;
    QByteArray payload;
};

// A frame of the given version: synchsafe size in version 4, big-endian otherwise; in version 2 a
// three-character identifier, a 24-bit size and no flags.
QByteArray id3Frame(int version, const Id3Frame& frame, std::uint16_t flags = 0);
// Header and frames; `declaredSize` replaces the real size of everything after the header when given.
QByteArray id3Tag(int version, const QList<Id3Frame>& frames, int flags = 0, const QByteArray& afterHeader = {},
                  std::int64_t declaredSize = -1);
// Text payloads: encoding byte, then the bytes as given.
QByteArray textPayload(char encoding, const QByteArray& bytes);
QByteArray latin1Text(const char* text);
// ID3v2 unsynchronisation: a zero byte after every 0xFF.
QByteArray unsynchronise(const QByteArray& bytes);
// A zlib stream of `bytes`, as compressed frames carry it.
QByteArray zlibStream(const QByteArray& bytes);
QByteArray utf16LE(const QString& text);
QByteArray utf16BE(const QString& text);

// --- FLAC ---

struct FlacBlock {
    int type;
    QByteArray body;
    bool isLast = false;
};

QByteArray flacBlock(const FlacBlock& block);
// "fLaC", the blocks and the audio bytes.
QByteArray flacFile(const QList<FlacBlock>& blocks, const QByteArray& audio = QByteArray("\xFF\xF8 audio frames", 15));
// 34 bytes of STREAMINFO for the given parameters.
QByteArray streamInfoBody(std::uint32_t sampleRate, int channels, int bitDepth, std::uint64_t totalSamples);
// A comment body with the entries exactly as given ("KEY=value" or malformed).
QByteArray vorbisCommentBody(const QList<QByteArray>& entries, const QByteArray& vendor = "test vendor");
QByteArray pictureBody(const QByteArray& mime, const QByteArray& data, std::uint32_t pictureType = 3,
                       const QByteArray& description = {});

} // namespace TagBytes
