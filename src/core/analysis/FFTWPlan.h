#pragma once

#include <cstddef>
#include <functional>
#include <string>

struct fftwf_plan_s;

// One FFTW plan (single precision) and the buffers FFTW allocates for it. FFTW's planner keeps
// process-wide state and is not thread-safe, so every plan is made and destroyed under one lock, whichever
// transform owns it; execute() may run on any thread, one call at a time per plan.
class FFTWPlan {
public:
    // Frees a buffer from fftwf_malloc(); for std::unique_ptr.
    struct BufferFree {
        void operator()(void* buffer) const noexcept;
    };

    // Returns `count` zeroed objects of type T from fftwf_malloc(); throws std::bad_alloc.
    template <typename T> static T* allocate(std::size_t count)
    {
        return static_cast<T*>(allocateBytes(sizeof(T) * count));
    }

    // `make` runs under the planner lock; throws std::runtime_error naming `description` when it returns
    // no plan.
    FFTWPlan(const std::function<fftwf_plan_s*()>& make, const std::string& description);
    ~FFTWPlan();
    FFTWPlan(const FFTWPlan&) = delete;
    FFTWPlan& operator=(const FFTWPlan&) = delete;

    void execute() noexcept;

private:
    static void* allocateBytes(std::size_t bytes);

    fftwf_plan_s* m_plan = nullptr;
};
