#pragma once

#include <cstdint>
#include <optional>
#include <span>

// Finds the smallest integer depth that carries every sample of a file exactly: a 24-bit file whose low
// eight bits are always zero is 16-bit inside. Samples arrive as float scaled by 2^(bits−1), which holds
// up to 24 bits exactly; deeper sources are judged at 24 bits, and one sample that is not whole at that
// depth makes the stored depth the answer. Zero samples (digital silence) say nothing and are skipped.
class EffectiveBitDepthMeter {
public:
    // `storedBits`: the depth the file stores, 1…64.
    explicit EffectiveBitDepthMeter(int storedBits);

    void add(std::span<const float> samples);

    // Absent while no sample other than zero was seen.
    std::optional<int> effectiveBitDepth() const;
    std::int64_t nonZeroSampleCount() const { return m_nonZeroSamples; }

private:
    int m_storedBits;
    int m_checkedBits;
    float m_scale;
    std::uint32_t m_usedBits = 0;
    bool m_deeperThanChecked = false;
    std::int64_t m_nonZeroSamples = 0;
};
