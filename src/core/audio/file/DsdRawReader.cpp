/*
 * Delivers stored DSD as byte pairs per channel with the earliest bit on top. The constructor
 * picks the source, a DSF file read directly or FFmpeg's demuxer, and settles bit order, layout
 * and channel count. read() then takes pairs from one queue per channel and calls refill() when
 * fewer than two bytes remain. One position, m_pendingAt, serves all the queues, so a refill has
 * to add equally many bytes to each.
 */
#include "core/audio/file/DsdRawReader.h"

#include "core/audio/file/AudioFile.h"
#include "core/audio/file/DopEncoder.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <algorithm>
#include <array>
#include <memory>

namespace {

// Built at compile time, so turning a byte round costs one lookup: 0x01 becomes 0x80 and 0x69
// becomes 0x96.
constexpr std::array<std::uint8_t, 256> reversedBits = [] {
    std::array<std::uint8_t, 256> table {};
    for (int value = 0; value < 256; ++value) {
        int reversed = 0;
        for (int bit = 0; bit < 8; ++bit)
            reversed |= ((value >> bit) & 1) << (7 - bit);
        table[static_cast<std::size_t>(value)] = static_cast<std::uint8_t>(reversed);
    }
    return table;
}();

struct PacketFree {
    void operator()(AVPacket* packet) const { av_packet_free(&packet); }
};

} // namespace

DsdRawReader::DsdRawReader(const ZorvFilePath& path)
{
    if (AudioFile::dsfSampleCount(path)) {
        openDsf(path);
        return;
    }
    m_stream = std::make_unique<OpenedAudioStream>(path);
    const AVCodecParameters* parameters = m_stream->stream()->codecpar;
    switch (parameters->codec_id) {
    case AV_CODEC_ID_DSD_LSBF: m_leastSignificantFirst = true; break;
    case AV_CODEC_ID_DSD_MSBF: break;
    case AV_CODEC_ID_DSD_LSBF_PLANAR: m_leastSignificantFirst = m_planar = true; break;
    case AV_CODEC_ID_DSD_MSBF_PLANAR: m_planar = true; break;
    default:
        throw AudioFile::OpenError(
            QStringLiteral("The file “%1” is not DSD, so it cannot be sent as DSD over PCM.").arg(path.displayName()));
    }
    m_channels = parameters->ch_layout.nb_channels;
    // FFmpeg gives DSD the rate of its bytes.
    m_dsdRate = static_cast<double>(parameters->sample_rate) * 8;
    if (m_channels < 1)
        throw AudioFile::OpenError(QStringLiteral("The file “%1” has no channels.").arg(path.displayName()));
    m_pending.resize(static_cast<std::size_t>(m_channels));
}

void DsdRawReader::openDsf(const ZorvFilePath& path)
{
    // "DSD " (28 bytes), "fmt " (52), then "data" and its size (12): the layout every DSF file has.
    constexpr qint64 headerBytes = 92;
    m_dsf = std::make_unique<QFile>(QFile::decodeName(path.native()));
    const auto damaged = [&](const char* why) {
        return AudioFile::OpenError(QStringLiteral("The DSD file “%1” cannot be read: %2.").arg(path.displayName(), QLatin1String(why)));
    };
    if (!m_dsf->open(QIODevice::ReadOnly))
        throw damaged("it cannot be opened");
    const QByteArray header = m_dsf->read(headerBytes);
    // Assembles an unsigned little-endian number, starting from its highest byte at the end. The
    // rate bytes 00 11 2B 00 give 0x002B1100, which is 2822400.
    const auto number = [&](qsizetype at, int size) {
        std::uint64_t value = 0;
        for (int i = size - 1; i >= 0; --i)
            value = value << 8 | static_cast<unsigned char>(header[at + i]);
        return value;
    };
    if (header.size() < headerBytes || header.mid(28, 4) != "fmt " || header.mid(80, 4) != "data")
        throw damaged("its header is not the usual one");
    const std::uint64_t channels = number(52, 4);
    const std::uint64_t rate = number(56, 4);
    const std::uint64_t bits = number(60, 4);
    const std::uint64_t blockSize = number(72, 4);
    // The format allows up to six channels and blocks of 4096 bytes; anything far beyond is damage.
    if (channels < 1 || channels > 8 || rate == 0 || (bits != 1 && bits != 8) || blockSize == 0 || blockSize > (1u << 20))
        throw damaged("its format chunk is damaged");
    m_channels = static_cast<int>(channels);
    m_dsdRate = static_cast<double>(rate);
    m_leastSignificantFirst = bits == 1;
    m_blockSize = static_cast<std::size_t>(blockSize);
    // Samples are single bits, so the count is rounded up to whole bytes: 9 samples need 2. read()
    // stops at this count, which leaves out the padding after the audio.
    m_bytesLeft = (*AudioFile::dsfSampleCount(path) + 7) / 8;
    m_pending.resize(channels);
}

