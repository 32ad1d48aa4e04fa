#include "core/audio/file/AudioFile.h"

#include "core/tags/system/AVFormatInput.h"

#include <QFileInfo>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/mathematics.h>
}

#include <memory>

namespace {

QString ffmpegError(int code)
{
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return QString::fromUtf8(text);
}

struct CodecContextFree {
    void operator()(AVCodecContext* context) const { avcodec_free_context(&context); }
};

} // namespace

AudioFile::AudioFile(const QString& path)
    : m_path(path)
{
    const auto fail = [&path](const QString& cause) {
        return OpenError(QStringLiteral("The file “%1” cannot be played: %2.").arg(QFileInfo(path).fileName(), cause));
    };
    if (!QFileInfo(path).isFile())
        throw fail(QStringLiteral("it does not exist"));
    AVFormatInput input(path);
    if (!input.isOpen())
        throw fail(QStringLiteral("it is not an audio file FFmpeg recognises"));
    AVFormatContext* format = input.get();
    // Most containers describe their streams in the header; probing by decoding the first packets is
    // far slower and only needed when they do not.
    int streamIndex = av_find_best_stream(format, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
    const auto described = [&] {
        const AVCodecParameters* header = format->streams[streamIndex]->codecpar;
        return header->sample_rate > 0 && header->ch_layout.nb_channels > 0 && header->codec_id != AV_CODEC_ID_NONE
            && (format->streams[streamIndex]->duration > 0 || format->duration > 0);
    };
    if (streamIndex < 0 || !described()) {
        if (const int result = avformat_find_stream_info(format, nullptr); result < 0)
            throw fail(ffmpegError(result));
        streamIndex = av_find_best_stream(format, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
    }
    if (streamIndex < 0)
        throw fail(QStringLiteral("it holds no audio stream"));
    const AVStream* stream = format->streams[streamIndex];
    const AVCodecParameters* parameters = stream->codecpar;

    const AVCodec* decoder = avcodec_find_decoder(parameters->codec_id);
    if (!decoder)
        throw fail(QStringLiteral("no decoder for %1").arg(QString::fromUtf8(avcodec_get_name(parameters->codec_id))));
    std::unique_ptr<AVCodecContext, CodecContextFree> codec(avcodec_alloc_context3(decoder));
    if (!codec || avcodec_parameters_to_context(codec.get(), parameters) < 0)
        throw fail(QStringLiteral("the decoder cannot be prepared"));
    if (const int result = avcodec_open2(codec.get(), decoder, nullptr); result < 0)
        throw fail(ffmpegError(result));
    if (parameters->sample_rate <= 0 || parameters->ch_layout.nb_channels <= 0)
        throw fail(QStringLiteral("its audio format is unknown"));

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
