// The output devices and the signal path on their own, over the device inspector with no sound server
// (the controller's tests run without one, so it lists no device whenever its listing arrives): the verdict follows the track, the volume, the equaliser and
// the language, and each change is told once.
#include "app/controller/StudioLanguage.h"
#include "app/controller/StudioOutput.h"
#include "app/controller/StudioSettings.h"
#include "app/controller/StudioToasts.h"
#include "app/fixtures/ManualTaskClock.h"
#include "core/devices/AudioDACInspectorService.h"
#include "core/library/MusicLibraryStore.h"

#include "support/EnvironmentOverride.h"
#include "support/TemporaryHome.h"
#include "support/TestAlsaDevices.h"
#include "support/TrackFixtures.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

// The tests play the part of the player: they set m_track, m_volume and m_direct by hand, then
// call playbackChanged so that the output reads them again. Settings and language are real
// objects, whose changes the output follows by itself.
class StudioOutputTest : public testing::Test {
protected:
    // The language is set through a static call and so outlives a test; a test that switched to
    // Turkish would otherwise leave its texts to the next one.
    ~StudioOutputTest() override { ZorvLanguage::setCurrent(ZorvLanguage::en); }

    // What the output must conclude from the player's state and the settings now.
    SignalPathEvaluation expectedPath() const
    {
        // With no device listed, the output has to judge the track against the inspector's
        // fallback name, rate and bit depth. The volume and the equaliser are read at the time of
        // the call, so call this after changing them.
        return SignalPathEvaluation::evaluate(m_track, QString::fromLatin1(AudioDACInspectorService::fallbackOutputName),
                                              AudioDACInspectorService::fallbackOutputRateHz,
                                              AudioDACInspectorService::fallbackOutputBitDepth,
                                              m_settings.config().eqConfig.isEnabled, m_volume);
    }

    // The temporary home comes first because the store and the inspector take their paths from it,
    // and the output comes last because it refers to nearly all the others.
    TemporaryHome m_home;
    ManualTaskClock m_clock;
    MusicLibraryStore m_store {m_home.filePath(QStringLiteral("library"))};
    StudioSettings m_settings {m_store, m_clock};
    StudioLanguage m_language {ZorvLanguage::en};
    StudioToasts m_toasts {m_clock};
    // Nothing in these tests creates this path, so the inspector finds nothing under it whatever
    // the machine has.
    AudioDACInspectorService m_inspector {m_home.filePath(QStringLiteral("no-asound"))};
    std::optional<AudioTrack> m_track;
    float m_volume = 1;
    // Empty means that playback goes through the sound server; a value means that a direct output
    // is in use.
    std::optional<DirectOutputPath> m_direct;
    // The callbacks read the fixture's fields each time they are called, so a test can change a
    // field without rebuilding the output. The first spells out its return type to give a
    // reference; a plain lambda would return a copy of the track.
    StudioOutput m_output {m_inspector, m_settings, m_language, m_toasts,
                           StudioOutput::Playback {[this]() -> const std::optional<AudioTrack>& { return m_track; },
                                                   [this] { return m_volume; },
                                                   [this] { return m_direct; }}};
};

