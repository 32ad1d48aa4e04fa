// The settings page's switches and the small texts of the popover and the mini bar, on the controller.
#include "app/controller/ConfigPreferenceSwitch.h"
#include "app/fixtures/StudioTest.h"
#include "core/playback/MusicPlaybackEngine.h"
#include "kit/version/ZorvMusicFallbackRelease.h"

#include "support/TrackFixtures.h"

#include <QSignalSpy>

namespace {

// The table pairs each name with a pointer to the config member it has to drive, so one loop can
// set the switch by name and check the field directly.
TEST(ConfigPreferenceSwitch, namesTheFourSwitchesAndSetsTheirField)
{
    const struct {
        const char* name;
        bool MusicAppConfig::*field;
    } cases[] = {
        {"gaplessEnabled", &MusicAppConfig::gaplessEnabled},
        {"showMiniBarOnMinimize", &MusicAppConfig::showMiniBarOnMinimize},
        {"startInMenuBarOnly", &MusicAppConfig::startInMenuBarOnly},
        {"hideDockIcon", &MusicAppConfig::hideDockIcon},
    };
    // This makes the table complete: a further entry in names() fails here until it gets a row of
    // its own.
    ASSERT_EQ(ConfigPreferenceSwitch::names().size(), static_cast<qsizetype>(std::size(cases)));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<ConfigPreferenceSwitch> preference = ConfigPreferenceSwitch::named(QLatin1String(c.name));
        ASSERT_TRUE(preference);
        // Both values are tried because one of them equals the field's default and would prove
        // nothing by itself.
        for (const bool on : {true, false}) {
            MusicAppConfig config;
            const MusicAppConfig untouched = config;
            preference->set(config, on);
            EXPECT_EQ(config.*c.field, on);
            EXPECT_EQ(preference->isOn(config), on);
            // With the one field put back, comparing the whole config shows whether set() touched
            // anything else.
            config.*c.field = untouched.*c.field;
            EXPECT_EQ(config, untouched) << "no other field changes";
        }
    }
    // The lookup matches exactly: a real config field that is no switch ("volume") is not found,
    // and neither is a name in the wrong case.
    for (const char* other : {"volume", "HideDockIcon", ""})
        EXPECT_FALSE(ConfigPreferenceSwitch::named(QLatin1String(other))) << other;
}

using StudioSettingsActionsTest = StudioTest;

// Four calls are made, three are accepted and two change something. This relies on hideDockIcon
// starting off and gaplessEnabled starting on in the fixture's config.
TEST_F(StudioSettingsActionsTest, aPreferenceIsSavedAtOnceAndHideDockIconReachesTheApplication)
{
    MusicStudioViewModel& studio = start();
    QList<bool> dockIcon;
    // Connected after start(), so the list holds only what the calls below cause.
    studio.onHideDockIconChanged = [&](bool hidden) { dockIcon.append(hidden); };
    QSignalSpy changed(&studio, &MusicStudioViewModel::configChanged);

    EXPECT_TRUE(studio.setPreference(QStringLiteral("hideDockIcon"), true));
    EXPECT_TRUE(studio.setPreference(QStringLiteral("gaplessEnabled"), false));
    // The result says whether the name is known, not whether the value moved, so a repeat still
    // returns true.
    EXPECT_TRUE(studio.setPreference(QStringLiteral("hideDockIcon"), true)) << "the same value again";
    EXPECT_FALSE(studio.setPreference(QStringLiteral("volume"), false));

    EXPECT_EQ(dockIcon, QList<bool>{true}) << "told once, when it changed";
    EXPECT_EQ(changed.size(), 2);
    EXPECT_TRUE(studio.hideDockIcon());
    EXPECT_FALSE(studio.gaplessEnabled());
    EXPECT_FALSE(studio.playbackEngine().gaplessEnabled()) << "applied to the engine";
    // Read back without advancing the test's clock, so a save that waited for the debounce would
    // not be here yet.
    const MusicAppConfig stored = storedConfig();
    EXPECT_TRUE(stored.hideDockIcon) << "saved without waiting for the debounce";
    EXPECT_FALSE(stored.gaplessEnabled);
    EXPECT_EQ(stored.volume, studio.config().volume);
}

TEST_F(StudioSettingsActionsTest, popoverTextsFollowTheLibraryThePresetAndTheLanguage)
{
    MusicStudioViewModel& studio = start(sampleLibrary(3, 0));
    const struct {
        const char* language;
        const char* preset;
        QString equalizer;
        QString count;
    } cases[] = {
        {"en", "flat", QStringLiteral("10-Band EQ (Flat)"), QStringLiteral("3 tracks in library")},
        {"tr", "flat", QStringLiteral("10-Bant EQ (Düz (Flat))"), QStringLiteral("3 parça")},
        {"en", "bassBoost", QStringLiteral("10-Band EQ (Bass Boost)"), QStringLiteral("3 tracks in library")},
        {"de", "bassBoost", QStringLiteral("10-Band-EQ (Bassverstärkung)"), QStringLiteral("3 Titel in der Bibliothek")},
    };
    // One controller serves all rows and keeps the last preset. The language is an argument of
    // both text methods, so the controller's own language is not changed.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.language) + " " + c.preset);
        studio.applyEQPreset(QLatin1String(c.preset));
        EXPECT_EQ(studio.equalizerSwitchLabel(QLatin1String(c.language)), c.equalizer);
        EXPECT_EQ(studio.libraryTrackCountCaption(QLatin1String(c.language)), c.count);
    }
}

// A round trip from record to variant map to JSON and back: equality with the built-in record
// shows that no compared field is lost or altered on the way.
TEST(MusicStudioViewModelReleases, theFallbackReleaseReadsBackAsTheBuiltInRecord)
{
    const QVariantList releases = MusicStudioViewModel::fallbackReleases();
    ASSERT_EQ(releases.size(), 1);
    const std::optional<ZorvReleaseLogRecord> record = ZorvReleaseLogRecord::fromJson(QJsonObject::fromVariantMap(releases.first().toMap()));
    ASSERT_TRUE(record);
    EXPECT_EQ(*record, zorvMusicFallbackRelease());
}

} // namespace
