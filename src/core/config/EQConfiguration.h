#pragma once

#include "core/config/EQPreset.h"

#include <vector>

// The equaliser state. Gains stay within ±12 dB after construction and after every change made here;
// values read from a file are kept as stored until the next change.
struct EQConfiguration {
    static constexpr float minimumGainDB = -12;
    static constexpr float maximumGainDB = 12;

    bool isEnabled = false;
    EQPreset preset = EQPreset::flat;
    std::vector<float> bandsDB = std::vector<float>(EQPreset::bandCount, 0.0f);
    float preampDB = 0;

    // Disabled, flat, every band and the pre-amplification at 0 dB.
    EQConfiguration() = default;
    // Normalises the bands and clamps the pre-amplification.
    EQConfiguration(bool isEnabled, EQPreset preset, std::vector<float> bandsDB, float preampDB);
    // Takes the values as a file stored them, without clamping.
    static EQConfiguration stored(bool isEnabled, EQPreset preset, std::vector<float> bandsDB, float preampDB);

    bool operator==(const EQConfiguration&) const = default;

    // Keeps at most the first ten gains, clamps each into ±12 dB and pads with 0 dB up to ten.
    static std::vector<float> normalizedBands(std::vector<float> bands);
    static float clampedGain(float gainDB);

    // Applies a preset's gains; `custom` keeps the current bands and only marks them as custom.
    void apply(EQPreset newPreset);
    // Moves one band by hand (clamped) and marks the bands as custom; indexes outside 0…9 are ignored.
    void setBand(int index, float gainDB);
};
