/*
 * Ties a forward FFTW plan to two zeroed buffers of its own, so a caller fills input(), runs
 * execute() and reads output() without passing any addresses.
 */
#include "core/analysis/FFTWComplexTransform.h"

#include <fftw3.h>

#include <stdexcept>
#include <string>

namespace {

int checkedSize(int size)
{
    if (size < 1)
        throw std::invalid_argument("An FFT needs at least 1 point, not " + std::to_string(size) + ".");
    return size;
}

// fftwf_complex is float[2], laid out like std::complex<float> (FFTW documents the equivalence).
std::complex<float>* asComplex(fftwf_complex* buffer) { return reinterpret_cast<std::complex<float>*>(buffer); }

} // namespace

// checkedSize() runs first because m_size is the first member declared, so a negative size throws
// before the cast to std::size_t could turn it into a huge allocation.
FFTWComplexTransform::FFTWComplexTransform(int size)
    : m_size(checkedSize(size))
    , m_input(FFTWPlan::allocate<fftwf_complex>(static_cast<std::size_t>(size)))
    , m_output(FFTWPlan::allocate<fftwf_complex>(static_cast<std::size_t>(size)))
    , m_plan([&] { return fftwf_plan_dft_1d(size, m_input.get(), m_output.get(), FFTW_FORWARD, FFTW_ESTIMATE); },
             "a complex FFT of " + std::to_string(size) + " points")
{
}

std::span<std::complex<float>> FFTWComplexTransform::input()
{
    return {asComplex(m_input.get()), static_cast<std::size_t>(m_size)};
}

std::span<const std::complex<float>> FFTWComplexTransform::output() const
{
    return {asComplex(m_output.get()), static_cast<std::size_t>(m_size)};
}
