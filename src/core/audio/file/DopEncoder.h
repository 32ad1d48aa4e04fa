#pragma once

#include <cstddef>
#include <cstdint>

// DSD over PCM: packs one-bit audio into 24-bit PCM words that a DoP-capable DAC recognises and
// plays as DSD. Each word carries a marker in its top byte (0x05 and 0xFA, alternating from frame to
// frame, the same in every channel of a frame) and 16 DSD bits below it, the earlier byte in the
// middle, each byte's first bit in its most significant place. So DSD64 (2.8224 MHz) travels at
// 176.4 kHz and DSD128 at 352.8 kHz. Stateful only in which marker comes next; one thread.
class DopEncoder {
public:
    static constexpr std::uint8_t firstMarker = 0x05;
    static constexpr std::uint8_t secondMarker = 0xFA;
    // One DoP frame carries 16 DSD bits of each channel.
    static constexpr int dsdBitsPerFrame = 16;
    // DSD silence: the idle pattern a DAC expects between tracks, rather than a run of zeros.
    static constexpr std::uint8_t dsdSilence = 0x69;

    // The PCM rate that carries DSD of `dsdRate` bits per second per channel.
    static constexpr double pcmRateFor(double dsdRate) { return dsdRate / dsdBitsPerFrame; }

    // `pairs` holds, for each of `frameCount` frames and each of `channelCount` channels, two DSD bytes
    // (earlier first, most significant bit first); `words` receives frameCount × channelCount signed
    // 24-bit words, interleaved.
    void encode(const std::uint8_t* pairs, std::size_t frameCount, int channelCount, std::int32_t* words) noexcept;
    // Frames of DSD silence, markers continuing.
    void encodeSilence(std::size_t frameCount, int channelCount, std::int32_t* words) noexcept;

private:
    std::uint8_t nextMarker() noexcept;

    bool m_secondNext = false;
};
