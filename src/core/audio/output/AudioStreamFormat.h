#pragma once

#include "core/audio/output/AudioSampleFormat.h"

#include <cmath>

// The format of the stream between the graph and an output: the graph always renders interleaved
// 32-bit float; the output converts to `sampleFormat` for the sound server.
struct AudioStreamFormat {
    double sampleRate = 44100; // Hz
    int channelCount = 2;
    AudioSampleFormat sampleFormat = AudioSampleFormat::float32;

    // Rates closer than 0.5 Hz count as equal.
    bool matches(const AudioStreamFormat& other) const
    {
        return std::abs(sampleRate - other.sampleRate) < 0.5 && channelCount == other.channelCount
            && sampleFormat == other.sampleFormat;
    }

    bool operator==(const AudioStreamFormat&) const = default;
};
