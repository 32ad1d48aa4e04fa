#pragma once

#include "core/analysis/FFTWComplexTransform.h"

#include <complex>
#include <span>
#include <vector>

// The modified discrete cosine transform of lossy audio codecs: N coefficients from a frame of 2N windowed
// samples, frames hopping by N. Scaled to be orthonormal with a window that meets the Princen–Bradley
// condition (w[n]² + w[n+N]² = 1), so white noise of variance σ² gives coefficients of variance σ², and a
// signal an encoder built from coefficients on the same grid and window gives those coefficients back.
// Computed as a DCT-IV of the folded frame through a complex FFT of N/2 points, twiddled before and after.
// Not thread-safe; one object per thread.
class ModifiedDiscreteCosineTransform {
public:
    // The sine window of 2N samples.
    static std::vector<float> sineWindow(int coefficientCount);
    // The Kaiser–Bessel-derived window of 2N samples with the given alpha (4 for AAC's long frames, 6 for
    // its short ones).
    static std::vector<float> kaiserBesselDerivedWindow(int coefficientCount, double alpha);

    // Throws std::invalid_argument unless N is even and positive and the window holds 2N samples.
    ModifiedDiscreteCosineTransform(int coefficientCount, std::vector<float> window);

    int coefficientCount() const { return m_coefficientCount; }

    // 2N samples in, N coefficients out: X[k] = √(2/N) Σ w[n]·x[n]·cos(π/N·(n + ½ + N/2)·(k + ½)).
    void transform(std::span<const float> samples, std::span<float> coefficients);

private:
    int m_coefficientCount;
    std::vector<float> m_window;
    std::vector<float> m_folded;
    std::vector<std::complex<float>> m_preTwiddle;
    std::vector<std::complex<float>> m_postTwiddle;
    FFTWComplexTransform m_fft;
};
