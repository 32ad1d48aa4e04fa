/*
 * Turns the newest block of audio samples into band levels between 0 and 1, plus the peak and RMS
 * of the mix. Samples are mixed to mono, windowed and transformed; each band on a logarithmic
 * frequency scale then takes the largest amplitude among its bins, converted to decibels. One lock
 * covers the work buffers, the cached band layout and the smoothed levels, so concurrent calls
 * take turns. Smoothed levels carry over from call to call, so the order of calls shapes the
 * result until reset() clears them.
 */
#include "core/analysis/FFTSpectrumAnalyzer.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <numbers>
#include <stdexcept>
#include <string>

namespace {

// The bands end at 96 % of the Nyquist frequency when that is below maxFrequencyHz.
constexpr double usableNyquistShare = 0.96;
// Below this the top of the scale would fold under the bottom; the layout keeps a 32…64 Hz span.
constexpr double smallestTopHz = 64;
// Hann window scaled to a root mean square of 1: 0.8165 ≈ √(2/3).
constexpr double normalizedHannScale = 0.8165;
// Levels: −68 dB reads 0, −4 dB reads 1; quieter amplitudes read 0 without taking a logarithm.
constexpr float levelFloorDB = -68;
constexpr float levelRangeDB = 64;
constexpr float quietestAmplitude = 1e-7f;
// Smoothing: rises take 68 % of the step at once, falls keep 80 % of the old level.
constexpr float attackShare = 0.68f;
// The two release shares add up to 1, so a level that holds steady stays where it is instead of
// drifting.
constexpr float releaseNewShare = 0.2f;
constexpr float releaseOldShare = 0.8f;
// Rates closer than this share a band layout.
constexpr double layoutRateTolerance = 0.5;

// At 44100 Hz this gives 21168 Hz, at 48000 Hz 23040 Hz.
double topFrequency(double sampleRate)
{
    return sampleRate * 0.5 * usableNyquistShare;
}

// Width of the band scale in decades, from minFrequencyHz up.
double logSpan(double top)
{
    const double upper = top < FFTSpectrumAnalyzer::maxFrequencyHz ? std::max(top, smallestTopHz)
                                                                   : FFTSpectrumAnalyzer::maxFrequencyHz;
    return std::log10(upper) - std::log10(FFTSpectrumAnalyzer::minFrequencyHz);
}

// Positions are counted in bands: a whole number is an edge, a half the middle of a band on the
// logarithmic scale. Equal steps multiply the frequency by an equal factor.
double bandEdgeFrequency(double span, double bandPosition)
{
    return std::pow(10.0, std::log10(FFTSpectrumAnalyzer::minFrequencyHz) + span * bandPosition / FFTSpectrumAnalyzer::bandCount);
}

int powerOfTwoSize(int requestedSize)
{
    if (requestedSize > FFTSpectrumAnalyzer::maximumFFTSize)
        throw std::invalid_argument("A spectrum analyser of " + std::to_string(requestedSize)
                                    + " points is larger than the supported "
                                    + std::to_string(FFTSpectrumAnalyzer::maximumFFTSize) + ".");
    // A request of 3000 becomes 4096. Raising to the minimum comes first, so that a zero or
    // negative request never reaches the unsigned conversion as a huge number.
    return static_cast<int>(std::bit_ceil(static_cast<unsigned>(std::max(requestedSize, FFTSpectrumAnalyzer::minimumFFTSize))));
}

std::vector<float> normalizedHannWindow(int size)
{
    std::vector<float> window(static_cast<std::size_t>(size));
    for (int k = 0; k < size; ++k)
        window[k] = static_cast<float>(normalizedHannScale * (1.0 - std::cos(2.0 * std::numbers::pi * k / size)));
    return window;
}

std::unique_ptr<FFTWRealTransform> makeTransform(int size)
{
    try {
        return std::make_unique<FFTWRealTransform>(size);
    } catch (const std::exception&) {
        return nullptr; // analyses then return silence
    }
}

// First and last bin of each band, both inclusive. The start is rounded down and the end up, so
// narrow low bands still get a bin and neighbours may share some: with bins 20 Hz apart, a band
// from 50 to 54 Hz covers bins 2 to 3. Bin 0 (DC) is left out, and the last bin is the one below
// Nyquist, matching the size of the amplitude buffer. A band starting beyond it gets a start one
// above its end, an empty range that reads 0.
FFTSpectrumAnalyzer::BinRanges buildBinRanges(double sampleRate, int fftSize)
{
    const double span = logSpan(topFrequency(sampleRate));
    const double binWidth = sampleRate / fftSize;
    const double lastBin = fftSize / 2 - 1;
    FFTSpectrumAnalyzer::BinRanges ranges;
    for (int band = 0; band < FFTSpectrumAnalyzer::bandCount; ++band) {
        // fmax/fmin keep absurd rates (0, NaN, tiny) inside int without changing any real layout.
        const double start = std::fmax(std::floor(bandEdgeFrequency(span, band) / binWidth), 1.0);
        const double end = std::fmin(std::fmax(std::ceil(bandEdgeFrequency(span, band + 1) / binWidth), start), lastBin);
        ranges[band] = {static_cast<int>(std::fmin(start, lastBin + 1)), static_cast<int>(end)};
    }
    return ranges;
}

// An amplitude of 0.1 is −20 dB and reads (−20 + 68) / 64 = 0.75.
float decibelLevel(float amplitude)
{
    if (amplitude <= quietestAmplitude)
        return 0;
    return std::clamp((20 * std::log10(amplitude) - levelFloorDB) / levelRangeDB, 0.0f, 1.0f);
}

// From an old level of 0.5, a raw 1 gives 0.84 and a raw 0 gives 0.4: quick to rise, slow to fall.
float smoothedLevel(float raw, float old)
{
    if (raw >= old)
        return old + (raw - old) * attackShare;
    return std::max(raw * releaseNewShare + old * releaseOldShare, 0.0f);
}

} // namespace

