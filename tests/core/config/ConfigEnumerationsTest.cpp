/*
 * Pins the fixed tables behind three settings types: raw names, display names, symbols, successors
 * and equalizer gains. Each test lists the expected values once and runs the same checks over
 * every row, including the way from a raw name back to its value. For the styles and presets the
 * rows must stand in the order of allCases(), so a new, removed or moved case needs the same edit
 * here.
 */
#include "core/config/EQPreset.h"
#include "core/config/RepeatMode.h"
#include "core/config/SpectrumVisualizerStyle.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace {

TEST(RepeatMode, cyclesAndNamesItsSymbol)
{
    // The cycle is off, all, one and back to off. off and all share a symbol, so the symbol alone
    // does not tell whether repeating is on.
    const struct {
        RepeatMode mode;
        const char* raw;
        RepeatMode next;
        const char* symbol;
    } cases[] = {
        {RepeatMode::off, "off", RepeatMode::all, "repeat"},
        {RepeatMode::all, "all", RepeatMode::one, "repeat"},
        {RepeatMode::one, "one", RepeatMode::off, "repeat.1"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.mode.rawValue().toStdString(), c.raw);
        // fromRawValue() returns an optional. Comparing it directly with the value makes an
        // unknown name a plain mismatch, with no need to unwrap it first.
        EXPECT_EQ(RepeatMode::fromRawValue(QString::fromLatin1(c.raw)), c.mode);
        EXPECT_EQ(c.mode.next(), c.next);
        EXPECT_EQ(c.mode.symbolName().toStdString(), c.symbol);
    }
    // An unknown name must give no value instead of falling back to a default mode.
    EXPECT_FALSE(RepeatMode::fromRawValue(QStringLiteral("shuffle")).has_value());
}

TEST(SpectrumVisualizerStyle, cyclesThroughSixStylesWithNames)
{
    const struct {
        SpectrumVisualizerStyle style;
        const char* raw;
        const char* symbol;
        // The names are QStrings because some Turkish letters, such as the ğ in "Aurora Eğrisi",
        // do not exist in Latin-1, which the raw names are read as.
        QString english;
        QString turkish;
    } cases[] = {
        {SpectrumVisualizerStyle::neonBars, "neonBars", "chart.bar.fill", QStringLiteral("Neon Equalizer"),
         QStringLiteral("Neon Ekolayzer")},
        {SpectrumVisualizerStyle::mirroredWave, "mirroredWave", "waveform", QStringLiteral("Mirrored Pulse"),
         QStringLiteral("Aynalı Dalga")},
        {SpectrumVisualizerStyle::retroLED, "retroLED", "square.grid.3x3.fill", QStringLiteral("Retro LED VU"),
         QStringLiteral("Retro LED VU")},
        {SpectrumVisualizerStyle::auroraCurve, "auroraCurve", "waveform.path.ecg", QStringLiteral("Aurora Wave"),
         QStringLiteral("Aurora Eğrisi")},
        {SpectrumVisualizerStyle::dotMatrix, "dotMatrix", "circle.grid.3x3.fill", QStringLiteral("Dot Matrix"),
         QStringLiteral("Nokta Matris")},
        {SpectrumVisualizerStyle::bassHorizon, "bassHorizon", "water.waves", QStringLiteral("Bass Horizon"),
         QStringLiteral("Bas Ufku")},
    };
    // Must stop the test on failure: the loop indexes allCases() by row, and a table longer than
    // that list would read past its end.
    ASSERT_EQ(std::size(cases), SpectrumVisualizerStyle::allCases().size());
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const auto& c = cases[i];
        // Checks the position as well as the content, so two swapped cases fail even though both
        // still exist.
        EXPECT_EQ(SpectrumVisualizerStyle::allCases()[i], c.style);
        EXPECT_EQ(c.style.rawValue().toStdString(), c.raw);
        EXPECT_EQ(SpectrumVisualizerStyle::fromRawValue(QString::fromLatin1(c.raw)), c.style);
        EXPECT_EQ(c.style.symbolName().toStdString(), c.symbol);
        EXPECT_EQ(c.style.localizedName(ZorvLanguage::en), c.english);
        EXPECT_EQ(c.style.localizedName(ZorvLanguage::tr), c.turkish);
        // The remainder closes the cycle: after the last row, i = 5, (5 + 1) % 6 is 0 and the next
        // style is neonBars.
        EXPECT_EQ(c.style.next(), cases[(i + 1) % std::size(cases)].style);
    }
}

