/*
 * Checks the equaliser settings value: ten band gains in dB, a preamp gain, an on/off flag and a
 * preset. The four-argument constructor brings its input into shape at once, while stored() keeps
 * what it is given until a later edit. The edits, setBand and apply, are then checked for what
 * they change and for what they must leave alone.
 */
#include "core/config/EQConfiguration.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

using Bands = std::vector<float>;

TEST(EQConfiguration, defaultIsDisabledAndFlat)
{
    const EQConfiguration eq;
    EXPECT_FALSE(eq.isEnabled);
    EXPECT_EQ(eq.preset, EQPreset::flat);
    EXPECT_EQ(eq.bandsDB, Bands(10, 0.0f));
    EXPECT_EQ(eq.preampDB, 0);
}

TEST(EQConfiguration, constructorNormalisesBandsAndClampsPreamp)
{
    const struct {
        const char* what;
        Bands given;
        float preamp;
        Bands bands;
        float storedPreamp;
    } cases[] = {
        {"thirteen bands keep the first ten", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13}, 0,
         {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, 0},
        {"four bands are padded", {1, -2, 3, -4}, 0, {1, -2, 3, -4, 0, 0, 0, 0, 0, 0}, 0},
        {"no bands", {}, 0, Bands(10, 0.0f), 0},
        {"gains are clamped", {20, -20, 12, -12, 11.5f}, -20, {12, -12, 12, -12, 11.5f, 0, 0, 0, 0, 0}, -12},
        {"preamp above range", Bands(10, 0.0f), 30, Bands(10, 0.0f), 12},
        {"NaN counts as 0 dB", {std::numeric_limits<float>::quiet_NaN()}, std::numeric_limits<float>::quiet_NaN(),
         Bands(10, 0.0f), 0},
    };
    // The rows hold different bands but share the preset classical, so the constructor must take
    // the preset as given and not work it out from the gains.
    for (const auto& c : cases) {
        const EQConfiguration eq(true, EQPreset::classical, c.given, c.preamp);
        // NaN is unequal even to itself, so a NaN that reached the stored bands or preamp would
        // fail these comparisons.
        EXPECT_EQ(eq.bandsDB, c.bands) << c.what;
        EXPECT_EQ(eq.preampDB, c.storedPreamp) << c.what;
        EXPECT_TRUE(eq.isEnabled);
        EXPECT_EQ(eq.preset, EQPreset::classical);
    }
}

TEST(EQConfiguration, storedValuesAreKeptUntilChanged)
{
    EQConfiguration eq = EQConfiguration::stored(false, EQPreset::flat, {30, -30, 1}, 40);
    EXPECT_EQ(eq.bandsDB, (Bands{30, -30, 1}));
    EXPECT_EQ(eq.preampDB, 40);

    // The edit reshapes the whole list and not just band 2: 30 and -30 become 12 and -12, band 2
    // becomes 5, and seven zeros fill the list up to ten.
    eq.setBand(2, 5);
    EXPECT_EQ(eq.bandsDB, (Bands{12, -12, 5, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(eq.preset, EQPreset::custom);
    EXPECT_EQ(eq.preampDB, 40) << "setBand leaves the pre-amplification alone";
}

TEST(EQConfiguration, setBandClampsAndMarksCustom)
{
    EQConfiguration eq;
    eq.setBand(3, 20);
    EXPECT_EQ(eq.bandsDB[3], 12);
    EXPECT_EQ(eq.preset, EQPreset::custom);

    // Valid indices run from 0 to 9. Outside them nothing may change, the preset included, so the
    // object still equals a default one.
    for (int outside : {10, -1, 100}) {
        EQConfiguration untouched;
        untouched.setBand(outside, 5);
        EXPECT_EQ(untouched, EQConfiguration()) << outside;
    }
}

TEST(EQConfiguration, applyReplacesBandsExceptForCustom)
{
    EQConfiguration eq(true, EQPreset::flat, {}, -3);
    eq.apply(EQPreset::bassBoost);
    const Bands bass(EQPreset(EQPreset::bassBoost).gainsDB().begin(), EQPreset(EQPreset::bassBoost).gainsDB().end());
    EXPECT_EQ(eq.bandsDB, bass);
    EXPECT_EQ(eq.preset, EQPreset::bassBoost);

    // custom brings no gains of its own: the label changes and the bass boost bands stay, whereas
    // flat below does write ten zeros.
    eq.apply(EQPreset::custom);
    EXPECT_EQ(eq.bandsDB, bass);
    EXPECT_EQ(eq.preset, EQPreset::custom);
    EXPECT_TRUE(eq.isEnabled);
    EXPECT_EQ(eq.preampDB, -3);

    eq.apply(EQPreset::flat);
    EXPECT_EQ(eq.bandsDB, Bands(10, 0.0f));
}

} // namespace
