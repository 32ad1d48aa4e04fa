#include "core/analysis/FFTWRealTransform.h"

#include "core/analysis/FFTWPlannerLock.h"

#include <fftw3.h>

#include <algorithm>
#include <mutex>
#include <new>
#include <stdexcept>
#include <string>

namespace {

template <typename T> T* allocateFFTW(std::size_t count)
{
    void* buffer = fftwf_malloc(sizeof(T) * count);
    if (!buffer)
        throw std::bad_alloc();
    return static_cast<T*>(buffer);
}

} // namespace

void FFTWRealTransform::FFTWFree::operator()(void* buffer) const noexcept
{
    fftwf_free(buffer);
}

FFTWRealTransform::FFTWRealTransform(int size)
    : m_size(size)
{
    if (size < 2)
        throw std::invalid_argument("An FFT needs at least 2 points, not " + std::to_string(size) + ".");
    const auto binCount = static_cast<std::size_t>(size / 2 + 1);
    m_input.reset(allocateFFTW<float>(static_cast<std::size_t>(size)));
    m_output.reset(allocateFFTW<fftwf_complex>(binCount));
    std::fill_n(m_input.get(), size, 0.0f);
    {
        const std::lock_guard lock(fftwPlannerLock());
        m_plan = fftwf_plan_dft_r2c_1d(size, m_input.get(), m_output.get(), FFTW_ESTIMATE);
    }
    if (!m_plan)
        throw std::runtime_error("FFTW could not plan a real FFT of " + std::to_string(size) + " points.");
}

FFTWRealTransform::~FFTWRealTransform()
{
    const std::lock_guard lock(fftwPlannerLock());
    fftwf_destroy_plan(m_plan);
}

std::span<const std::complex<float>> FFTWRealTransform::output() const
{
    // fftwf_complex is float[2], laid out like std::complex<float> (FFTW documents the equivalence).
    return {reinterpret_cast<const std::complex<float>*>(m_output.get()), static_cast<std::size_t>(m_size / 2 + 1)};
}

void FFTWRealTransform::execute() noexcept
{
    fftwf_execute(m_plan);
}
