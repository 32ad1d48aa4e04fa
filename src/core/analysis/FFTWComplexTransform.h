#pragma once

#include "core/analysis/FFTWPlan.h"

#include <complex>
#include <cstddef>
#include <memory>
#include <span>

// A forward complex FFT of one size with the input and output buffers it was planned for (FFTW, single
// precision). Output bin k is the plain DFT Σ x[j]·e^(−2πi·jk/N), unscaled, for k = 0…N−1.
// execute() may run on any thread, one call at a time per object.
class FFTWComplexTransform {
public:
    // Throws std::bad_alloc when the buffers cannot be allocated and std::runtime_error when FFTW cannot
    // plan the size.
    explicit FFTWComplexTransform(int size);

    int size() const { return m_size; }
    // N points in, N bins out (valid after execute()).
    std::span<std::complex<float>> input();
    std::span<const std::complex<float>> output() const;

    void execute() noexcept { m_plan.execute(); }

private:
    int m_size;
    std::unique_ptr<float[][2], FFTWPlan::BufferFree> m_input;
    std::unique_ptr<float[][2], FFTWPlan::BufferFree> m_output;
    FFTWPlan m_plan;
};
