#pragma once

#include "kit/files/ZorvFilePath.h"

#include "core/audio/file/AudioFile.h"

#include <QString>

#include <cstddef>
#include <cstdint>
#include <memory>

// Decodes an audio file through FFmpeg into interleaved 32-bit float at the file's own rate and channel
// count. Integer samples are scaled by 2^(bits−1) exactly (a 16- or 24-bit sample survives the round
// trip back to its integer unchanged). Seeking is sample-accurate. Not thread-safe: one thread decodes.
class AudioFileDecoder {
public:
    // Throws AudioFile::OpenError with a readable description.
    explicit AudioFileDecoder(const ZorvFilePath& path);
    ~AudioFileDecoder();
    AudioFileDecoder(const AudioFileDecoder&) = delete;
    AudioFileDecoder& operator=(const AudioFileDecoder&) = delete;

    double sampleRate() const;
    int channelCount() const;

    // Positions the decoder so that the next read() starts at `frame` (clamped to 0). Returns false when
    // the file cannot seek there; reading then continues from where it was.
    bool seek(std::int64_t frame);
    // Decodes up to `maxFrames` frames into `interleaved`; returns the frames written, 0 at the end of
    // the file. Damaged packets are skipped.
    std::size_t read(float* interleaved, std::size_t maxFrames);
    // Packets and frames the codec refused since opening: a damaged stream decodes with gaps.
    int damagedPacketCount() const;

private:
    struct State;
    std::unique_ptr<State> m_state;
};
