/*
 * Cuts samples into windowed frames that overlap by half, keeps each frame's mean power in bands
 * above 12 kHz, then counts the cells that jump far above their own band's median. The constructor
 * fixes the band layout, add() appends one row per frame, and flareShare() reads all rows gathered
 * so far without changing them.
 */
#include "core/analysis/UpperBandSpectrogram.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace {

// Frames of 1024 samples at 44.1 and 48 kHz, 2048 at 88.2 and 96 kHz: about the length of a lossy
// encoder's own frames, so that one coded or skipped frame shows as one cell.
constexpr double framesPerSecond = 40;
constexpr double targetBandHz = 375;
constexpr double highestShareOfNyquist = 0.98; // the last bins hold the anti-alias filter's edge

int frameLength(double sampleRate)
{
    // 96 kHz gives 2400, rounded down to 2048. The lower limit of 8000 keeps a frame at 128
    // samples or more, even for a rate of zero.
    return static_cast<int>(std::bit_floor(static_cast<unsigned>(std::max(sampleRate, 8000.0) / framesPerSecond)));
}

} // namespace

UpperBandSpectrogram::UpperBandSpectrogram(double sampleRate)
    : m_sampleRate(sampleRate)
    , m_fft(frameLength(sampleRate))
    , m_window(m_fft.size())
{
    const int size = m_fft.size();
    const double binHz = m_sampleRate / size;
    m_binsPerBand = std::max(1, static_cast<int>(std::lround(targetBandHz / binHz)));
    m_firstBin = static_cast<int>(std::ceil(lowestHz / binHz));
    // At 44.1 kHz a bin is 43.07 Hz wide, so a band takes 9 bins, the first bin is 279 and 233 / 9
    // leaves 25 whole bands. Rates up to 24 kHz leave none, which turns add() into a no-op.
    m_bandCount = std::max(0, (size / 2 - m_firstBin) / m_binsPerBand);
}

void UpperBandSpectrogram::add(std::span<const float> samples)
{
    if (m_bandCount == 0)
        return;
    const auto size = static_cast<std::size_t>(m_fft.size());
    std::span<float> input = m_fft.input();
    const double scale = 1.0 / (m_window.fullScalePower() * m_binsPerBand);
    // Framing restarts with each call: 2048 samples at a frame length of 1024 give three rows, and
    // nothing carries over to the next call.
    for (std::size_t start = 0; start + size <= samples.size(); start += size / 2) {
        m_window.apply(samples.subspan(start), input);
        m_fft.execute();
        const auto bins = m_fft.output();
        for (int band = 0; band < m_bandCount; ++band) {
            double sum = 0;
            for (int k = 0; k < m_binsPerBand; ++k)
                sum += std::norm(bins[m_firstBin + band * m_binsPerBand + k]);
            m_cells.push_back(static_cast<float>(sum * scale));
        }
    }
}

double UpperBandSpectrogram::flareShare(double fromHz, double floorDb) const
{
    const double binHz = m_sampleRate / m_fft.size();
    const int first = std::max(0, static_cast<int>(std::ceil((fromHz / binHz - m_firstBin) / m_binsPerBand)));
    const int end = std::min(m_bandCount, static_cast<int>((highestShareOfNyquist * m_sampleRate / 2 / binHz - m_firstBin) / m_binsPerBand));
    const std::size_t frames = frameCount();
    if (first >= end || frames == 0)
        return 0;
    const double floorPower = std::pow(10.0, floorDb / 10);
    const double rise = std::pow(10.0, flareRiseDb / 10);
    std::size_t flares = 0;
    std::vector<float> levels(frames);
    for (int band = first; band < end; ++band) {
        for (std::size_t frame = 0; frame < frames; ++frame)
            levels[frame] = m_cells[frame * m_bandCount + band];
        std::vector<float> sorted = levels;
        const auto middle = sorted.begin() + static_cast<std::ptrdiff_t>(frames / 2);
        std::nth_element(sorted.begin(), middle, sorted.end());
        // Without the floor, a band whose median is zero would have a threshold of zero and every
        // cell would count as a flare.
        const double threshold = rise * std::max<double>(*middle, floorPower);
        flares += static_cast<std::size_t>(std::count_if(levels.cbegin(), levels.cend(), [threshold](float level) { return level >= threshold; }));
    }
    return static_cast<double>(flares) / (static_cast<double>(frames) * (end - first));
}
