#include "core/tags/ogg/OggStreamInfoReader.h"

#include "core/tags/io/ByteFields.h"
#include "kit/files/ZorvFileSystem.h"

#include <QFile>

#include <ogg/ogg.h>

#include <cstdint>
#include <cstring>

namespace {

constexpr qint64 headChunk = 4096;
constexpr qint64 tailChunk = 64 * 1024;
constexpr std::uint32_t opusRate = 48'000;

// Pages found in `bytes`, each passed to `visit(page)`; pages failing their CRC are skipped by libogg.
template <typename Visit>
void forEachPage(QByteArrayView bytes, Visit&& visit)
{
    ogg_sync_state sync;
    ogg_sync_init(&sync);
    char* buffer = ogg_sync_buffer(&sync, static_cast<long>(bytes.size()));
    std::memcpy(buffer, bytes.constData(), static_cast<std::size_t>(bytes.size()));
    ogg_sync_wrote(&sync, static_cast<long>(bytes.size()));
    ogg_page page;
    for (int result; (result = ogg_sync_pageout(&sync, &page)) != 0;) {
        if (result > 0 && !visit(page))
            break;
    }
    ogg_sync_clear(&sync);
}

} // namespace

std::optional<OggStreamInfoReader::Info> OggStreamInfoReader::read(const ZorvFilePath& path)
{
    QFile file;
    if (ZorvFileSystem::openForReading(path, file))
        return std::nullopt;
    const qint64 size = file.size();
    // A file no longer than the stretch read from its end is read once for both.
    const QByteArray whole = size <= tailChunk ? file.read(size) : QByteArray();
    const QByteArray head = size <= tailChunk ? whole : file.read(headChunk);

    // The first page holds the identification header and nothing else.
    std::optional<Info> info;
    int serial = 0;
    std::uint16_t preSkip = 0;
    forEachPage(head, [&](ogg_page& page) {
        if (!ogg_page_bos(&page))
            return false;
        serial = ogg_page_serialno(&page);
        const QByteArrayView body(reinterpret_cast<const char*>(page.body), page.body_len);
        if (body.startsWith("\x01vorbis") && body.size() >= 16) {
            info = Info{QStringLiteral("vorbis"), static_cast<double>(ByteFields::readUInt32LE(body, 12)),
                        static_cast<unsigned char>(body[11]), 0};
        } else if (body.startsWith("OpusHead") && body.size() >= 19) {
            info = Info{QStringLiteral("opus"), opusRate, static_cast<unsigned char>(body[9]), 0};
            preSkip = ByteFields::readUInt16LE(body, 10);
        }
        return false;
    });
    if (!info || info->sampleRate <= 0 || info->channels <= 0)
        return std::nullopt;

    // The last page of the stream carries the position of its last sample.
    QByteArray tail = whole;
    if (size > tailChunk) {
        if (!file.seek(size - tailChunk))
            return std::nullopt;
        tail = file.read(tailChunk);
    }
    std::optional<std::int64_t> lastGranule;
    bool foreign = false;
    forEachPage(tail, [&](ogg_page& page) {
        if (ogg_page_serialno(&page) != serial) {
            foreign = true; // a chained or multiplexed file: the decoder knows its length
            return false;
        }
        if (const std::int64_t granule = ogg_page_granulepos(&page); granule >= 0)
            lastGranule = granule;
        return true;
    });
    if (foreign || !lastGranule)
        return std::nullopt;
    const std::int64_t samples = info->codecName == u"opus" ? *lastGranule - preSkip : *lastGranule;
    if (samples <= 0)
        return std::nullopt;
    info->duration = static_cast<double>(samples) / info->sampleRate;
    return info;
}
