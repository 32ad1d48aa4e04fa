/*
 * Opens a file in steps that each rely on the one before: input, best audio stream, decoder, codec
 * context. A failed step throws an AudioFile::OpenError naming its cause, and the members release
 * what was already acquired, so a constructed object has a stream and a started codec. The stream
 * pointer belongs to the input and lives as long as it does.
 */
#include "core/audio/file/OpenedAudioStream.h"

#include "core/audio/file/AudioFile.h"

#include "kit/files/ZorvFileSystem.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

namespace {

QString ffmpegError(int code)
{
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return QString::fromUtf8(text);
}

} // namespace

void OpenedAudioStream::CodecContextFree::operator()(AVCodecContext* context) const
{
    avcodec_free_context(&context);
}

OpenedAudioStream::OpenedAudioStream(const ZorvFilePath& path)
    : m_input(path)
{
    // Builds the exception and leaves throwing to the caller, so each failing step shows its own
    // throw.
    const auto fail = [&path](const QString& cause) {
        return AudioFile::OpenError(QStringLiteral("The file “%1” cannot be played: %2.").arg(path.displayName(), cause));
    };
    // The input was already tried in the initialiser list; testing for the file first tells a
    // missing file from an unrecognised one.
    if (!ZorvFileSystem::isFile(path))
        throw fail(QStringLiteral("it does not exist"));
    if (!m_input.isOpen())
        throw fail(QStringLiteral("it is not an audio file FFmpeg recognises"));
    AVFormatContext* format = m_input.get();
    // Most containers describe their streams in the header; probing by decoding the first packets is
    // far slower and only needed when they do not.
    int streamIndex = av_find_best_stream(format, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
    // Reads streamIndex when called, so it must not run with a negative index; the order of the
    // test below ensures that. A duration from either the stream or the container is enough.
    const auto described = [&] {
        const AVCodecParameters* header = format->streams[streamIndex]->codecpar;
        return header->sample_rate > 0 && header->ch_layout.nb_channels > 0 && header->codec_id != AV_CODEC_ID_NONE
            && (format->streams[streamIndex]->duration > 0 || format->duration > 0);
    };
    if (streamIndex < 0 || !described()) {
        if (const int result = avformat_find_stream_info(format, nullptr); result < 0)
            throw fail(ffmpegError(result));
        // Probing can discover streams and fill in their parameters, so the earlier choice is made
        // again.
        streamIndex = av_find_best_stream(format, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
    }
    if (streamIndex < 0)
        throw fail(QStringLiteral("it holds no audio stream"));
    m_stream = format->streams[streamIndex];
    const AVCodecParameters* parameters = m_stream->codecpar;

    const AVCodec* decoder = avcodec_find_decoder(parameters->codec_id);
    if (!decoder)
        throw fail(QStringLiteral("no decoder for %1").arg(QString::fromUtf8(avcodec_get_name(parameters->codec_id))));
    m_codec.reset(avcodec_alloc_context3(decoder));
    // Copies what the container knows, including the codec's own header data, which many decoders
    // need before they can open.
    if (!m_codec || avcodec_parameters_to_context(m_codec.get(), parameters) < 0)
        throw fail(QStringLiteral("the decoder cannot be prepared"));
    if (const int result = avcodec_open2(m_codec.get(), decoder, nullptr); result < 0)
        throw fail(ffmpegError(result));
    // Both users of this class convert times with the sample rate, so a zero must not get past
    // here.
    if (parameters->sample_rate <= 0 || parameters->ch_layout.nb_channels <= 0)
        throw fail(QStringLiteral("its audio format is unknown"));
}

OpenedAudioStream::~OpenedAudioStream() = default;
