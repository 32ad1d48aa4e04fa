#pragma once

#include "kit/files/ZorvFilePath.h"

#include "core/tags/system/AVFormatInput.h"

#include <QString>

#include <memory>

struct AVCodecContext;
struct AVStream;

// A local file opened through FFmpeg down to a started decoder for its best audio stream: what both
// describing a file (AudioFile) and decoding it (AudioFileDecoder) begin with. One thread at a time.
class OpenedAudioStream {
public:
    // Throws AudioFile::OpenError, with a description naming the file and the cause.
    explicit OpenedAudioStream(const ZorvFilePath& path);
    ~OpenedAudioStream();
    OpenedAudioStream(const OpenedAudioStream&) = delete;
    OpenedAudioStream& operator=(const OpenedAudioStream&) = delete;

    AVFormatContext* format() const { return m_input.get(); }
    AVStream* stream() const { return m_stream; }
    AVCodecContext* codec() const { return m_codec.get(); }

private:
    struct CodecContextFree {
        void operator()(AVCodecContext* context) const;
    };

    AVFormatInput m_input;
    AVStream* m_stream = nullptr;
    std::unique_ptr<AVCodecContext, CodecContextFree> m_codec;
};
