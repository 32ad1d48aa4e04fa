#include "core/audio/file/AudioFileDecoder.h"

#include "core/audio/file/OpenedAudioStream.h"


extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/mathematics.h>
#include <libswresample/swresample.h>
}

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

struct PacketFree {
    void operator()(AVPacket* packet) const { av_packet_free(&packet); }
};
struct FrameFree {
    void operator()(AVFrame* frame) const { av_frame_free(&frame); }
};
struct ResamplerFree {
    void operator()(SwrContext* context) const { swr_free(&context); }
};

// FFmpeg's DSD decoders make PCM at an eighth of the DSD rate (352.8 kHz for DSD64), which still holds
// the noise DSD shapes out of the audio band; a further quarter (88.2 kHz for DSD64) keeps the band up
// to about 40 kHz, which is all a DSD64 recording carries, in a rate every output takes.
constexpr int dsdDecodedToPlayedRatio = 4;

bool isDSD(AVCodecID codec)
{
    return codec == AV_CODEC_ID_DSD_LSBF || codec == AV_CODEC_ID_DSD_MSBF || codec == AV_CODEC_ID_DSD_LSBF_PLANAR
           || codec == AV_CODEC_ID_DSD_MSBF_PLANAR;
}

// Sample i of channel c of a decoded frame as float; integer formats are scaled by 2^(bits−1).
float sampleAt(const AVFrame& frame, int channel, int index)
{
    const auto format = static_cast<AVSampleFormat>(frame.format);
    const bool planar = av_sample_fmt_is_planar(format);
    const int channels = frame.ch_layout.nb_channels;
    // Planar formats keep one plane per channel; packed ones interleave all channels in plane 0,
    // so sample 5 of channel 1 in stereo is at 5 * 2 + 1 = 11.
    const int position = planar ? index : index * channels + channel;
    // extended_data lists every plane, while the frame's data array has a fixed size that many
    // planar channels would exceed.
    const std::uint8_t* data = frame.extended_data[planar ? channel : 0];
    switch (av_get_packed_sample_fmt(format)) {
    // Unsigned 8-bit audio has its silence at 128: 0 becomes -1 and 255 becomes 127/128.
    case AV_SAMPLE_FMT_U8: return (data[position] - 128) / 128.0f;
    case AV_SAMPLE_FMT_S16: return reinterpret_cast<const std::int16_t*>(data)[position] / 32768.0f;
    // Dividing as double leaves one rounding, the conversion to float.
    case AV_SAMPLE_FMT_S32: return static_cast<float>(reinterpret_cast<const std::int32_t*>(data)[position] / 2147483648.0);
    case AV_SAMPLE_FMT_S64: return static_cast<float>(reinterpret_cast<const std::int64_t*>(data)[position] / 9223372036854775808.0);
    case AV_SAMPLE_FMT_FLT: return reinterpret_cast<const float*>(data)[position];
    case AV_SAMPLE_FMT_DBL: return static_cast<float>(reinterpret_cast<const double*>(data)[position]);
    default: return 0;
    }
}

} // namespace

struct AudioFileDecoder::State {
    OpenedAudioStream opened;
    AVFormatContext* format = opened.format();
    AVStream* stream = opened.stream();
    AVCodecContext* codec = opened.codec();
    std::unique_ptr<AVPacket, PacketFree> packet {av_packet_alloc()};
    std::unique_ptr<AVFrame, FrameFree> frame {av_frame_alloc()};
    int sampleRate = 0;             // of the decoded frames
    int channels = 0;
    // DSD only: the decoded frames converted to the played rate, and what is left of the last conversion.
    std::unique_ptr<SwrContext, ResamplerFree> resampler;
    int playedRate = 0;
    std::vector<float> converted;
    std::size_t convertedOffset = 0; // frames of `converted` already handed out
    bool resamplerDrained = false;
    int frameOffset = 0;            // samples of `frame` already handed out
    bool frameHolds = false;
    bool endOfInput = false;
    std::int64_t skipUntil = -1;    // after a seek: drop decoded samples before this frame
    std::int64_t nextPosition = 0;  // frame number of the next decoded sample when pts is unknown
    int damagedPackets = 0;

    explicit State(const ZorvFilePath& path) : opened(path) {}

