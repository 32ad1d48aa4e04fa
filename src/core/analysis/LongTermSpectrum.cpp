#include "core/analysis/LongTermSpectrum.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <numbers>

namespace {

// Bins of about 11.7 Hz: 4096 points at 44.1 and 48 kHz, 8192 at 88.2 and 96 kHz, 16384 at 192 kHz.
// Fine enough to place a cutoff within a few tens of hertz, coarse enough to average many frames.
constexpr double targetBinWidthHz = 11.7;

int frameLength(double sampleRate)
{
    const double wanted = std::max(sampleRate, 8000.0) / targetBinWidthHz;
    return static_cast<int>(std::bit_floor(static_cast<unsigned>(wanted * std::numbers::sqrt2)));
}

} // namespace

LongTermSpectrum::LongTermSpectrum(double sampleRate)
    : m_sampleRate(sampleRate)
    , m_fft(frameLength(sampleRate))
    , m_window(m_fft.size())
    , m_powerSum(static_cast<std::size_t>(m_fft.size() / 2 + 1), 0.0)
{
}

void LongTermSpectrum::add(std::span<const float> samples)
{
    const auto size = static_cast<std::size_t>(m_fft.size());
    const std::size_t hop = size / 2;
    std::span<float> input = m_fft.input();
    for (std::size_t start = 0; start + size <= samples.size(); start += hop) {
        m_window.apply(samples.subspan(start), input);
        m_fft.execute();
        const auto bins = m_fft.output();
        for (std::size_t k = 0; k < bins.size(); ++k)
            m_powerSum[k] += std::norm(bins[k]);
        ++m_frames;
    }
}

std::vector<double> LongTermSpectrum::meanPower() const
{
    if (m_frames == 0)
        return {};
    std::vector<double> mean(m_powerSum.size());
    const double scale = 1.0 / (static_cast<double>(m_frames) * m_window.fullScalePower());
    std::transform(m_powerSum.cbegin(), m_powerSum.cend(), mean.begin(), [scale](double sum) { return sum * scale; });
    return mean;
}
