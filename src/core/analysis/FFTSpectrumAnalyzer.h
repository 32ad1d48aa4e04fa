#pragma once

#include "core/analysis/FFTWRealTransform.h"
#include "core/analysis/SpectrumFrame.h"

#include <array>
#include <cstddef>
#include <memory>
#include <mutex>
#include <span>
#include <vector>

// Turns the newest block of samples into a 32-band logarithmic spectrum (32 Hz up to 18 kHz or 96 % of
// the Nyquist frequency, whichever is lower) with decibel levels, attack/release smoothing, peak and RMS.
//
// Threads: analyze() runs on the audio tap thread, reset() on the main thread; both take the internal
// lock, which guards the scratch buffers, the smoothed bands and the cached band layout. Analysis
// allocates nothing: every buffer is made at construction. The static functions are pure.
class FFTSpectrumAnalyzer {
public:
    static constexpr int bandCount = SpectrumFrame::bandCount;
    static constexpr int defaultFFTSize = 2048;
    static constexpr int minimumFFTSize = 256;
    // Keeps the power-of-two rounding inside int; far beyond any useful analysis size.
    static constexpr int maximumFFTSize = 1 << 24;
    static constexpr double minFrequencyHz = 32;
    static constexpr double maxFrequencyHz = 18000;

    // Inclusive FFT bin range of one band. Neighbouring bands share their edge bins; a band whose end is
    // below its start covers no bin.
    struct BinRange {
        int start = 0;
        int end = 0;
        bool operator==(const BinRange&) const = default;
    };
    using BinRanges = std::array<BinRange, bandCount>;

    // N = the smallest power of two that is at least max(requestedSize, 256). Throws std::invalid_argument
    // above maximumFFTSize. When FFTW cannot plan, every analysis returns SpectrumFrame::silence().
    explicit FFTSpectrumAnalyzer(int requestedSize = defaultFFTSize);
    ~FFTSpectrumAnalyzer();

    int fftSize() const { return m_fftSize; }
    bool canAnalyze() const { return m_transform != nullptr; }

    // Analyses the last min(frameCount, N) frames of per-channel sample arrays: one channel as it is, two
    // or more as (channel 0 + channel 1) / 2. Silence when the frame count, the channel count or the
    // rate is not positive.
    SpectrumFrame analyze(const float* const* channelData, int channelCount, std::size_t frameCount,
                          double sampleRate, bool applySmoothing);
    // The same for one mono sample list.
    SpectrumFrame analyze(std::span<const float> samples, double sampleRate, bool applySmoothing);
    // Smoothing starts again from 0.
    void reset();

    // The band layout for this analyser's N at `sampleRate`.
    BinRanges binRanges(double sampleRate) const;
    // The rate the cached layout was built for; 0 before the first analysis.
    double layoutSampleRate() const;

    static double bandCenterFrequency(int index, double sampleRate);
    static int bandIndex(double frequencyHz, double sampleRate);

private:
    // Caller holds m_lock; m_frame[0…copyCount) holds the block, the rest zeros.
    SpectrumFrame analyzeLockedFrame(std::size_t copyCount, double sampleRate, bool applySmoothing);
    void updateBandLayout(double sampleRate);

    const int m_fftSize;
    const std::vector<float> m_window;
    std::unique_ptr<FFTWRealTransform> m_transform;

    mutable std::mutex m_lock;
    std::vector<float> m_frame;
    std::vector<float> m_linearAmplitudes;
    std::array<float, bandCount> m_rawBands{};
    std::array<float, bandCount> m_smoothedBands{};
    double m_layoutSampleRate = 0;
    bool m_hasLayout = false;
    BinRanges m_binRanges{};
};
