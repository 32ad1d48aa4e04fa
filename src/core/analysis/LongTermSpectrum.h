#pragma once

#include "core/analysis/FFTWRealTransform.h"
#include "core/analysis/HannWindow.h"

#include <cstdint>
#include <span>
#include <vector>

// The long-term average power spectrum of a recording: Hann-windowed frames overlapping by half, their
// power summed bin by bin over every frame and channel added. The frame length follows the sample rate so
// that a bin is about 11.7 Hz wide at every rate. Not thread-safe; one object per analysis.
class LongTermSpectrum {
public:
    explicit LongTermSpectrum(double sampleRate);

    // One channel's contiguous samples; a tail shorter than a frame is left out.
    void add(std::span<const float> samples);

    double sampleRate() const { return m_sampleRate; }
    double binWidthHz() const { return m_sampleRate / m_fft.size(); }
    std::int64_t frameCount() const { return m_frames; }
    // Mean power of bins 0…N/2, scaled so that a full-scale sine centred in a bin reads 1; empty
    // before the first frame.
    std::vector<double> meanPower() const;
    // The level per bin, on meanPower()'s scale, of the rounding noise of `bits`-bit samples: what the
    // spectrum of a file with that depth cannot fall below.
    double quantizationFloorDb(int bits) const { return m_window.roundingFloorDb(bits); }

private:
    double m_sampleRate;
    FFTWRealTransform m_fft;
    HannWindow m_window;
    std::vector<double> m_powerSum;
    std::int64_t m_frames = 0;
};
