/*
 * Runs a real-input FFTW plan over a sample buffer and a bin buffer the object owns.
 */
#include "core/analysis/FFTWRealTransform.h"

#include <fftw3.h>

#include <stdexcept>
#include <string>

namespace {

int checkedSize(int size)
{
    if (size < 2)
        throw std::invalid_argument("An FFT needs at least 2 points, not " + std::to_string(size) + ".");
    return size;
}

} // namespace

// Real input makes the upper bins conjugates of the lower ones, so size / 2 + 1 outputs are
// enough: 2048 points give 1025 bins. m_plan is declared last and so destroyed before its buffers.
FFTWRealTransform::FFTWRealTransform(int size)
    : m_size(checkedSize(size))
    , m_input(FFTWPlan::allocate<float>(static_cast<std::size_t>(size)))
    , m_output(FFTWPlan::allocate<fftwf_complex>(static_cast<std::size_t>(size / 2 + 1)))
    , m_plan([&] { return fftwf_plan_dft_r2c_1d(size, m_input.get(), m_output.get(), FFTW_ESTIMATE); },
             "a real FFT of " + std::to_string(size) + " points")
{
}

std::span<const std::complex<float>> FFTWRealTransform::output() const
{
    // fftwf_complex is float[2], laid out like std::complex<float> (FFTW documents the equivalence).
    return {reinterpret_cast<const std::complex<float>*>(m_output.get()), static_cast<std::size_t>(m_size / 2 + 1)};
}
