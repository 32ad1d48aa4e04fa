#include "core/analysis/HannWindow.h"

#include <cmath>
#include <numbers>

HannWindow::HannWindow(int size)
    : m_weights(static_cast<std::size_t>(size))
{
    double sum = 0;
    for (int k = 0; k < size; ++k) {
        m_weights[k] = static_cast<float>(0.5 - 0.5 * std::cos(2 * std::numbers::pi * k / size));
        sum += m_weights[k];
    }
    // A full-scale sine of amplitude 1 shows |X| = sum(window) / 2 in its bin.
    m_fullScalePower = sum * sum / 4;
}

void HannWindow::apply(std::span<const float> samples, std::span<float> output) const
{
    for (std::size_t k = 0; k < m_weights.size(); ++k)
        output[k] = samples[k] * m_weights[k];
}

double HannWindow::roundingFloorDb(int bits) const
{
    // Rounding noise of step q has power q²/12; a Hann frame turns it into q²/(2N) per bin on this scale.
    const double step = std::ldexp(1.0, 1 - bits);
    return 20 * std::log10(step) - 10 * std::log10(2.0 * size());
}
