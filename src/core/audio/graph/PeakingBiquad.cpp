/*
 * Turns a centre, bandwidth, rate and gain into the five coefficients that process() applies to
 * each sample. setShape() keeps the cosine and alpha, which do not depend on the gain, so
 * setGainDB() redesigns without repeating the trigonometry. Both end in design(), which leaves the
 * per-channel state alone, so a gain change in mid-stream keeps the filter's history until reset()
 * drops it.
 */
#include "core/audio/graph/PeakingBiquad.h"

#include <cmath>
#include <numbers>

namespace {

// Far below the quietest 32-bit float sample, far above the subnormal doubles.
constexpr double negligibleState = 1e-30;

void flush(double& value) noexcept
{
    if (std::abs(value) < negligibleState)
        value = 0;
}

} // namespace

void PeakingBiquad::setShape(double centreHz, double bandwidthOctaves, double sampleRate) noexcept
{
    const double w0 = 2 * std::numbers::pi * centreHz / sampleRate;
    m_hasShape = w0 > 0 && w0 < std::numbers::pi && bandwidthOctaves > 0;
    if (m_hasShape) {
        const double sinW0 = std::sin(w0);
        m_cosW0 = std::cos(w0);
        // The bandwidth is pre-warped so that it holds in octaves after the bilinear transform.
        m_alpha = sinW0 * std::sinh(std::numbers::ln2 / 2 * bandwidthOctaves * w0 / sinW0);
    }
    design();
}

void PeakingBiquad::setGainDB(double gainDB) noexcept
{
    m_gainDB = gainDB;
    design();
}

void PeakingBiquad::design() noexcept
{
    if (!m_hasShape) {
        m_coefficients = {};
        return;
    }
    // Dividing by 40 gives the square root of the linear gain, because the gain at the centre is
    // amplitude squared: +6 dB gives about 1.41 here and about 2 at the centre.
    const double amplitude = std::pow(10.0, m_gainDB / 40);
    const double a0 = 1 + m_alpha / amplitude;
    m_coefficients.b0 = (1 + m_alpha * amplitude) / a0;
    m_coefficients.b1 = -2 * m_cosW0 / a0;
    m_coefficients.b2 = (1 - m_alpha * amplitude) / a0;
    m_coefficients.a1 = m_coefficients.b1;
    m_coefficients.a2 = (1 - m_alpha / amplitude) / a0;
}

void PeakingBiquad::reset() noexcept
{
    m_state.fill({});
}

void PeakingBiquad::flushDenormals() noexcept
{
    for (State& state : m_state) {
        flush(state.z1);
        flush(state.z2);
    }
}
