// The small texts of the popover and the mini bar, and the version screen's fallback release, on the controller.
#include "app/fixtures/StudioTest.h"
#include "kit/version/ZorvMusicFallbackRelease.h"

#include "support/TrackFixtures.h"

namespace {

using StudioSettingsActionsTest = StudioTest;

TEST_F(StudioSettingsActionsTest, popoverTextsFollowTheLibraryThePresetAndTheLanguage)
{
    // The three sample tracks are the 3 in each expected caption.
    MusicStudioViewModel& studio = start(sampleLibrary(3, 0));
    // Neighbouring rows change the language or the preset, so a text that ignored either one would
    // fail. The count follows the language alone: both English rows expect the same caption under
    // different presets.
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
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.language) + " " + c.preset);
        // The controller is shared by all rows and keeps its preset, so each row applies its own
        // before reading the label.
        studio.equalizer().applyPreset(QLatin1String(c.preset));
        // The language is passed in with each call, so the rows need not switch the controller's
        // own language.
        EXPECT_EQ(studio.equalizer().switchLabel(studio.language().named(QLatin1String(c.language))), c.equalizer);
        EXPECT_EQ(studio.libraryTrackCountCaption(QLatin1String(c.language)), c.count);
    }
}

TEST(MusicStudioViewModelReleases, theFallbackReleaseReadsBackAsTheBuiltInRecord)
{
    const QVariantList releases = MusicStudioViewModel::fallbackReleases();
    ASSERT_EQ(releases.size(), 1);
    // The record goes from variant map to JSON and back through the parser, so a value the parser
    // cannot read in that form shows up as an empty or unequal record.
    const std::optional<ZorvReleaseLogRecord> record = ZorvReleaseLogRecord::fromJson(QJsonObject::fromVariantMap(releases.first().toMap()));
    // Must come before the dereference below, which is undefined on an empty optional.
    ASSERT_TRUE(record);
    EXPECT_EQ(*record, zorvMusicFallbackRelease());
}

} // namespace
