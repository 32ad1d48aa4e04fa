#include "core/tags/ogg/OggStreamInfoReader.h"

#include "core/tags/io/ByteFields.h"
#include "kit/files/ZorvReadOnlyFile.h"

#include <ogg/ogg.h>

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace {

constexpr qint64 headChunk = 4096;
// The longest page there can be (a 27-byte header, 255 lacing values, 255 × 255 bytes of body) and a
// little more.
constexpr qint64 tailChunk = 66 * 1024;
constexpr qsizetype pageHeaderSize = 27;
constexpr std::uint32_t opusRate = 48'000;

// The page that starts at `bytes` and passes its CRC, or nothing. The page points into `bytes`.
std::optional<ogg_page> pageAt(QByteArrayView bytes)
{
    if (bytes.size() < pageHeaderSize)
        return std::nullopt;
    const auto segments = static_cast<unsigned char>(bytes[pageHeaderSize - 1]);
    if (bytes.size() < pageHeaderSize + segments)
        return std::nullopt;
    qsizetype length = pageHeaderSize + segments;
    for (int i = 0; i < segments; ++i)
        length += static_cast<unsigned char>(bytes[pageHeaderSize + i]);
    if (bytes.size() < length)
        return std::nullopt;
    // libogg checks the CRC in a buffer of its own, which it writes into as it does.
    ogg_sync_state sync;
    ogg_sync_init(&sync);
    char* buffer = ogg_sync_buffer(&sync, static_cast<long>(length));
    std::memcpy(buffer, bytes.constData(), static_cast<std::size_t>(length));
    ogg_sync_wrote(&sync, static_cast<long>(length));
    ogg_page checked;
    const bool valid = ogg_sync_pageseek(&sync, &checked) == length;
    ogg_sync_clear(&sync);
    if (!valid)
        return std::nullopt;
    // libogg's page readers only read through these pointers.
    ogg_page page;
    page.header = reinterpret_cast<unsigned char*>(const_cast<char*>(bytes.constData()));
    page.header_len = static_cast<long>(pageHeaderSize + segments);
    page.body = page.header + page.header_len;
    page.body_len = static_cast<long>(length) - page.header_len;
    return page;
}

// Where the last "OggS" that begins before `before` begins, or -1. Audio bytes hold few 'O's, which
// memrchr finds far faster than a general search would find the pattern.
qsizetype lastCaptureBefore(QByteArrayView bytes, qsizetype before)
{
    const char* data = bytes.data();
    for (qsizetype limit = std::min(before, bytes.size() - 3); limit > 0;) {
        const void* found = ::memrchr(data, 'O', static_cast<std::size_t>(limit));
        if (!found)
            return -1;
        const qsizetype at = static_cast<const char*>(found) - data;
        if (std::memcmp(data + at, "OggS", 4) == 0)
            return at;
        limit = at;
    }
    return -1;
}

} // namespace

std::optional<OggStreamInfoReader::Info> OggStreamInfoReader::read(const ZorvFilePath& path)
{
    const ZorvReadOnlyFile file(path);
    if (!file.isOpen())
        return std::nullopt;
    const qint64 size = file.size();
    // A file no longer than the stretch read from its end is read once for both.
    const std::optional<QByteArray> head = file.read(0, size <= tailChunk ? size : headChunk);
    if (!head)
        return std::nullopt;

    // The first page holds the identification header and nothing else.
    const std::optional<ogg_page> first = head->startsWith("OggS") ? pageAt(*head) : std::nullopt;
    if (!first || !ogg_page_bos(&*first))
        return std::nullopt;
    std::optional<Info> info;
    const int serial = ogg_page_serialno(&*first);
    std::uint16_t preSkip = 0;
    const QByteArrayView body(reinterpret_cast<const char*>(first->body), first->body_len);
    if (body.startsWith("\x01vorbis") && body.size() >= 16) {
        info = Info{QStringLiteral("vorbis"), static_cast<double>(ByteFields::readUInt32LE(body, 12)),
                    static_cast<unsigned char>(body[11]), 0};
    } else if (body.startsWith("OpusHead") && body.size() >= 19) {
        info = Info{QStringLiteral("opus"), opusRate, static_cast<unsigned char>(body[9]), 0};
        preSkip = ByteFields::readUInt16LE(body, 10);
    }
    if (!info || info->sampleRate <= 0 || info->channels <= 0)
        return std::nullopt;

    // The last page of the stream carries the position of its last sample. It is found from the end
    // (only its own CRC is worked out), and must end where the file does: a cut or damaged end, or
    // bytes after the stream, leave the length to the decoder.
    const std::optional<QByteArray> tail = size <= tailChunk ? head : file.read(size - tailChunk, tailChunk);
    if (!tail)
        return std::nullopt;
    std::optional<std::int64_t> lastGranule;
    qsizetype end = tail->size(); // where the page found next must end
    for (qsizetype at = lastCaptureBefore(*tail, end); at >= 0 && !lastGranule; at = lastCaptureBefore(*tail, at)) {
        const std::optional<ogg_page> page = pageAt(QByteArrayView(*tail).sliced(at, end - at));
        if (!page || page->header_len + page->body_len != end - at)
            continue; // "OggS" inside a body, by chance
        if (ogg_page_serialno(&*page) != serial)
            return std::nullopt; // a chained or multiplexed file: the decoder knows its length
        if (const std::int64_t granule = ogg_page_granulepos(&*page); granule >= 0)
            lastGranule = granule;
        end = at; // a page that ends no packet: the one before it says
    }
    if (!lastGranule)
        return std::nullopt;
    const std::int64_t samples = info->codecName == u"opus" ? *lastGranule - preSkip : *lastGranule;
    if (samples <= 0)
        return std::nullopt;
    info->duration = static_cast<double>(samples) / info->sampleRate;
    return info;
}
