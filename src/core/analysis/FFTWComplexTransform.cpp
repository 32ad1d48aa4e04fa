#include "core/analysis/FFTWComplexTransform.h"

#include "core/analysis/FFTWPlannerLock.h"

#include <fftw3.h>

#include <algorithm>
#include <new>
#include <stdexcept>
#include <string>

namespace {

fftwf_complex* allocateComplex(int count)
{
    fftwf_complex* buffer = fftwf_alloc_complex(static_cast<std::size_t>(count));
    if (!buffer)
        throw std::bad_alloc();
    std::fill_n(&buffer[0][0], 2 * count, 0.0f);
    return buffer;
}

// fftwf_complex is float[2], laid out like std::complex<float> (FFTW documents the equivalence).
std::complex<float>* asComplex(fftwf_complex* buffer) { return reinterpret_cast<std::complex<float>*>(buffer); }

} // namespace

void FFTWComplexTransform::FFTWFree::operator()(void* buffer) const noexcept
{
    fftwf_free(buffer);
}

FFTWComplexTransform::FFTWComplexTransform(int size)
    : m_size(size)
{
    if (size < 1)
        throw std::invalid_argument("An FFT needs at least 1 point, not " + std::to_string(size) + ".");
    m_input.reset(allocateComplex(size));
    m_output.reset(allocateComplex(size));
    {
        const std::lock_guard lock(fftwPlannerLock());
        m_plan = fftwf_plan_dft_1d(size, m_input.get(), m_output.get(), FFTW_FORWARD, FFTW_ESTIMATE);
    }
    if (!m_plan)
        throw std::runtime_error("FFTW could not plan a complex FFT of " + std::to_string(size) + " points.");
}

FFTWComplexTransform::~FFTWComplexTransform()
{
    const std::lock_guard lock(fftwPlannerLock());
    fftwf_destroy_plan(m_plan);
}

std::span<std::complex<float>> FFTWComplexTransform::input()
{
    return {asComplex(m_input.get()), static_cast<std::size_t>(m_size)};
}

std::span<const std::complex<float>> FFTWComplexTransform::output() const
{
    return {asComplex(m_output.get()), static_cast<std::size_t>(m_size)};
}

void FFTWComplexTransform::execute() noexcept
{
    fftwf_execute(m_plan);
}
