/*
 * Builds ID3v2 tags and FLAC blocks in memory by joining byte arrays. Integer encoders supply the
 * size fields, frame and block builders put them in front of their payloads, and the tag and file
 * builders join the results. The functions share no state and check nothing: an oversized value
 * simply loses its high bits, and a declared tag size may contradict the body.
 */
#include "TagBytes.h"

namespace TagBytes {

namespace {

QByteArray bytes(std::initializer_list<char> list)
{
    // The length is passed along with the data, so zero bytes inside the list are kept.
    return QByteArray(list.begin(), static_cast<qsizetype>(list.size()));
}

} // namespace

QByteArray uint32BE(std::uint32_t value)
{
    return bytes({char(value >> 24), char(value >> 16), char(value >> 8), char(value)});
}

QByteArray uint32LE(std::uint32_t value)
{
    return bytes({char(value), char(value >> 8), char(value >> 16), char(value >> 24)});
}

QByteArray synchsafe(std::uint32_t value)
{
    // Seven bits go into each byte and the top bit stays clear: 257 becomes 00 00 02 01. Bits
    // above the 28th are lost.
    return bytes({char((value >> 21) & 0x7F), char((value >> 14) & 0x7F), char((value >> 7) & 0x7F),
                       char(value & 0x7F)});
}

QByteArray id3Frame(int version, const Id3Frame& frame, std::uint16_t flags)
{
    const auto size = static_cast<std::uint32_t>(frame.payload.size());
    // Dropping the first of four big-endian bytes leaves the 24-bit size; the flags argument is
    // ignored here.
    if (version == 2)
        return frame.id + uint32BE(size).sliced(1) + frame.payload;
    return frame.id + (version == 4 ? synchsafe(size) : uint32BE(size)) + char(flags >> 8) + char(flags & 0xFF)
           + frame.payload;
}

QByteArray id3Tag(int version, const QList<Id3Frame>& frames, int flags, const QByteArray& afterHeader,
                  std::int64_t declaredSize)
{
    QByteArray body = afterHeader;
    for (const Id3Frame& frame : frames)
        body += id3Frame(version, frame);
    // Only a negative value means the real size, so 0 can be declared. The real size includes
    // afterHeader.
    const auto size = static_cast<std::uint32_t>(declaredSize >= 0 ? declaredSize : body.size());
    return QByteArray("ID3") + char(version) + '\0' + char(flags) + synchsafe(size) + body;
}

QByteArray textPayload(char encoding, const QByteArray& bytes)
{
    return QByteArray(1, encoding) + bytes;
}

QByteArray unsynchronise(const QByteArray& bytes)
{
    QByteArray out;
    for (const char byte : bytes) {
        out += byte;
        if (byte == '\xFF')
            out += '\0';
    }
    return out;
}

QByteArray zlibStream(const QByteArray& bytes)
{
    return qCompress(bytes).sliced(4); // Qt puts the inflated size in front of the stream
}

QByteArray latin1Text(const char* text)
{
    return textPayload(0, QByteArray(text));
}

QByteArray utf16LE(const QString& text)
{
    QByteArray bytes;
    // The local array hides the helper of the same name, hence the qualified call. A surrogate
    // pair is written as two units, and no byte order mark is added.
    for (const QChar c : text)
        bytes += TagBytes::bytes({char(c.unicode() & 0xFF), char(c.unicode() >> 8)});
    return bytes;
}

QByteArray utf16BE(const QString& text)
{
    QByteArray bytes;
    for (const QChar c : text)
        bytes += TagBytes::bytes({char(c.unicode() >> 8), char(c.unicode() & 0xFF)});
    return bytes;
}

QByteArray flacBlock(const FlacBlock& block)
{
    const auto length = static_cast<std::uint32_t>(block.body.size());
    // A last block of type 4 starts with 0x84. flacFile does not set the top bit, so the caller
    // marks the last block.
    return bytes({char((block.isLast ? 0x80 : 0) | block.type), char(length >> 16), char(length >> 8), char(length)})
           + block.body;
}

QByteArray flacFile(const QList<FlacBlock>& blocks, const QByteArray& audio)
{
    QByteArray file("fLaC");
    for (const FlacBlock& block : blocks)
        file += flacBlock(block);
    return file + audio;
}

QByteArray streamInfoBody(std::uint32_t sampleRate, int channels, int bitDepth, std::uint64_t totalSamples)
{
    QByteArray body(10, '\0'); // block sizes and frame sizes: not read
    // Widening before the shifts keeps the high bits. With 44100 Hz, 2 channels and 16 bits the
    // upper half is 0x0AC442F0.
    const std::uint64_t fields = std::uint64_t(sampleRate) << 44 | std::uint64_t(channels - 1) << 41
                                 | std::uint64_t(bitDepth - 1) << 36 | (totalSamples & 0xF'FFFF'FFFFull);
    body += uint32BE(std::uint32_t(fields >> 32)) + uint32BE(std::uint32_t(fields));
    body += QByteArray(16, '\x11'); // MD5 signature
    return body;
}

QByteArray vorbisCommentBody(const QList<QByteArray>& entries, const QByteArray& vendor)
{
    // Lengths are little-endian here, unlike the big-endian block header and picture fields.
    QByteArray body = uint32LE(std::uint32_t(vendor.size())) + vendor + uint32LE(std::uint32_t(entries.size()));
    for (const QByteArray& entry : entries)
        body += uint32LE(std::uint32_t(entry.size())) + entry;
    return body;
}

QByteArray pictureBody(const QByteArray& mime, const QByteArray& data, std::uint32_t pictureType,
                       const QByteArray& description)
{
    return uint32BE(pictureType) + uint32BE(std::uint32_t(mime.size())) + mime + uint32BE(std::uint32_t(description.size()))
           + description + uint32BE(16) + uint32BE(16) + uint32BE(24) + uint32BE(0) + uint32BE(std::uint32_t(data.size()))
           + data;
}

} // namespace TagBytes
