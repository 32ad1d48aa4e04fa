/*
 * Float samples are run through convertSamples() and the bytes it writes are read back as
 * little-endian integers. Single values cover clamping, rounding, NaN and sign extension, and a
 * sweep over each 16-bit and 24-bit value shows that integers pass through float unchanged. Guard
 * bytes behind the output reveal writes past its end.
 */
#include "core/audio/output/AudioSampleConverter.h"

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

namespace {

constexpr unsigned char kGuardByte = 0xA5;

// Converts one sample and returns the bytes as a little-endian integer, checking that exactly
// bytesPerSample(format) bytes were written.
std::uint32_t convertOne(float sample, AudioSampleFormat format)
{
    // Twice the size of the widest sample, so at least four guard bytes remain behind each
    // conversion.
    std::array<unsigned char, 8> bytes;
    bytes.fill(kGuardByte);
    convertSamples(&sample, 1, format, bytes.data());
    const int width = bytesPerSample(format);
    for (int i = width; i < static_cast<int>(bytes.size()); ++i)
        EXPECT_EQ(bytes[i], kGuardByte) << "byte " << i << " written beyond the sample";
    std::uint32_t value = 0;
    for (int i = 0; i < width; ++i)
        value |= static_cast<std::uint32_t>(bytes[i]) << (8 * i);
    return value;
}

// Sign-extends narrow samples by flipping the sign bit and subtracting it: in 16 bits 0x8000
// becomes 0 and then -32768, while 0x7FFF becomes 0xFFFF and then 32767 again. A signed24in32
// sample counts as 32 bits here and is taken as it is, so its top byte must already have been
// sign-extended by the converter.
std::int32_t convertToInteger(float sample, AudioSampleFormat format)
{
    const std::uint32_t value = convertOne(sample, format);
    const int bits = bytesPerSample(format) * 8;
    const std::uint32_t signBit = 1u << (bits - 1);
    return bits == 32 ? static_cast<std::int32_t>(value) : static_cast<std::int32_t>((value ^ signBit) - signBit);
}

struct IntegerCase {
    const char* what;
    float sample;
    AudioSampleFormat format;
    std::int32_t expected;
};

const float notANumber = std::numeric_limits<float>::quiet_NaN();
const float infinity = std::numeric_limits<float>::infinity();
// One step of a 16-bit sample, which lets the rounding cases be written in steps: 100.25 of them
// must give 100, and 100.75 must give 101.
constexpr float lsb16 = 1.0f / 32768;

// Full scale is 2^(bits-1), so +1.0 in 16 bits would be 32768, one more than fits, and has to
// become 32767, whereas -1.0 fits exactly. In the last row the largest float below 1.0 is 1 -
// 2^-24; times 2^31 that is 2^31 - 128 = 2147483520, which shows that it is not simply clamped to
// the maximum.
const IntegerCase integerCases[] = {
    { "silence", 0.0f, AudioSampleFormat::signed16, 0 },
    { "negative zero", -0.0f, AudioSampleFormat::signed16, 0 },
    { "+1.0 is the largest value, not a wrap", 1.0f, AudioSampleFormat::signed16, 32767 },
    { "-1.0 is the smallest value", -1.0f, AudioSampleFormat::signed16, -32768 },
    { "just over +1.0 clamps", 1.0001f, AudioSampleFormat::signed16, 32767 },
    { "just under -1.0 clamps", -1.0001f, AudioSampleFormat::signed16, -32768 },
    { "far over range clamps", 8.0f, AudioSampleFormat::signed16, 32767 },
    { "+infinity clamps", infinity, AudioSampleFormat::signed16, 32767 },
    { "-infinity clamps", -infinity, AudioSampleFormat::signed16, -32768 },
    { "NaN is silence", notANumber, AudioSampleFormat::signed16, 0 },
    { "rounds down below half a step", 100.25f * lsb16, AudioSampleFormat::signed16, 100 },
    { "rounds up above half a step", 100.75f * lsb16, AudioSampleFormat::signed16, 101 },
    { "rounds negative values to nearest", -100.75f * lsb16, AudioSampleFormat::signed16, -101 },
    { "half", 0.5f, AudioSampleFormat::signed16, 16384 },
    { "+1.0 in 24 bits", 1.0f, AudioSampleFormat::signed24, 8388607 },
    { "-1.0 in 24 bits", -1.0f, AudioSampleFormat::signed24, -8388608 },
    { "over range in 24 bits", 1.5f, AudioSampleFormat::signed24, 8388607 },
    { "NaN in 24 bits", notANumber, AudioSampleFormat::signed24, 0 },
    { "-half in 24 bits", -0.5f, AudioSampleFormat::signed24, -4194304 },
    { "+1.0 in 24 of 32 bits", 1.0f, AudioSampleFormat::signed24in32, 8388607 },
    { "-1.0 in 24 of 32 bits is sign-extended", -1.0f, AudioSampleFormat::signed24in32, -8388608 },
    { "over range in 24 of 32 bits", -1.5f, AudioSampleFormat::signed24in32, -8388608 },
    { "NaN in 24 of 32 bits", notANumber, AudioSampleFormat::signed24in32, 0 },
    { "+1.0 in 32 bits", 1.0f, AudioSampleFormat::signed32, 2147483647 },
    { "-1.0 in 32 bits", -1.0f, AudioSampleFormat::signed32, std::numeric_limits<std::int32_t>::min() },
    { "over range in 32 bits", 1.0001f, AudioSampleFormat::signed32, 2147483647 },
    { "NaN in 32 bits", notANumber, AudioSampleFormat::signed32, 0 },
    { "the smallest 32-bit step", std::ldexp(1.0f, -31), AudioSampleFormat::signed32, 1 },
    { "the largest float below 1.0 keeps its precision in 32 bits", std::nextafter(1.0f, 0.0f),
      AudioSampleFormat::signed32, 2147483520 },
};

} // namespace

