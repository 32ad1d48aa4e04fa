#pragma once

#include <complex>
#include <cstddef>
#include <memory>
#include <span>

struct fftwf_plan_s;

// A forward real-to-complex FFT of one size with the input and output buffers it was planned for
// (FFTW, single precision). Output bin k is the plain DFT Σ x[j]·e^(−2πi·jk/N), unscaled, for k = 0…N/2.
//
// Planning and destroying plans go through one process-wide lock because FFTW's planner is not
// thread-safe; execute() may run on any thread, one call at a time per object.
class FFTWRealTransform {
public:
    // Throws std::bad_alloc when the buffers cannot be allocated and std::runtime_error when FFTW cannot
    // plan the size.
    explicit FFTWRealTransform(int size);
    ~FFTWRealTransform();
    FFTWRealTransform(const FFTWRealTransform&) = delete;
    FFTWRealTransform& operator=(const FFTWRealTransform&) = delete;

    int size() const { return m_size; }
    // N samples.
    std::span<float> input() { return {m_input.get(), static_cast<std::size_t>(m_size)}; }
    // N/2 + 1 bins, valid after execute().
    std::span<const std::complex<float>> output() const;

    void execute() noexcept;

private:
    struct FFTWFree {
        void operator()(void* buffer) const noexcept;
    };

    int m_size;
    std::unique_ptr<float[], FFTWFree> m_input;
    std::unique_ptr<float[][2], FFTWFree> m_output;
    fftwf_plan_s* m_plan = nullptr;
};
