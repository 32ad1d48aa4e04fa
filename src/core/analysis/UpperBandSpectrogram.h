#pragma once

#include "core/analysis/FFTWRealTransform.h"
#include "core/analysis/HannWindow.h"

#include <span>
#include <vector>

// A coarse short-time spectrogram of the top of the band: the power of every frame of about 21 ms in
// bands about 375 Hz wide, from 12 kHz to the Nyquist frequency. Where a long-term spectrum shows only how
// much lies above a cutoff on average, this shows how it comes: a resampler's stopband or dither is
// steady, while a lossy encoder leaves the band above its cutoff empty except for the frames in which it
// codes a band after all. Not thread-safe; one object per analysis.
class UpperBandSpectrogram {
public:
    static constexpr double lowestHz = 12000;
    // A cell counts as a flare when it stands this far above its band's usual level and the rounding floor.
    static constexpr double flareRiseDb = 20;

    explicit UpperBandSpectrogram(double sampleRate);

    // One channel's contiguous samples; a tail shorter than a frame is left out.
    void add(std::span<const float> samples);

    std::size_t frameCount() const { return m_bandCount ? m_cells.size() / m_bandCount : 0; }
    double bandWidthHz() const { return m_binsPerBand * m_sampleRate / m_fft.size(); }

    // Share (0…1) of the cells in the bands wholly between `fromHz` and 98 % of the Nyquist frequency that
    // stand `flareRiseDb` above both the median of their band and `floorDb` (dB per bin relative to a
    // full-scale sine in one bin, as LongTermSpectrum's levels). 0 when no band lies there.
    double flareShare(double fromHz, double floorDb) const;
    // The level per bin of the rounding noise of `bits`-bit samples on this spectrogram's scale.
    double quantizationFloorDb(int bits) const { return m_window.roundingFloorDb(bits); }

private:
    double m_sampleRate;
    FFTWRealTransform m_fft;
    HannWindow m_window;
    int m_firstBin = 0;
    int m_binsPerBand = 1;
    int m_bandCount = 0;
    std::vector<float> m_cells; // frame after frame, m_bandCount mean powers per bin each
};
