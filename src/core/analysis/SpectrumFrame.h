#pragma once

#include <array>

// One spectrum reading: 32 band levels (0…1, lowest band first) with the peak and RMS levels of the block
// they came from. A plain value: copying it never allocates.
struct SpectrumFrame {
    static constexpr int bandCount = 32;

    std::array<float, bandCount> bands{};
    float peakLevel = 0; // largest absolute sample value, capped at 1
    float rmsLevel = 0;  // root mean square, capped at 1

    // Every band, the peak and the RMS at 0.
    static constexpr SpectrumFrame silence() { return {}; }

    bool operator==(const SpectrumFrame&) const = default;
};
