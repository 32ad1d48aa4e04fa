#include "core/audio/file/AudioFile.h"

#include "core/audio/file/OpenedAudioStream.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/mathematics.h>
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
    const bool lossy = descriptor && (descriptor->props & AV_CODEC_PROP_LOSSY);
    // The opened decoder knows the depth even when only the codec's own header says it (ALAC in CAF).
    const int rawBits = codec->bits_per_raw_sample > 0 ? codec->bits_per_raw_sample : parameters->bits_per_raw_sample;
    if (!lossy)
        m_fileFormat.bitsPerChannel = rawBits > 0 ? rawBits : parameters->bits_per_coded_sample;
    m_processingFormat = {m_fileFormat.sampleRate, m_fileFormat.channelCount};

    if (stream->duration > 0 && stream->duration != AV_NOPTS_VALUE)
        m_length = av_rescale_q(stream->duration, stream->time_base, AVRational{1, parameters->sample_rate});
    else if (format->duration > 0)
        m_length = av_rescale(format->duration, parameters->sample_rate, AV_TIME_BASE);
}