    // Returns true with a new frame in `frame`, false once the codec is drained. The codec is
    // asked before a packet is read, because one packet can yield several frames or none.
    bool receiveFrame()
    {
        while (true) {
            const int received = avcodec_receive_frame(codec, frame.get());
            if (received == 0)
                return true;
            if (received == AVERROR_EOF)
                return false;
            if (received != AVERROR(EAGAIN)) {
                ++damagedPackets; // a damaged frame: try the next
                continue;
            }
            if (endOfInput)
                return false;
            const int readResult = av_read_frame(format, packet.get());
            // Any read error ends the input, not just the end of the file. The null packet puts
            // the codec into draining mode, so frames it still holds back come out before
            // AVERROR_EOF; without it the end of the track would be lost.
            if (readResult < 0) {
                endOfInput = true;
                avcodec_send_packet(codec, nullptr);
                continue;
            }
            // A damaged packet is skipped.
            if (packet->stream_index == stream->index && avcodec_send_packet(codec, packet.get()) < 0)
                ++damagedPackets;
            // Each packet read carries a reference that must be released before the next read,
            // whether it was sent or belongs to another stream.
            av_packet_unref(packet.get());
        }
    }

    // Loads the next decoded frame into `frame`, dropping what lies before a pending seek target.
    bool nextFrame()
    {
        while (receiveFrame()) {
            const std::int64_t timestamp = frame->best_effort_timestamp;
            // Number of the frame's first sample: from its timestamp if it has one, otherwise
            // counted on from the previous frame. In a time base of 1/1000 at 44100 Hz, timestamp
            // 500 gives 22050.
            std::int64_t first = nextPosition;
            if (timestamp != AV_NOPTS_VALUE)
                first = av_rescale_q(timestamp, stream->time_base, AVRational {1, sampleRate});
            nextPosition = first + frame->nb_samples;
            frameOffset = 0;
            if (skipUntil >= 0) {
                // With a target of 10000, a frame covering 4096 to 8191 is dropped whole; the
                // next, starting at 8192 with 4096 samples, is kept from offset 1808. A frame that
                // starts past the target is kept from its first sample.
                if (nextPosition <= skipUntil)
                    continue;
                frameOffset = static_cast<int>(std::max<std::int64_t>(skipUntil - first, 0));
                skipUntil = -1;
            }
            // Passes over frames without samples, which would leave read() nothing to take.
            if (frameOffset < frame->nb_samples)
                return true;
        }
        return false;
    }

    // DSD: the rest of the current decoded frame (or, at the end, what the resampler still holds) into
    // `converted`; false when nothing is left.
    bool convertMore()
    {
        converted.clear();
        convertedOffset = 0;
        const std::uint8_t* planes[AV_NUM_DATA_POINTERS] = {};
        int inputFrames = 0;
        if (frameHolds || (frameHolds = nextFrame())) {
            const auto format = static_cast<AVSampleFormat>(frame->format);
            const int bytes = av_get_bytes_per_sample(format);
            const bool planar = av_sample_fmt_is_planar(format);
            for (int c = 0; c < (planar ? channels : 1); ++c)
                planes[c] = frame->extended_data[c] + static_cast<std::size_t>(frameOffset) * bytes * (planar ? 1 : channels);
            inputFrames = frame->nb_samples - frameOffset;
            frameHolds = false;
        } else if (resamplerDrained) {
            return false;
        } else {
            resamplerDrained = true;
        }
        const int room = swr_get_out_samples(resampler.get(), inputFrames);
        if (room <= 0)
            return false;
        converted.resize(static_cast<std::size_t>(room) * channels);
        std::uint8_t* out[] = {reinterpret_cast<std::uint8_t*>(converted.data())};
        const int made = swr_convert(resampler.get(), out, room, inputFrames > 0 ? planes : nullptr, inputFrames);
        converted.resize(static_cast<std::size_t>(std::max(made, 0)) * channels);
        return made > 0 || !resamplerDrained;
    }
};

