#pragma once

#include <QString>

#include <cstdint>
#include <vector>

// Integer PCM read from a WAV file (what parecord writes): samples interleaved, as signed integers of
// `bits` bits (not scaled).
struct PcmRecording {
    int sampleRate = 0;
    int channelCount = 0;
    int bits = 0;
    std::vector<std::int32_t> samples;

    std::size_t frameCount() const { return channelCount > 0 ? samples.size() / channelCount : 0; }
    std::int32_t sample(std::size_t frame, int channel) const { return samples[frame * channelCount + channel]; }

    // 16- and 24-bit integer WAV (plain or extensible); a file it cannot read fails the test.
    static PcmRecording readWav(const QString& path);
};