TEST(AudioSampleConverterTest, convertsEachCaseToTheExpectedInteger)
{
    for (const IntegerCase& c : integerCases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(convertToInteger(c.sample, c.format), c.expected);
    }
}

TEST(AudioSampleConverterTest, floatPassesThroughExceptNaN)
{
    // Comparing bit patterns makes the match exact. Values outside ±1.0 must not be clamped here,
    // and the smallest positive float must not be flushed to zero.
    for (const float sample : { 0.25f, -1.0f, 1.5f, -infinity, std::nextafter(0.0f, 1.0f) })
        EXPECT_EQ(convertOne(sample, AudioSampleFormat::float32), std::bit_cast<std::uint32_t>(sample)) << sample;
    // NaN has to come out as positive zero, whose bits are all clear.
    EXPECT_EQ(convertOne(notANumber, AudioSampleFormat::float32), std::bit_cast<std::uint32_t>(0.0f));
}

// Every 16-bit sample survives the trip through float into each integer format; every 24-bit sample
// into 24 and 32 bits (packed or in four bytes).
TEST(AudioSampleConverterTest, integerSamplesSurviveTheTripThroughFloatExactly)
{
    struct Depth {
        int bits;
        AudioSampleFormat format;
        int shift; // where the source's bits land in the output
    };
    // The shift is the width of the value field less the source depth: 16 bits into 24 move by 8,
    // into 32 by 16. For signed24in32 the field is 24 bits wide although the sample takes four
    // bytes.
    const Depth depths[] = { { 16, AudioSampleFormat::signed16, 0 },
                               { 16, AudioSampleFormat::signed24, 8 },
                               { 16, AudioSampleFormat::signed32, 16 },
                               { 24, AudioSampleFormat::signed24, 0 },
                               { 24, AudioSampleFormat::signed32, 8 },
                               { 16, AudioSampleFormat::signed24in32, 8 },
                               { 24, AudioSampleFormat::signed24in32, 0 } };
    for (const Depth& depth : depths) {
        SCOPED_TRACE(testing::Message() << depth.bits << " bits into " << sampleFormatName(depth.format).toStdString());
        // For 16 bits the sweep runs from -32768 to 32767; for 24 bits it covers 16,777,216
        // values.
        const std::int32_t lowest = -(1 << (depth.bits - 1));
        const std::int32_t highest = (1 << (depth.bits - 1)) - 1;
        std::vector<float> samples;
        samples.reserve(static_cast<std::size_t>(highest - lowest) + 1);
        // A float has 24 significant bits, so each of these integers is exact, and dividing by a
        // power of two changes only the exponent. A mismatch therefore comes from the conversion,
        // not from preparing the input.
        for (std::int32_t k = lowest; k <= highest; ++k)
            samples.push_back(std::ldexp(static_cast<float>(k), -(depth.bits - 1)));
        const int width = bytesPerSample(depth.format);
        // The one extra byte is the guard that must still be intact after the whole run is
        // converted.
        std::vector<unsigned char> bytes(samples.size() * width + 1, kGuardByte);
        convertSamples(samples.data(), samples.size(), depth.format, bytes.data());
        EXPECT_EQ(bytes.back(), kGuardByte) << "written beyond the buffer";
        std::size_t mismatches = 0;
        for (std::size_t i = 0; i < samples.size(); ++i) {
            std::uint32_t value = 0;
            for (int b = 0; b < width; ++b)
                value |= static_cast<std::uint32_t>(bytes[i * width + b]) << (8 * b);
            // The samples were added in ascending order, so the index gives back the integer each
            // one came from.
            const std::int32_t source = lowest + static_cast<std::int32_t>(i);
            // Multiplying avoids shifting a negative number. For -1 and a shift of 8 this gives
            // 0xFFFFFF00, which the mask cuts to 0xFFFF00 for a three-byte format. The extreme,
            // -32768 * 65536, is exactly the lowest 32-bit value and does not overflow.
            const auto expected = static_cast<std::uint32_t>(source * (1 << depth.shift));
            // Four bytes get their mask written out because shifting a 32-bit value by 32 is
            // undefined.
            const std::uint32_t mask = width == 4 ? 0xFFFFFFFFu : (1u << (8 * width)) - 1;
            // Only five failures are printed, as a broken conversion could otherwise report
            // millions; the total is still checked below.
            if (value != (expected & mask) && mismatches++ < 5)
                ADD_FAILURE() << "sample " << source << " became " << value;
        }
        EXPECT_EQ(mismatches, 0u);
    }
}