// The other members are sized from m_fftSize, so it must be declared before them in the class.
FFTSpectrumAnalyzer::FFTSpectrumAnalyzer(int requestedSize)
    : m_fftSize(powerOfTwoSize(requestedSize))
    , m_window(normalizedHannWindow(m_fftSize))
    , m_transform(makeTransform(m_fftSize))
    , m_frame(static_cast<std::size_t>(m_fftSize), 0.0f)
    , m_linearAmplitudes(static_cast<std::size_t>(m_fftSize / 2), 0.0f)
{
}

FFTSpectrumAnalyzer::~FFTSpectrumAnalyzer() = default;

SpectrumFrame FFTSpectrumAnalyzer::analyze(const float* const* channelData, int channelCount, std::size_t frameCount,
                                           double sampleRate, bool applySmoothing)
{
    // Returning here leaves the smoothed levels untouched. The negated comparison also turns away
    // a NaN rate.
    if (!m_transform || frameCount == 0 || channelCount <= 0 || !(sampleRate > 0) || !channelData || !channelData[0]
        || (channelCount >= 2 && !channelData[1]))
        return SpectrumFrame::silence();

    const std::lock_guard lock(m_lock);
    const std::size_t count = std::min(frameCount, m_frame.size());
    // Only the newest samples count: 5000 frames into a 4096-point transform skip the first 904.
    const std::size_t offset = frameCount - count;
    const float* first = channelData[0] + offset;
    if (channelCount == 1) {
        std::copy_n(first, count, m_frame.begin());
    } else {
        // Channels past the second are ignored. Averaging means that opposite signals in the two
        // cancel out, in the peak and RMS too.
        const float* second = channelData[1] + offset;
        for (std::size_t k = 0; k < count; ++k)
            m_frame[k] = (first[k] + second[k]) * 0.5f;
    }
    // The buffer still holds the previous call's samples; a short block must not be analysed
    // together with them.
    std::fill(m_frame.begin() + static_cast<std::ptrdiff_t>(count), m_frame.end(), 0.0f);
    return analyzeLockedFrame(count, sampleRate, applySmoothing);
}

SpectrumFrame FFTSpectrumAnalyzer::analyze(std::span<const float> samples, double sampleRate, bool applySmoothing)
{
    const float* channels[] = {samples.data()};
    return analyze(channels, 1, samples.size(), sampleRate, applySmoothing);
}