bool DsdRawReader::refill()
{
    if (m_ended)
        return false;
    return m_dsf ? refillFromDsf() : refillFromDemuxer();
}

bool DsdRawReader::refillFromDsf()
{
    // One block of every channel, one channel after the other.
    const QByteArray group = m_dsf->read(static_cast<qint64>(m_blockSize) * m_channels);
    if (group.size() < static_cast<qsizetype>(m_blockSize) * m_channels) {
        m_ended = true;
        if (group.isEmpty())
            return false;
    }
    const std::size_t perChannel = static_cast<std::size_t>(group.size()) / static_cast<std::size_t>(m_channels);
    for (std::size_t channel = 0; channel < m_pending.size(); ++channel) {
        std::vector<std::uint8_t>& pending = m_pending[channel];
        // Drops only what read() has consumed. A lone unread byte stays at the front, so a pair
        // may begin in one block and end in the next.
        pending.erase(pending.begin(), pending.begin() + static_cast<std::ptrdiff_t>(std::min(m_pendingAt, pending.size())));
        for (std::size_t i = 0; i < perChannel; ++i) {
            const auto byte = static_cast<std::uint8_t>(group[static_cast<qsizetype>(channel * m_blockSize + i)]);
            pending.push_back(m_leastSignificantFirst ? reversedBits[byte] : byte);
        }
    }
    m_pendingAt = 0;
    return perChannel > 0;
}

bool DsdRawReader::refillFromDemuxer()
{
    const std::unique_ptr<AVPacket, PacketFree> packet(av_packet_alloc());
    if (!packet)
        return false;
    // Packets of other streams are released before the next read, or their buffers would leak. End
    // of file and read errors both end the stream for good.
    for (;;) {
        if (av_read_frame(m_stream->format(), packet.get()) < 0) {
            m_ended = true;
            return false;
        }
        if (packet->stream_index == m_stream->stream()->index)
            break;
        av_packet_unref(packet.get());
    }
    const auto channels = static_cast<std::size_t>(m_channels);
    // Bytes beyond a whole number per channel are dropped, which keeps the queues equally long: a
    // 7-byte stereo packet counts as 6, 3 for each channel.
    const auto size = static_cast<std::size_t>(packet->size) / channels * channels;
    const std::size_t perChannel = size / channels;
    for (std::size_t channel = 0; channel < channels; ++channel) {
        std::vector<std::uint8_t>& pending = m_pending[channel];
        pending.erase(pending.begin(), pending.begin() + static_cast<std::ptrdiff_t>(std::min(m_pendingAt, pending.size())));
        for (std::size_t i = 0; i < perChannel; ++i) {
            // With 8 bytes of stereo, byte 1 of channel 1 lies at 1 × 4 + 1 = 5 when planar and at
            // 1 × 2 + 1 = 3 when interleaved.
            const std::uint8_t byte = m_planar ? packet->data[channel * perChannel + i] : packet->data[i * channels + channel];
            pending.push_back(m_leastSignificantFirst ? reversedBits[byte] : byte);
        }
    }
    // Reset only after the loop, since every channel's erase above needs the old position.
    m_pendingAt = 0;
    av_packet_unref(packet.get());
    return true;
}

std::size_t DsdRawReader::read(std::uint8_t* pairs, std::size_t maxPairs)
{
    std::size_t made = 0;
    while (made < maxPairs && m_bytesLeft != 0) {
        std::size_t available = m_pending.front().size() - m_pendingAt;
        // One remaining byte also asks for a refill, since its partner may be in the next block.
        // If nothing comes, that byte still goes out, paired with silence; with none left the
        // reading ends.
        if (available < 2 && !refill()) {
            if (available == 0)
                break;
        }
        available = m_pending.front().size() - m_pendingAt;
        // A refill can succeed without adding a byte, as with a packet smaller than one byte per
        // channel, so the loop tries again.
        if (available == 0)
            continue;
        for (std::size_t channel = 0; channel < m_pending.size(); ++channel) {
            const std::vector<std::uint8_t>& pending = m_pending[channel];
            for (std::size_t b = 0; b < 2; ++b) {
                // The file's last byte of a channel may be the first of a pair: DSD silence completes it.
                const bool present = b < available && (m_bytesLeft < 0 || static_cast<std::int64_t>(b) < m_bytesLeft);
                *pairs++ = present ? pending[m_pendingAt + b] : DopEncoder::dsdSilence;
            }
        }
        const std::size_t used = std::min<std::size_t>(2, available);
        m_pendingAt += used;
        // Stops at 0 because a negative count means the length is unknown. With 1 byte left and 2
        // taken, a plain −1 would keep read() going into the padding.
        if (m_bytesLeft > 0)
            m_bytesLeft = std::max<std::int64_t>(0, m_bytesLeft - static_cast<std::int64_t>(used));
        ++made;
    }
    return made;
}
