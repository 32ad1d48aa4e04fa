/*
 * Tables of cases drive the pure choices behind opening an ALSA device: which sample format and
 * which rate to use, given what the source has and what the device takes. Both functions return an
 * optional that is empty when the device takes nothing, so no sound hardware is needed here. A
 * last test pins the ALSA names of the formats.
 */
#include "core/audio/output/alsa/AlsaFormatChoice.h"

#include <gtest/gtest.h>

namespace {

using F = AudioSampleFormat;

struct FormatCase {
    const char* what;
    F source;
    // The order carries no preference: one row lists signed24in32 ahead of signed24 and still
    // expects the packed format.
    std::vector<F> taken;
    std::optional<F> chosen;
};

// A format that holds all bits wins over a deeper one. If none does, the deepest loses the least,
// so a 32-bit source on a device with 16 and 24 bits gets 24.
const FormatCase formatCases[] = {
    {"16 bits as they are", F::signed16, {F::signed16, F::signed24, F::signed32}, F::signed16},
    {"16 bits padded into packed 24", F::signed16, {F::signed24, F::signed32}, F::signed24},
    {"16 bits padded into 24 of 32", F::signed16, {F::signed24in32, F::signed32}, F::signed24in32},
    {"24 bits never into 16", F::signed24, {F::signed16, F::signed32}, F::signed32},
    {"24 bits packed first", F::signed24, {F::signed24in32, F::signed24, F::signed32}, F::signed24},
    {"24 bits in 24 of 32", F::signed24, {F::signed16, F::signed24in32}, F::signed24in32},
    {"32 bits need 32", F::signed32, {F::signed16, F::signed24, F::signed32}, F::signed32},
    {"32 bits on a 24-bit device: the deepest taken", F::signed32, {F::signed16, F::signed24}, F::signed24},
    {"24 bits on a 16-bit device: the deepest taken", F::signed24, {F::signed16}, F::signed16},
    {"lossy sources take the deepest", F::float32, {F::signed16, F::signed24, F::signed32}, F::signed32},
    {"nothing taken", F::signed16, {}, std::nullopt},
};

struct RateCase {
    const char* what;
    double fileRate;
    std::vector<double> taken;
    std::optional<double> chosen;
};

// For 44100.2 the listed 44100 is only 0.2 Hz away and counts as a match, yet the result is the
// file's own 44100.2 and not the listed rate. With no rate at or above the file's, 192000 falls
// back to 48000, the nearest below.
const RateCase rateCases[] = {
    {"the file's rate", 96000, {44100, 48000, 96000}, 96000},
    {"the lowest rate above it", 44100, {48000, 96000}, 48000},
    {"the highest below when none is above", 192000, {44100, 48000}, 48000},
    {"a rate within half a hertz is the same", 44100.2, {44100, 48000}, 44100.2},
    {"nothing taken", 44100, {}, std::nullopt},
};

} // namespace

TEST(AlsaFormatChoiceTest, choosesTheSmallestFormatThatCarriesEveryBit)
{
    for (const FormatCase& c : formatCases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(AlsaFormatChoice::formatFor(c.source, c.taken), c.chosen);
    }
}

TEST(AlsaFormatChoiceTest, choosesTheFilesRateOrTheNearestAbove)
{
    for (const RateCase& c : rateCases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(AlsaFormatChoice::rateFor(c.fileRate, c.taken), c.chosen);
    }
}

// The two 24-bit names are easy to swap: S24_3LE is packed into three bytes, while S24_LE keeps
// the sample in four.
TEST(AlsaFormatChoiceTest, namesFormatsAsAlsaDoes)
{
    EXPECT_EQ(AlsaFormatChoice::alsaName(F::signed16), QStringLiteral("S16_LE"));
    EXPECT_EQ(AlsaFormatChoice::alsaName(F::signed24), QStringLiteral("S24_3LE"));
    EXPECT_EQ(AlsaFormatChoice::alsaName(F::signed24in32), QStringLiteral("S24_LE"));
    EXPECT_EQ(AlsaFormatChoice::alsaName(F::signed32), QStringLiteral("S32_LE"));
}
