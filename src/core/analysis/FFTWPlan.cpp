/*
 * Wraps FFTW's allocation, planning and execution, holding one mutex around planning and
 * destroying but not around execute().
 */
#include "core/analysis/FFTWPlan.h"

#include <fftw3.h>

#include <cstring>
#include <mutex>
#include <new>
#include <stdexcept>

namespace {

std::mutex& plannerLock()
{
    static std::mutex lock;
    return lock;
}

} // namespace

void FFTWPlan::BufferFree::operator()(void* buffer) const noexcept
{
    fftwf_free(buffer);
}

void* FFTWPlan::allocateBytes(std::size_t bytes)
{
    void* buffer = fftwf_malloc(bytes);
    if (!buffer)
        throw std::bad_alloc();
    // fftwf_malloc() leaves the memory uninitialised, so the buffers would otherwise start with
    // arbitrary values.
    std::memset(buffer, 0, bytes);
    return buffer;
}

FFTWPlan::FFTWPlan(const std::function<fftwf_plan_s*()>& make, const std::string& description)
{
    {
        const std::lock_guard lock(plannerLock());
        m_plan = make();
    }
    // A throw here skips the destructor, so ~FFTWPlan() never sees a null plan.
    if (!m_plan)
        throw std::runtime_error("FFTW could not plan " + description + ".");
}

FFTWPlan::~FFTWPlan()
{
    const std::lock_guard lock(plannerLock());
    fftwf_destroy_plan(m_plan);
}

void FFTWPlan::execute() noexcept
{
    fftwf_execute(m_plan);
}
