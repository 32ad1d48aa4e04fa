#include "core/analysis/EffectiveBitDepthMeter.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace {

// A float's mantissa holds 24 bits: deeper integers do not survive the decoder's conversion exactly.
constexpr int exactFloatBits = 24;

} // namespace

EffectiveBitDepthMeter::EffectiveBitDepthMeter(int storedBits)
    : m_storedBits(std::max(storedBits, 1))
    , m_checkedBits(std::min(m_storedBits, exactFloatBits))
    , m_scale(std::ldexp(1.0f, m_checkedBits - 1))
{
}

void EffectiveBitDepthMeter::add(std::span<const float> samples)
{
    std::uint32_t used = 0;
    std::int64_t nonZero = 0;
    bool fractional = false;
    for (const float sample : samples) {
        const float scaled = sample * m_scale;
        // Out of range or not whole: more bits than the checked depth.
        if (!(std::fabs(scaled) < 2147483648.0f)) {
            fractional = true;
            continue;
        }
        const auto whole = static_cast<std::int32_t>(scaled);
        fractional |= static_cast<float>(whole) != scaled;
        used |= static_cast<std::uint32_t>(whole);
        nonZero += whole != 0;
    }
    m_usedBits |= used;
    m_nonZeroSamples += nonZero;
    m_deeperThanChecked |= fractional;
}

std::optional<int> EffectiveBitDepthMeter::effectiveBitDepth() const
{
    if (m_deeperThanChecked)
        return m_storedBits;
    if (m_usedBits == 0)
        return std::nullopt;
    return m_checkedBits - std::countr_zero(m_usedBits);
}
