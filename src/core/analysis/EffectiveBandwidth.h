#pragma once

#include <span>

// Where the content of a long-term spectrum ends. Looks for a shelf: the lowest point above 8 kHz where
// the kilohertz of content below stands at least `minimumShelfDb` above the mean of everything higher up
// (so that resampler images and encoder scraps do not hide it), and takes the cutoff where the content has fallen by 30 dB. Without
// a shelf the content reaches the top and the bandwidth is the Nyquist frequency. Levels are in dB relative
// to a full-scale sine in one bin.
struct EffectiveBandwidth {
    static constexpr double minimumShelfDb = 20;

    double cutoffHz = 0;          // where the content has fallen 30 dB, or to the floor
    double halfPowerHz = 0;       // where it has fallen 6 dB: the middle of the filter that cut it
    double noiseFloorDb = 0;
    bool hasShelf = false;
    double shelfHeightDb = 0;     // content in the kilohertz below the cutoff over the floor
    double steepnessDbPerKHz = 0; // the fall from 6 dB below the content to the cutoff, per kHz
    // How far the floor falls from the lower to the upper half of the band above the cutoff (from 250 Hz
    // over it to 98 % of the Nyquist frequency): an encoder's scraps fade upwards, dither and a converter's
    // stopband do not. 0 without a shelf.
    double floorFallDb = 0;
    // Share of the kilohertz-wide bands from 1 kHz up to the cutoff that come within 45 dB of the loudest:
    // near 1 for music and noise, small for a few tones.
    double occupancy = 0;
    // Level just below the top of the band (86–96 % of the Nyquist frequency).
    double topLevelDb = 0;

    // `meanPower`: bins 0…N/2 of a long-term spectrum (LongTermSpectrum::meanPower), `binWidthHz` apart.
    static EffectiveBandwidth measure(std::span<const double> meanPower, double binWidthHz);
};
