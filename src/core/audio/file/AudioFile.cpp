#include "core/audio/file/AudioFile.h"

#include "core/audio/file/OpenedAudioStream.h"

#include <QFile>

#include <algorithm>
#include <optional>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/mathematics.h>
}

namespace {

// DSD plays as PCM at a 32nd of its bit rate (AudioFileDecoder): 88.2 kHz for DSD64.
constexpr int dsdToPCMRateRatio = 32;

} // namespace

std::optional<std::int64_t> AudioFile::dsfSampleCount(const ZorvFilePath& path)
{
    constexpr qint64 sampleCountOffset = 64; // the 28-byte "DSD " chunk, then 36 bytes into "fmt "
    QFile file(QFile::decodeName(path.native()));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray header = file.read(sampleCountOffset + 8);
    if (header.size() < sampleCountOffset + 8 || !header.startsWith("DSD ") || header.mid(28, 4) != "fmt ")
        return std::nullopt;
    std::uint64_t count = 0;
    for (int i = 7; i >= 0; --i)
        count = count << 8 | static_cast<unsigned char>(header[sampleCountOffset + i]);
    return count > 0 && count < (std::uint64_t{1} << 48) ? std::optional(static_cast<std::int64_t>(count)) : std::nullopt;
}

AudioFile::AudioFile(const ZorvFilePath& path)
    : m_path(path)
{
    const OpenedAudioStream opened(path);
    const AVFormatContext* format = opened.format();
    const AVStream* stream = opened.stream();
    const AVCodecParameters* parameters = stream->codecpar;
    const AVCodecContext* codec = opened.codec();

    m_fileFormat.codecName = QString::fromUtf8(avcodec_get_name(parameters->codec_id));
    m_fileFormat.sampleRate = parameters->sample_rate;
    m_fileFormat.channelCount = parameters->ch_layout.nb_channels;
    m_fileFormat.isAppleLossless = parameters->codec_id == AV_CODEC_ID_ALAC;
    // PCM says its sample size in bits_per_coded_sample; lossless codecs their decoded depth in
    // bits_per_raw_sample (FLAC, ALAC); lossy codecs neither.
    const AVCodecDescriptor* descriptor = avcodec_descriptor_get(parameters->codec_id);
    // A codec that can be both (WavPack) says its depth like a lossless one.
    const bool lossy = descriptor && (descriptor->props & AV_CODEC_PROP_LOSSY) && !(descriptor->props & AV_CODEC_PROP_LOSSLESS);
    // The opened decoder knows the depth even when only the codec's own header says it (ALAC in CAF).
    const int rawBits = codec->bits_per_raw_sample > 0 ? codec->bits_per_raw_sample : parameters->bits_per_raw_sample;
    if (!lossy)
        m_fileFormat.bitsPerChannel = rawBits > 0 ? rawBits : parameters->bits_per_coded_sample;
    m_processingFormat = {m_fileFormat.sampleRate, m_fileFormat.channelCount};
    // FFmpeg gives DSD the rate of its bytes, which is the rate its decoder makes PCM at.
    m_fileFormat.isDSD = parameters->codec_id == AV_CODEC_ID_DSD_LSBF || parameters->codec_id == AV_CODEC_ID_DSD_MSBF
                         || parameters->codec_id == AV_CODEC_ID_DSD_LSBF_PLANAR
                         || parameters->codec_id == AV_CODEC_ID_DSD_MSBF_PLANAR;
    if (m_fileFormat.isDSD) {
        m_fileFormat.sampleRate = parameters->sample_rate * 8.0;
        m_fileFormat.bitsPerChannel = 1;
        m_processingFormat.sampleRate = m_fileFormat.sampleRate / dsdToPCMRateRatio;
    }

    if (stream->duration > 0 && stream->duration != AV_NOPTS_VALUE)
        m_length = av_rescale_q(stream->duration, stream->time_base, AVRational{1, parameters->sample_rate});
    else if (format->duration > 0)
        m_length = av_rescale(format->duration, parameters->sample_rate, AV_TIME_BASE);
    // FFmpeg counts DSD in bytes of one-bit samples; it plays at a 32nd of its bit rate.
    if (m_fileFormat.isDSD) {
        const std::int64_t perFrame = dsdToPCMRateRatio / 8;
        m_length /= perFrame;
        if (const std::optional<std::int64_t> samples = dsfSampleCount(path))
            m_length = std::min(m_length > 0 ? m_length : *samples / dsdToPCMRateRatio, *samples / dsdToPCMRateRatio);
    }
}
