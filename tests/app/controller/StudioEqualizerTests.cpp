// The equaliser and the visualizer style on their own: what reaches the engine's sink, what the device
// studio's lists and the popover's switch show, and when the settings are saved.
#include "app/controller/PlaybackSpectrumState.h"
#include "app/controller/StudioEqualizer.h"
#include "app/controller/StudioLanguage.h"
#include "app/controller/StudioSettings.h"
#include "app/controller/StudioToasts.h"
#include "app/fixtures/ManualTaskClock.h"
#include "core/library/MusicLibraryStore.h"

#include "support/TemporaryHome.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <vector>

namespace {

// The equaliser over settings in a temporary home, with every setting the engine would get recorded.
class StudioEqualizerTest : public testing::Test {
protected:
    // The language is held for the whole process, so a test that chose Turkish would otherwise
    // pass it on to the tests that run after it.
    ~StudioEqualizerTest() override { ZorvLanguage::setCurrent(ZorvLanguage::en); }

    MusicAppConfig storedConfig()
    {
        // Finishes the store's pending writes, so that a second store, which shares nothing with
        // m_store, reads them from disk. It does not hurry a save the settings are still holding
        // back, and that is how the slider test tells waiting from saved.
        m_store.flush();
        return MusicLibraryStore(m_directory).loadConfig();
    }

