#pragma once

#include "core/analysis/FFTWPlan.h"

#include <complex>
#include <cstddef>
#include <memory>
#include <span>

// A forward real-to-complex FFT of one size with the input and output buffers it was planned for
// (FFTW, single precision). Output bin k is the plain DFT Σ x[j]·e^(−2πi·jk/N), unscaled, for k = 0…N/2.
// execute() may run on any thread, one call at a time per object.
class FFTWRealTransform {
public:
    // Throws std::bad_alloc when the buffers cannot be allocated and std::runtime_error when FFTW cannot
    // plan the size.
    explicit FFTWRealTransform(int size);

    int size() const { return m_size; }
    // N samples.
    std::span<float> input() { return {m_input.get(), static_cast<std::size_t>(m_size)}; }
    // N/2 + 1 bins, valid after execute().
    std::span<const std::complex<float>> output() const;

    void execute() noexcept { m_plan.execute(); }

private:
    int m_size;
    std::unique_ptr<float[], FFTWPlan::BufferFree> m_input;
    std::unique_ptr<float[][2], FFTWPlan::BufferFree> m_output;
    FFTWPlan m_plan;
};
