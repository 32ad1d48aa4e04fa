#pragma once

#include <cstdint>

// The stream parameters of a FLAC file's STREAMINFO block.
struct FLACStreamInfo {
    double sampleRate = 0; // Hz
    int channels = 0;
    int bitDepth = 0;           // bits per sample
    std::uint64_t totalSamples = 0; // samples per channel; 0 when the encoder did not know

    // Seconds; 0 when the sample rate is 0.
    double duration() const { return sampleRate > 0 ? static_cast<double>(totalSamples) / sampleRate : 0; }

    bool operator==(const FLACStreamInfo&) const = default;
};