AudioFileDecoder::AudioFileDecoder(const ZorvFilePath& path)
    : m_state(std::make_unique<State>(path))
{
    State& s = *m_state;
    // Only the chosen stream is demuxed: no time spent on pictures or other tracks.
    for (unsigned i = 0; i < s.format->nb_streams; ++i)
        s.format->streams[i]->discard = s.format->streams[i] == s.stream ? AVDISCARD_DEFAULT : AVDISCARD_ALL;
    s.sampleRate = s.stream->codecpar->sample_rate;
    s.channels = s.stream->codecpar->ch_layout.nb_channels;
    if (!s.packet || !s.frame)
        throw AudioFile::OpenError(QStringLiteral("The file “%1” cannot be played: out of memory.").arg(path.displayName()));
    if (isDSD(s.stream->codecpar->codec_id)) {
        s.playedRate = s.sampleRate / dsdDecodedToPlayedRatio;
        SwrContext* resampler = nullptr;
        AVChannelLayout& layout = s.codec->ch_layout; // FFmpeg 5.1 takes it without const, and only reads it
        if (swr_alloc_set_opts2(&resampler, &layout, AV_SAMPLE_FMT_FLT, s.playedRate, &layout, s.codec->sample_fmt,
                                s.sampleRate, 0, nullptr) < 0
            || swr_init(resampler) < 0) {
            swr_free(&resampler);
            throw AudioFile::OpenError(
                QStringLiteral("The file “%1” cannot be played: its DSD cannot be converted to PCM.").arg(path.displayName()));
        }
        s.resampler.reset(resampler);
    }
}

// Defined here because deleting State needs its complete type, which the header does not have.
AudioFileDecoder::~AudioFileDecoder() = default;

double AudioFileDecoder::sampleRate() const { return m_state->resampler ? m_state->playedRate : m_state->sampleRate; }
int AudioFileDecoder::channelCount() const { return m_state->channels; }

int AudioFileDecoder::damagedPacketCount() const { return m_state->damagedPackets; }

bool AudioFileDecoder::seek(std::int64_t frame)
{
    State& s = *m_state;
    frame = std::max<std::int64_t>(frame, 0);
    if (s.resampler) {
        // The resampler starts afresh from the decoded frame that corresponds to the one asked for.
        frame *= dsdDecodedToPlayedRatio;
        if (swr_init(s.resampler.get()) < 0)
            return false;
        s.converted.clear();
        s.convertedOffset = 0;
        s.resamplerDrained = false;
    }
    const std::int64_t timestamp = av_rescale_q(frame, AVRational {1, s.sampleRate}, s.stream->time_base);
    if (av_seek_frame(s.format, s.stream->index, timestamp, AVSEEK_FLAG_BACKWARD) < 0
        && avformat_seek_file(s.format, s.stream->index, INT64_MIN, timestamp, timestamp, 0) < 0)
        return false;
    avcodec_flush_buffers(s.codec);
    s.frameHolds = false;
    s.endOfInput = false;
    s.skipUntil = frame;
    s.nextPosition = 0;
    return true;
}

std::size_t AudioFileDecoder::read(float* interleaved, std::size_t maxFrames)
{
    State& s = *m_state;
    std::size_t written = 0;
    if (s.resampler) {
        while (written < maxFrames) {
            if (s.convertedOffset * s.channels >= s.converted.size() && !s.convertMore())
                break;
            const std::size_t available = s.converted.size() / s.channels - s.convertedOffset;
            const std::size_t take = std::min(maxFrames - written, available);
            std::memcpy(interleaved + written * s.channels, s.converted.data() + s.convertedOffset * s.channels,
                        take * s.channels * sizeof(float));
            s.convertedOffset += take;
            written += take;
        }
        return written;
    }
    while (written < maxFrames) {
        if (!s.frameHolds) {
            s.frameHolds = s.nextFrame();
            if (!s.frameHolds)
                break;
        }
        const AVFrame& frame = *s.frame;
        // A decoder may change its layout mid-stream; channels beyond ours are dropped, missing ones
        // stay silent.
        const int frameChannels = std::min(frame.ch_layout.nb_channels, s.channels);
        const std::size_t take = std::min<std::size_t>(maxFrames - written, frame.nb_samples - s.frameOffset);
        float* out = interleaved + written * s.channels;
        std::memset(out, 0, take * s.channels * sizeof(float));
        for (std::size_t i = 0; i < take; ++i)
            for (int c = 0; c < frameChannels; ++c)
                out[i * s.channels + c] = sampleAt(frame, c, s.frameOffset + static_cast<int>(i));
        s.frameOffset += static_cast<int>(take);
        written += take;
        if (s.frameOffset >= frame.nb_samples)
            s.frameHolds = false;
    }
    return written;
}