// The caller holds the lock, has filled m_frame and passes a copyCount of at least 1, which the
// RMS divides by.
SpectrumFrame FFTSpectrumAnalyzer::analyzeLockedFrame(std::size_t copyCount, double sampleRate, bool applySmoothing)
{
    // Peak and RMS over the real samples only, not the zero padding.
    double sumOfSquares = 0;
    float peak = 0;
    for (std::size_t k = 0; k < copyCount; ++k) {
        sumOfSquares += static_cast<double>(m_frame[k]) * m_frame[k];
        peak = std::max(peak, std::abs(m_frame[k]));
    }
    const auto rms = static_cast<float>(std::sqrt(sumOfSquares / static_cast<double>(copyCount)));

    const std::span<float> input = m_transform->input();
    for (std::size_t k = 0; k < input.size(); ++k)
        input[k] = m_frame[k] * m_window[k];
    m_transform->execute();

    // One-sided amplitude: 2·|X_k| / N, so a full-scale sine under the window reads about 0.8165.
    const std::span<const std::complex<float>> bins = m_transform->output();
    const float amplitudeScale = 2.0f / static_cast<float>(m_fftSize);
    for (std::size_t k = 0; k < m_linearAmplitudes.size(); ++k)
        m_linearAmplitudes[k] = std::sqrt(bins[k].real() * bins[k].real() + bins[k].imag() * bins[k].imag()) * amplitudeScale;

    updateBandLayout(sampleRate);
    for (int band = 0; band < bandCount; ++band) {
        const auto [start, end] = m_binRanges[band];
        float largest = 0;
        for (int bin = start; bin <= end; ++bin)
            largest = std::max(largest, m_linearAmplitudes[bin]);
        m_rawBands[band] = decibelLevel(largest);
    }

    SpectrumFrame frame;
    if (applySmoothing) {
        // Unsmoothed calls skip this, so they do not disturb the levels a smoothed sequence builds
        // on.
        for (int band = 0; band < bandCount; ++band)
            m_smoothedBands[band] = smoothedLevel(m_rawBands[band], m_smoothedBands[band]);
        frame.bands = m_smoothedBands;
    } else {
        frame.bands = m_rawBands;
    }
    frame.peakLevel = std::min(peak, 1.0f);
    frame.rmsLevel = std::min(rms, 1.0f);
    return frame;
}

void FFTSpectrumAnalyzer::updateBandLayout(double sampleRate)
{
    // The comparison is with the rate the layout was built for, not the last one seen, so small
    // changes cannot add up unnoticed: after 44100, 44100.4 keeps the layout and 44100.6 rebuilds
    // it.
    if (m_hasLayout && std::abs(m_layoutSampleRate - sampleRate) <= layoutRateTolerance)
        return;
    m_layoutSampleRate = sampleRate;
    m_binRanges = buildBinRanges(sampleRate, m_fftSize);
    m_hasLayout = true;
}

void FFTSpectrumAnalyzer::reset()
{
    // The band layout stays, as it depends only on rate and size.
    const std::lock_guard lock(m_lock);
    m_smoothedBands.fill(0);
}

FFTSpectrumAnalyzer::BinRanges FFTSpectrumAnalyzer::binRanges(double sampleRate) const
{
    // Computed afresh from the constructor's size, so it needs no lock and leaves the cached
    // layout alone.
    return buildBinRanges(sampleRate, m_fftSize);
}

double FFTSpectrumAnalyzer::layoutSampleRate() const
{
    const std::lock_guard lock(m_lock);
    return m_layoutSampleRate;
}

double FFTSpectrumAnalyzer::bandCenterFrequency(int index, double sampleRate)
{
    // The centre is the geometric mean of the band's edges: 110 Hz for edges at 100 and 121 Hz.
    return bandEdgeFrequency(logSpan(topFrequency(sampleRate)), std::clamp(index, 0, bandCount - 1) + 0.5);
}

int FFTSpectrumAnalyzer::bandIndex(double frequencyHz, double sampleRate)
{
    const double top = topFrequency(sampleRate);
    double frequency;
    // Limiting the frequency before the logarithm keeps zero and negative requests out of it.
    if (top < maxFrequencyHz)
        frequency = frequencyHz <= minFrequencyHz ? std::min(top, minFrequencyHz) : std::min(top, frequencyHz);
    else
        frequency = std::clamp(frequencyHz, minFrequencyHz, maxFrequencyHz);
    const double position = (std::log10(frequency) - std::log10(minFrequencyHz)) / logSpan(top) * bandCount;
    if (!(position > 0)) // also NaN
        return 0;
    // The top frequency itself lands on position bandCount, one past the end, and belongs to the
    // last band.
    return static_cast<int>(std::min(std::floor(position), static_cast<double>(bandCount - 1)));
}