TEST(EQPreset, presetTableAndSharedBands)
{
    const struct {
        EQPreset preset;
        const char* raw;
        QString english;
        QString turkish;
        // One gain per band, in the order of the band frequencies checked below. flat and custom
        // both have the value-initialised gains, so these two presets cannot be told apart by
        // their gains.
        EQPreset::Gains gains;
    } cases[] = {
        {EQPreset::flat, "flat", QStringLiteral("Flat"), QStringLiteral("Düz (Flat)"), {}},
        {EQPreset::audiophileWarm, "audiophileWarm", QStringLiteral("Audiophile Warm"), QStringLiteral("Odyofil Sıcak"),
         {2.5f, 2.0f, 1.5f, 0.8f, 0, -0.5f, 0.5f, 1.2f, 1.5f, 1.0f}},
        {EQPreset::bassBoost, "bassBoost", QStringLiteral("Bass Boost"), QStringLiteral("Bas Güçlendirici"),
         {6.0f, 5.2f, 3.8f, 1.8f, 0, 0, 0.5f, 1.0f, 1.2f, 0.8f}},
        {EQPreset::vocalClarity, "vocalClarity", QStringLiteral("Vocal Clarity"), QStringLiteral("Vokal Netliği"),
         {-1.5f, -1.0f, 0, 1.0f, 2.5f, 3.5f, 3.8f, 2.5f, 1.0f, 0}},
        {EQPreset::studioMonitor, "studioMonitor", QStringLiteral("Studio Monitor"), QStringLiteral("Stüdyo Monitör"),
         {0.5f, 0.2f, 0, -0.4f, 0, 0.2f, 0.6f, 0.8f, 0.6f, 0.4f}},
        {EQPreset::classical, "classical", QStringLiteral("Classical"), QStringLiteral("Klasik"),
         {1.5f, 1.0f, 0, 0, -0.5f, 0, 1.2f, 2.0f, 2.5f, 2.0f}},
        {EQPreset::electronic, "electronic", QStringLiteral("Electronic"), QStringLiteral("Elektronik"),
         {5.0f, 4.2f, 2.0f, -0.5f, -1.0f, 0.5f, 2.0f, 3.2f, 4.0f, 3.5f}},
        {EQPreset::custom, "custom", QStringLiteral("Custom"), QStringLiteral("Özel"), {}},
    };
    // Guards the indexing of allCases() below, as in the test of the styles.
    ASSERT_EQ(std::size(cases), EQPreset::allCases().size());
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const auto& c = cases[i];
        EXPECT_EQ(EQPreset::allCases()[i], c.preset);
        EXPECT_EQ(c.preset.rawValue().toStdString(), c.raw);
        EXPECT_EQ(EQPreset::fromRawValue(QString::fromLatin1(c.raw)), c.preset);
        EXPECT_EQ(c.preset.localizedName(ZorvLanguage::en), c.english);
        EXPECT_EQ(c.preset.localizedName(ZorvLanguage::tr), c.turkish);
        // Compared without a tolerance, so even a small adjustment to a preset must be repeated in
        // the table above. The raw name is added to the message because the gains alone do not
        // show which preset failed.
        EXPECT_EQ(c.preset.gainsDB(), c.gains) << c.raw;
    }
    // Frequencies and labels belong together by position: 1000 goes with "1K" and 16000 with
    // "16K". A band added to one list needs its entry in the other, and a gain in each preset.
    const std::array<float, 10> frequencies = {32, 64, 125, 250, 500, 1000, 2000, 4000, 8000, 16000};
    EXPECT_EQ(EQPreset::bandFrequencies(), frequencies);
    // bandLabels() is called twice, so both calls must refer to the same container for the two
    // iterators to form a range. Joining the labels lets one comparison check their number, order
    // and text.
    QStringList labels(EQPreset::bandLabels().begin(), EQPreset::bandLabels().end());
    EXPECT_EQ(labels.join(u','), QStringLiteral("32,64,125,250,500,1K,2K,4K,8K,16K"));
}

} // namespace
