/*
 * Turns interleaved floats into little-endian sample bytes for an output stream. convertSamples()
 * picks the conversion once per block. The integer formats share one template that scales, rounds
 * and clamps each sample before storing its bytes, while float32 keeps the bit pattern except for
 * NaN.
 */
#include "core/audio/output/AudioSampleConverter.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>

namespace {

// Computed in double: float has 24 mantissa bits, so the largest 32-bit value (2^31 − 1) would round
// up to 2^31 and wrap.
template <int Bits>
std::int32_t toInteger(float sample) noexcept
{
    // The 64-bit one keeps the shift positive at 32 bits. For 16 bits the scale is 32768.
    constexpr double scale = static_cast<double>(std::int64_t { 1 } << (Bits - 1));
    constexpr double minimum = -scale;
    constexpr double maximum = scale - 1.0;
    // std::clamp would let NaN through, and casting that to an integer is undefined.
    if (std::isnan(sample))
        return 0;
    // At 16 bits, 0.5 becomes 16384, −1.0 fits exactly as −32768, and 1.0 reaches 32768 and is
    // clamped to 32767.
    return static_cast<std::int32_t>(std::clamp(std::nearbyint(static_cast<double>(sample) * scale), minimum, maximum));
}

template <int Bytes>
void storeLittleEndian(std::uint32_t value, unsigned char* destination) noexcept
{
    // Shifting instead of copying memory gives the same byte order on every host: 0x010203 is
    // stored as 03 02 01.
    for (int i = 0; i < Bytes; ++i)
        destination[i] = static_cast<unsigned char>(value >> (8 * i));
}

// `Bytes` may be wider than the sample: the value is then sign-extended into the upper bytes.
template <int Bits, int Bytes = Bits / 8>
void convertToInteger(const float* source, std::size_t sampleCount, unsigned char* destination) noexcept
{
    // The sample −1 fills three bytes with FF in packed 24-bit and four in signed24in32.
    constexpr int bytes = Bytes;
    for (std::size_t i = 0; i < sampleCount; ++i)
        storeLittleEndian<bytes>(static_cast<std::uint32_t>(toInteger<Bits>(source[i])), destination + i * bytes);
}

void convertToFloat(const float* source, std::size_t sampleCount, unsigned char* destination) noexcept
{
    for (std::size_t i = 0; i < sampleCount; ++i) {
        const float sample = std::isnan(source[i]) ? 0.0f : source[i];
        storeLittleEndian<4>(std::bit_cast<std::uint32_t>(sample), destination + i * 4);
    }
}

} // namespace

void convertSamples(const float* source, std::size_t sampleCount, AudioSampleFormat format, void* destination) noexcept
{
    auto* bytes = static_cast<unsigned char*>(destination);
    switch (format) {
    case AudioSampleFormat::float32: convertToFloat(source, sampleCount, bytes); return;
    case AudioSampleFormat::signed16: convertToInteger<16>(source, sampleCount, bytes); return;
    case AudioSampleFormat::signed24: convertToInteger<24>(source, sampleCount, bytes); return;
    case AudioSampleFormat::signed32: convertToInteger<32>(source, sampleCount, bytes); return;
    case AudioSampleFormat::signed24in32: convertToInteger<24, 4>(source, sampleCount, bytes); return;
    }
}