TEST_F(StudioOutputTest, theVerdictFollowsTheTrackTheVolumeAndTheEqualiser)
{
    // The tester watches the model through each change and aborts the run as soon as the model
    // breaks the rules of Qt's item models.
    QAbstractItemModelTester stagesTester(m_output.signalPathStages(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    EXPECT_EQ(m_output.activeDevice(), std::nullopt) << "no sound server, no device";
    EXPECT_EQ(m_output.signalPath(), expectedPath());
    EXPECT_EQ(m_output.signalPathStateName(), QStringLiteral("idle"));

    QSignalSpy pathChanges(&m_output, &StudioOutput::signalPathChanged);
    QSignalSpy cardChanges(&m_output, &StudioOutput::signalPathCardChanged);
    // At full volume with the equaliser off, 48000 Hz in 24 bits suits the fallback output, so the
    // state goes from idle to bitPerfectMatch in one change.
    m_track = qualityTrack(AudioCodecKind::flac, 48000, 24);
    m_output.playbackChanged();
    EXPECT_EQ(m_output.signalPath(), expectedPath());
    EXPECT_EQ(m_output.signalPathStateName(), QStringLiteral("bitPerfectMatch"));
    EXPECT_EQ(pathChanges.size(), 1);
    EXPECT_GE(cardChanges.size(), 1);

    m_output.playbackChanged();
    EXPECT_EQ(pathChanges.size(), 1) << "nothing changed, nothing told";

    // Half volume alone is enough to change the verdict: the samples are now scaled, and the
    // output offers to go back to full volume.
    m_volume = 0.5f;
    m_output.playbackChanged();
    EXPECT_EQ(m_output.signalPath(), expectedPath());
    EXPECT_TRUE(m_output.signalPath().volumeScalesSamples());
    EXPECT_TRUE(m_output.offersUnityVolume());
    EXPECT_EQ(pathChanges.size(), 2);

    // The volume goes back to 1 without a call to playbackChanged. The equaliser's switch makes
    // the output evaluate everything again, so both changes arrive in one signal and the count
    // goes from 2 to 3.
    m_volume = 1;
    m_settings.change([](MusicAppConfig& config) { config.eqConfig.isEnabled = true; }, StudioSettings::Save::now);
    EXPECT_EQ(m_output.signalPath(), expectedPath()) << "the equaliser's switch is followed without being told";
    EXPECT_TRUE(m_output.signalPath().eqEnabled);
    EXPECT_EQ(pathChanges.size(), 3);
}

TEST_F(StudioOutputTest, thePillsTextFollowsTheLanguage)
{
    m_track = qualityTrack(AudioCodecKind::flac, 48000, 24);
    m_volume = 0.85f;
    m_output.playbackChanged();
    EXPECT_EQ(m_output.signalPathText(), m_output.signalPath().pillText(ZorvLanguage::en));
    QSignalSpy textChanges(&m_output, &StudioOutput::signalPathTextChanged);
    m_language.select(ZorvLanguage::tr);
    // The text is compared with the Turkish pill and then against the English one: if both
    // languages gave the same text, the first check would pass without any change.
    EXPECT_EQ(m_output.signalPathText(), m_output.signalPath().pillText(ZorvLanguage::tr));
    EXPECT_NE(m_output.signalPathText(), m_output.signalPath().pillText(ZorvLanguage::en));
    EXPECT_EQ(textChanges.size(), 1);
}

TEST_F(StudioOutputTest, withoutADeviceTheRateCannotBeMatchedAndNoRowCanBeChosen)
{
    m_track = qualityTrack(AudioCodecKind::flac, 96000, 24);
    m_output.playbackChanged();
    EXPECT_FALSE(m_output.offersRateMatch());
    // Both calls are made although nothing is offered, since a view could still send them. Row 0
    // is already out of range in an empty list, and neither call may raise a toast.
    m_output.matchSampleRateToCurrentTrack();
    m_output.selectDevice(0);
    EXPECT_FALSE(m_toasts.isShown()) << "nothing to match or choose, nothing attempted";
    EXPECT_EQ(m_output.deviceList()->rowCount(), 0);
}

} // namespace

// The direct outputs are listed on a worker beside the server's: here the tests' ALSA PCMs, named the way
// a user names PCMs of their own configuration (the test machines have no sound card).
TEST_F(StudioOutputTest, listsTheDirectOutputsOffTheMainThread)
{
    QAbstractItemModelTester tester(m_output.directOutputList(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    // The test PCMs and the variable that names them must be in place before refreshDevices starts
    // the worker, and stay until the expected list has been read as well.
    const TestAlsaDevices alsa;
    const EnvironmentOverride named(AudioDACInspectorService::namedPcmsVariable, "zm_48k_s32,zm_missing");
    QSignalSpy listed(&m_output, &StudioOutput::directOutputDevicesChanged);
    m_output.refreshDevices();
    // The listing is done on a worker, so the result arrives through the event loop, which wait
    // runs for up to five seconds.
    ASSERT_TRUE(listed.wait(5000));
    // A second inspector lists the same devices directly on this thread, which gives the expected
    // value without fixing how many devices a machine has.
    const std::vector<AlsaPlaybackDevice> expected = AudioDACInspectorService().directOutputDevices();
    // The row number below is the count less 2; with fewer rows it would be negative, so the test
    // stops here.
    ASSERT_GE(expected.size(), 2u);
    EXPECT_EQ(m_output.directOutputDevices(), expected);
    const DirectOutputListModel& model = *m_output.directOutputList();
    // The two named PCMs are the last two rows, in the order of the variable. With 2 rows
    // zm_48k_s32 is row 0, with 5 it is row 3, so cards listed before them do no harm.
    const int fixed = model.count() - 2;
    EXPECT_EQ(model.data(model.index(fixed, 0), DirectOutputListModel::UIDRole).toString(), QStringLiteral("alsa:zm_48k_s32"));
    EXPECT_EQ(model.data(model.index(fixed, 0), DirectOutputListModel::RatesTextRole).toString(), QStringLiteral("48 kHz"));
    EXPECT_EQ(model.data(model.index(fixed, 0), DirectOutputListModel::FormatsTextRole).toString(), QStringLiteral("S32_LE"));
    EXPECT_EQ(model.data(model.index(fixed, 0), DirectOutputListModel::StatusTextRole).toString(),
              QStringLiteral("No hardware volume: plays at 100%"));

    // The status is read again from the same row without a new listing: the model's text has to
    // follow the language by itself.
    m_language.select(ZorvLanguage::tr);
    EXPECT_EQ(model.data(model.index(fixed, 0), DirectOutputListModel::StatusTextRole).toString(),
              QStringLiteral("Donanım ses denetimi yok: %100 çalar"));

    m_output.refreshDevices();
    // No signal is expected, so this wait runs for its full half second. The count of 1 is the
    // first listing.
    EXPECT_FALSE(listed.wait(500)) << "the same devices again are not announced";
    EXPECT_EQ(listed.size(), 1);
}

// What the card says of a direct path, from what the player's direct output runs at: nothing between
// at the track's own format, a resampler when the device lacks the rate, a reopened seam; the volume
// a direct output leaves alone is no stage, a software volume is. The row played to is marked.
TEST_F(StudioOutputTest, aDirectPathIsToldAsTheDeviceRunsIt)
{
    QAbstractItemModelTester tester(m_output.directOutputList(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    const TestAlsaDevices alsa;
    const EnvironmentOverride named(AudioDACInspectorService::namedPcmsVariable, "zm_any,zm_48k_s32");
    QSignalSpy listed(&m_output, &StudioOutput::directOutputDevicesChanged);
    m_output.refreshDevices();
    ASSERT_TRUE(listed.wait(5000));
    // The track stays the same in all the cases; only the path and the volume vary, so each
    // difference in the card comes from those two.
    m_track = qualityTrack(AudioCodecKind::flac, 96000, 24);
    const AudioStreamFormat hiRes {96000, 2, AudioSampleFormat::signed24};
    const AudioStreamFormat resampled {48000, 2, AudioSampleFormat::signed32};
    // A path holds the device's name, the format it runs in (none until it is opened), the
    // resampler's name (empty without one) and the two rates of a reopening. At a volume of 0.5
    // the badge and the state change but the text of the path does not, since the volume scales
    // samples and not the route.
    const struct {
        const char* name;
        DirectOutputPath path;
        float volume;
        const char* state;
        const char* badge;
        const char* text;
        const char* outputSubtitle;
    } cases[] = {
        {"not opened yet", {QStringLiteral("alsa:zm_any"), std::nullopt, {}, std::nullopt}, 1, "bitPerfectMatch", "Bit-Perfect Rate Match",
         "Direct output: no sound server stands between; the device opens at each track's rate.", "Opens in the track's own format"},
        {"bit-perfect", {QStringLiteral("alsa:zm_any"), hiRes, {}, std::nullopt}, 1, "bitPerfectMatch", "Bit-Perfect Rate Match",
         "Direct to the device: no sound server or conversion stands between; it runs at 96 kHz in S24_3LE.", "96 kHz · S24_3LE · 2ch"},
        {"software volume", {QStringLiteral("alsa:zm_any"), hiRes, {}, std::nullopt}, 0.5f, "dspActiveMatch", "Volume 50% · not bit-perfect",
         "Direct to the device: no sound server or conversion stands between; it runs at 96 kHz in S24_3LE.", "96 kHz · S24_3LE · 2ch"},
        {"resampled", {QStringLiteral("alsa:zm_48k_s32"), resampled, QStringLiteral("soxr (very high quality)"), std::nullopt}, 1, "downsampling",
         "Resampled by libsoxr to 48 kHz",
         "The device cannot take 96 kHz: soxr (very high quality) resamples to 48 kHz, so the path is not bit-perfect.",
         "48 kHz · S32_LE · 2ch"},
        {"reopened", {QStringLiteral("alsa:zm_any"), hiRes, {}, DirectOutputPath::Reopening {44100, 96000}}, 1, "bitPerfectMatch",
         "Bit-Perfect Rate Match",
         "Direct to the device: no sound server or conversion stands between; it runs at 96 kHz in S24_3LE. The device was "
         "reopened for 96 kHz after 44.1 kHz, so that change of track was not gapless.",
         "96 kHz · S24_3LE · 2ch"},
    };
    for (const auto& c : cases) {
        // Names the case in each failure message, as all of them fail on the same lines.
        SCOPED_TRACE(c.name);
        // Path and volume are both set before playbackChanged, which reads them together; a call
        // between the two would judge a mixture of two cases.
        m_direct = c.path;
        m_volume = c.volume;
        m_output.playbackChanged();
        EXPECT_EQ(m_output.directOutputUID(), c.path.uid);
        EXPECT_EQ(m_output.signalPathStateName(), QString::fromLatin1(c.state));
        // The expected texts are read as UTF-8 because some of them hold a middle dot, which lies
        // outside ASCII.
        EXPECT_EQ(m_output.signalPathBadgeText(), QString::fromUtf8(c.badge));
        EXPECT_EQ(m_output.directPathText(), QString::fromUtf8(c.text));
        // Stages count from 0, so index 2 is the step labelled 3.
        EXPECT_EQ(m_output.signalPathCard().stages[2].stepLabel, QStringLiteral("3. DIRECT ALSA DAC"));
        // Five characters are cut, the length of the prefix: alsa:zm_any becomes zm_any.
        EXPECT_EQ(m_output.signalPathCard().stages[2].title, c.path.uid.mid(5)) << "the listed name of a PCM is its own";
        EXPECT_EQ(m_output.signalPathCard().stages[2].subtitle, QString::fromUtf8(c.outputSubtitle));
        EXPECT_FALSE(m_output.offersRateMatch());
        // All rows are checked, not just the chosen one, so that a mark left behind fails too. The
        // resampled case moves the mark to the other PCM and the last case moves it back.
        const DirectOutputListModel& model = *m_output.directOutputList();
        for (int row = 0; row < model.count(); ++row) {
            const QModelIndex index = model.index(row, 0);
            EXPECT_EQ(model.data(index, DirectOutputListModel::IsSelectedRole).toBool(),
                      model.data(index, DirectOutputListModel::UIDRole).toString() == c.path.uid);
        }
    }

    QSignalSpy directChanges(&m_output, &StudioOutput::directOutputChanged);
    // Emptying the path stands for a return to the sound server. The last case left a direct path
    // in use, so this is one change: the name and the text go empty, and the third stage is no
    // longer the direct one.
    m_direct.reset();
    m_volume = 1;
    m_output.playbackChanged();
    EXPECT_EQ(directChanges.size(), 1);
    EXPECT_EQ(m_output.directOutputUID(), QString());
    EXPECT_EQ(m_output.directPathText(), QString());
    EXPECT_NE(m_output.signalPathCard().stages[2].stepLabel, QStringLiteral("3. DIRECT ALSA DAC"));
}

// The row a user chooses is stored for the player to take; the sound server's choice clears it.
TEST_F(StudioOutputTest, choosingADirectOutputRowStoresItAndTheServerClearsIt)
{
    const TestAlsaDevices alsa;
    const EnvironmentOverride named(AudioDACInspectorService::namedPcmsVariable, "zm_any");
    QSignalSpy listed(&m_output, &StudioOutput::directOutputDevicesChanged);
    m_output.refreshDevices();
    ASSERT_TRUE(listed.wait(5000));
    // A single PCM is named, and named PCMs come last, so it is the last row even where the
    // machine lists cards of its own.
    const int row = m_output.directOutputList()->count() - 1;
    // One past the end and -1, which Qt uses for no row, are tried before the real choice, so that
    // the empty setting shows both were refused.
    m_output.selectDirectOutput(row + 1);
    m_output.selectDirectOutput(-1);
    EXPECT_EQ(m_settings.directOutputUID(), QString()) << "no such row";
    m_output.selectDirectOutput(row);
    EXPECT_EQ(m_settings.directOutputUID(), QStringLiteral("alsa:zm_any"));
    // The server is not a row of this list, so it is chosen through its own call, which leaves the
    // stored name empty.
    m_output.selectSoundServer();
    EXPECT_EQ(m_settings.directOutputUID(), QString());
}