    TemporaryHome m_home;
    // Uses m_home when it is built, and m_store uses it in turn, so these three have to stay in
    // this order.
    QString m_directory = m_home.filePath(QStringLiteral("library"));
    ManualTaskClock m_clock;
    MusicLibraryStore m_store {m_directory};
    StudioSettings m_settings {m_store, m_clock};
    StudioLanguage m_language {ZorvLanguage::en};
    StudioToasts m_toasts {m_clock};
    PlaybackSpectrumState m_spectrum;
    std::vector<EQConfiguration> m_engine;
    // Comes after everything it is given, and after m_engine, which its callback fills with one
    // entry for each setting sent to the engine.
    StudioEqualizer m_equalizer {m_settings, m_language, m_toasts, m_spectrum,
                                 [this](const EQConfiguration& eq) { m_engine.push_back(eq); }};
};

TEST_F(StudioEqualizerTest, everySettingReachesTheEngineAndTheListsAndSwitchesAreSavedAtOnce)
{
    QAbstractItemModelTester presetsTester(m_equalizer.presets(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    QAbstractItemModelTester bandsTester(m_equalizer.bandList(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    QSignalSpy changes(&m_equalizer, &StudioEqualizer::changed);

    m_equalizer.setEnabled(true);
    m_equalizer.setEnabled(true);
    ASSERT_EQ(m_engine.size(), 1u) << "the same switch again is no change";
    EXPECT_TRUE(m_engine.back().isEnabled);
    EXPECT_EQ(changes.size(), 1);
    EXPECT_TRUE(storedConfig().eqConfig.isEnabled) << "saved at once";

    m_equalizer.applyPreset(QStringLiteral("bassBoost"));
    m_equalizer.applyPreset(QStringLiteral("no-such-preset"));
    // Two presets were asked for but the count only went from 1 to 2, so the unknown name was
    // dropped before it reached the engine.
    ASSERT_EQ(m_engine.size(), 2u);
    EXPECT_EQ(m_engine.back().preset, EQPreset::bassBoost);
    EXPECT_EQ(m_equalizer.presetName(), QStringLiteral("bassBoost"));
    EXPECT_EQ(m_equalizer.bands(), QList<qreal>(EQPreset(EQPreset::bassBoost).gainsDB().cbegin(), EQPreset(EQPreset::bassBoost).gainsDB().cend()));
    EXPECT_EQ(m_equalizer.switchLabel(), QStringLiteral("10-Band EQ (Bass Boost)"));
    // Two checks together prove exactly one active row: the one inside the loop fails at a second
    // active row, the one after the loop fails if there was none.
    bool oneActive = false;
    for (int row = 0; row < m_equalizer.presets()->rowCount(); ++row) {
        const QModelIndex index = m_equalizer.presets()->index(row);
        if (index.data(EQPresetListModel::IsActiveRole).toBool()) {
            EXPECT_FALSE(oneActive) << "one preset active";
            oneActive = true;
            EXPECT_EQ(index.data(EQPresetListModel::RawValueRole).toString(), QStringLiteral("bassBoost"));
        }
    }
    EXPECT_TRUE(oneActive);
    EXPECT_EQ(storedConfig().eqConfig.preset, EQPreset::bassBoost);
}

TEST_F(StudioEqualizerTest, slidersTurnItOnReachTheEngineAtOnceAndAreSavedAfterAPause)
{
    // Both values lie outside the range on purpose: the band asks for 30 and ends at 12, the
    // preamp asks for -20 and ends at -12. The switch is still off at this point, so only the
    // sliders can have turned it on.
    m_equalizer.setBand(3, 30.0f);
    m_equalizer.setPreamp(-20.0f);
    // Each slider move sends its own setting at once, while the clock has not moved at all; only
    // the saving waits.
    ASSERT_EQ(m_engine.size(), 2u);
    EXPECT_TRUE(m_equalizer.enabled()) << "moving a band switches it on";
    EXPECT_EQ(m_equalizer.presetName(), QStringLiteral("custom"));
    EXPECT_FLOAT_EQ(m_equalizer.bands()[3], 12.0) << "clamped";
    EXPECT_FLOAT_EQ(m_equalizer.preampDB(), -12.0);
    EXPECT_EQ(m_equalizer.preampText(), EQBandListModel::valueText(-12.0f));
    EXPECT_FLOAT_EQ(m_engine.back().preampDB, -12.0f);
    EXPECT_FALSE(storedConfig().eqConfig.isEnabled) << "sliders wait for a pause";
    // The manual clock moves only when told to, so the pause ends exactly here and the test spends
    // no real time on it.
    m_clock.advance(StudioSettings::saveDebounceSeconds);
    EXPECT_TRUE(storedConfig().eqConfig.isEnabled);
    EXPECT_FLOAT_EQ(storedConfig().eqConfig.preampDB, -12.0f);

    m_equalizer.resetToFlat();
    EXPECT_EQ(m_equalizer.presetName(), QStringLiteral("flat"));
    EXPECT_FLOAT_EQ(m_equalizer.preampDB(), 0.0);
    EXPECT_TRUE(m_equalizer.enabled()) << "Flat leaves the switch as it is";
}

TEST_F(StudioEqualizerTest, theSwitchLabelAndThePresetNamesFollowTheLanguage)
{
    QSignalSpy labelChanges(&m_equalizer, &StudioEqualizer::switchLabelChanged);
    m_language.select(ZorvLanguage::tr);
    EXPECT_EQ(labelChanges.size(), 1);
    // The preset's Turkish name has parentheses of its own and is put inside those of the label,
    // hence the nested pair.
    EXPECT_EQ(m_equalizer.switchLabel(), QStringLiteral("10-Bant EQ (Düz (Flat))"));
    EXPECT_EQ(m_equalizer.presets()->index(0).data(EQPresetListModel::NameRole).toString(),
              EQPreset(EQPreset::flat).localizedName(ZorvLanguage::tr));
    // A language named in the call wins over the studio's, which is Turkish at this point.
    EXPECT_EQ(m_equalizer.switchLabel(ZorvLanguage::en), QStringLiteral("10-Band EQ (Flat)"));
    m_equalizer.applyPreset(QStringLiteral("bassBoost"));
    // One change came from the language and one from the preset; asking for the English label in
    // between announced nothing.
    EXPECT_EQ(labelChanges.size(), 2) << "a preset changes the label too";
}

TEST_F(StudioEqualizerTest, theVisualizerStyleIsSavedShownAndCycledWithAToast)
{
    m_equalizer.setVisualizerStyle(QStringLiteral("dotMatrix"));
    EXPECT_EQ(m_spectrum.style(), SpectrumVisualizerStyle::dotMatrix);
    EXPECT_EQ(storedConfig().visualizerStyle, SpectrumVisualizerStyle::dotMatrix);
    m_equalizer.setVisualizerStyle(QStringLiteral("no-such-style"));
    EXPECT_EQ(m_spectrum.style(), SpectrumVisualizerStyle::dotMatrix);

    m_equalizer.cycleVisualizerStyle();
    // Worked out from dotMatrix by the style type itself, so the test does not depend on the order
    // of the styles.
    const SpectrumVisualizerStyle next = SpectrumVisualizerStyle(SpectrumVisualizerStyle::dotMatrix).next();
    EXPECT_EQ(m_spectrum.style(), next);
    EXPECT_EQ(m_settings.config().visualizerStyle, next);
    EXPECT_EQ(m_toasts.message(), QStringLiteral("Visualizer: ") + next.localizedName(ZorvLanguage::en));
    // Holds for the whole test: neither setting a style, nor an unknown one, nor cycling sent
    // anything to the equaliser's sink.
    EXPECT_TRUE(m_engine.empty()) << "the style is no equaliser setting";
}

} // namespace
