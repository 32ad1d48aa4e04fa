/*
 * Packs DSD bytes, two per channel in each frame, into words topped by a marker that alternates
 * from frame to frame; both encoders advance the same marker state, so audio and silence can
 * follow each other across calls without breaking the alternation.
 */
#include "core/audio/file/DopEncoder.h"

namespace {

std::int32_t word(std::uint8_t marker, std::uint8_t earlier, std::uint8_t later) noexcept
{
    // Marker 0xFA with bytes 0x12 and 0x34 gives 0x00FA1234 here and 0xFFFA1234 once
    // sign-extended.
    const std::uint32_t bits = static_cast<std::uint32_t>(marker) << 16 | static_cast<std::uint32_t>(earlier) << 8 | later;
    // Sign-extended from 24 bits: 0xFA markers make negative samples.
    return static_cast<std::int32_t>(bits << 8) >> 8;
}

} // namespace

std::uint8_t DopEncoder::nextMarker() noexcept
{
    const std::uint8_t marker = m_secondNext ? secondMarker : firstMarker;
    m_secondNext = !m_secondNext;
    return marker;
}

void DopEncoder::encode(const std::uint8_t* pairs, std::size_t frameCount, int channelCount, std::int32_t* words) noexcept
{
    for (std::size_t frame = 0; frame < frameCount; ++frame) {
        // Taken once per frame, outside the channel loop, so that all channels of a frame carry
        // the same marker.
        const std::uint8_t marker = nextMarker();
        // Input is interleaved by channel, the earlier byte of each pair first.
        for (int channel = 0; channel < channelCount; ++channel, pairs += 2)
            *words++ = word(marker, pairs[0], pairs[1]);
    }
}

void DopEncoder::encodeSilence(std::size_t frameCount, int channelCount, std::int32_t* words) noexcept
{
    for (std::size_t frame = 0; frame < frameCount; ++frame) {
        const std::uint8_t marker = nextMarker();
        for (int channel = 0; channel < channelCount; ++channel)
            *words++ = word(marker, dsdSilence, dsdSilence);
    }
}
