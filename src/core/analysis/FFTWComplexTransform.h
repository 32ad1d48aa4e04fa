#pragma once

#include <complex>
#include <cstddef>
#include <memory>
#include <span>

struct fftwf_plan_s;

// A forward complex FFT of one size with the input and output buffers it was planned for (FFTW, single
// precision). Output bin k is the plain DFT Σ x[j]·e^(−2πi·jk/N), unscaled, for k = 0…N−1.
//
// Plans are made and destroyed under fftwPlannerLock(); execute() may run on any thread, one call at a
// time per object.
class FFTWComplexTransform {
public:
    // Throws std::bad_alloc when the buffers cannot be allocated and std::runtime_error when FFTW cannot
    // plan the size.
    explicit FFTWComplexTransform(int size);
    ~FFTWComplexTransform();
    FFTWComplexTransform(const FFTWComplexTransform&) = delete;
    FFTWComplexTransform& operator=(const FFTWComplexTransform&) = delete;

    int size() const { return m_size; }
    // N points in, N bins out (valid after execute()).
    std::span<std::complex<float>> input();
    std::span<const std::complex<float>> output() const;

    void execute() noexcept;

private:
    struct FFTWFree {
        void operator()(void* buffer) const noexcept;
    };

    int m_size;
    std::unique_ptr<float[][2], FFTWFree> m_input;
    std::unique_ptr<float[][2], FFTWFree> m_output;
    fftwf_plan_s* m_plan = nullptr;
};
