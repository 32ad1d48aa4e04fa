// The player on its own, with real files on the silent output: the queue it builds and walks, the plays it
// reports to the library, the transport's state, the volume and shuffle and repeat settings it keeps,
// and the signals the rest of the studio follows.
#include "app/controller/StudioLanguage.h"
#include "app/controller/StudioPlayer.h"
#include "app/controller/StudioSettings.h"
#include "app/controller/StudioToasts.h"
#include "app/fixtures/ManualTaskClock.h"
#include "app/fixtures/StudioFixtures.h"
#include "core/artwork/ArtworkDiskCache.h"
#include "core/audio/output/AudioOutputFactory.h"
#include "core/library/MusicLibraryScanner.h"
#include "core/library/MusicLibraryStore.h"
#include "core/devices/PipeWireRateFollower.h"
#include "core/playback/MusicPlaybackEngine.h"
#include "kit/files/ZorvFilePath.h"
#include "kit/log/ZorvAppLogger.h"

#include "support/EnvironmentOverride.h"
#include "support/ExternalTool.h"
#include "support/PrivatePipeWireServer.h"
#include "support/TemporaryHome.h"
#include "support/TestAlsaDevices.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <memory>

namespace {

// A player over settings in a temporary home and eight two-second tones as the library; every play it
// reports is recorded, and what it is shown can be set.
class StudioPlayerTest : public testing::Test {
protected:
    // Makes the tones, reads each one as a track, then builds the player. A failed ASSERT here
    // ends the set-up, and the test's body is then not run, so the tests can count on eight
    // tracks.
    void SetUp() override
    {
        const QString folder = m_home.filePath(QStringLiteral("Music"));
        QDir().mkpath(folder);
        for (int i = 1; i <= 8; ++i) {
            const QString path = QDir(folder).filePath(QStringLiteral("%1.wav").arg(i));
            // The tone comes from no input file: two seconds of a 440 Hz sine, at 44100 Hz, 16
            // bits and two channels. The direct output and PipeWire tests rely on this format.
            const ExternalToolRun run = runExternalTool(QStringLiteral("sox"),
                {QStringLiteral("-n"), QStringLiteral("-r"), QStringLiteral("44100"), QStringLiteral("-b"),
                 QStringLiteral("16"), QStringLiteral("-c"), QStringLiteral("2"), path, QStringLiteral("synth"),
                 QStringLiteral("2"), QStringLiteral("sine"), QStringLiteral("440")});
            ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
            const std::optional<AudioTrack> track =
                m_scanner.inspectTrack(ZorvFilePath::fromUrl(QUrl::fromLocalFile(path)), std::nullopt);
            ASSERT_TRUE(track.has_value());
            // Files are numbered from 1 and the list from 0, so m_list[2] is 3.wav.
            m_list.append(*track);
        }
        // Of the three callbacks the first records a play, the second gives the tracks on show and
        // the third the whole library. The tracks on show are empty until a test sets them.
        m_player = std::make_unique<StudioPlayer>(
            createAudioOutput(QStringLiteral("null")), nullptr,
            StudioPlayer::Library {[this](const QUuid& id) { m_played.append(id); }, [this] { return m_shown; },
                                   [this] { return m_list; }},
            m_settings, m_language, m_toasts, ZorvAppLogger::shared(QStringLiteral("ZorvMusic")));
    }

    int playsOf(const AudioTrack& track) const { return static_cast<int>(m_played.count(track.id)); }

    // Gives what is on disk, not what the settings hold: pending writes are finished first, then a
    // second store reads the same directory.
    MusicAppConfig storedConfig()
    {
        m_store.flush();
        return MusicLibraryStore(m_directory).loadConfig();
    }

    // The order of the fields is the order of their needs: the directory comes from the home, and
    // the store, the scanner and the settings build on those before them.
    TemporaryHome m_home;
    QString m_directory = m_home.filePath(QStringLiteral("library"));
    ManualTaskClock m_clock;
    MusicLibraryStore m_store {m_directory};
    ArtworkDiskCache m_artwork {m_home.filePath(QStringLiteral("artwork"))};
    MusicLibraryScanner m_scanner {m_artwork};
    StudioSettings m_settings {m_store, m_clock};
    StudioLanguage m_language {ZorvLanguage::en};
    StudioToasts m_toasts {m_clock};
    QList<AudioTrack> m_list;
    QList<AudioTrack> m_shown;
    QList<QUuid> m_played;
    // A pointer, so that SetUp can build the player after the tracks exist and a test can drop it
    // and start another. As the last field it is destroyed first, before the lists its callbacks
    // use.
    std::unique_ptr<StudioPlayer> m_player;
};

TEST_F(StudioPlayerTest, playTrackQueuesItsContextAndReportsThePlay)
{
    StudioPlayer& player = *m_player;
    QSignalSpy started(&player, &StudioPlayer::trackStarted);
    // The context is the first three tracks and the one to play is the last of them, so the
    // queue's index is 2.
    player.playTrack(m_list[2], m_list.mid(0, 3));
    EXPECT_EQ(player.queue(), m_list.mid(0, 3));
    EXPECT_EQ(player.queueModel()->count(), 3);
    EXPECT_EQ(player.queueIndex(), 2);
    EXPECT_EQ(player.currentTrack()->id, m_list[2].id);
    EXPECT_EQ(player.currentTitle(), m_list[2].title);
    EXPECT_EQ(playsOf(m_list[2]), 1);
    // This has to be an ASSERT, because the next line takes the first entry and an empty list has
    // none.
    ASSERT_EQ(started.size(), 1);
    EXPECT_EQ(started.first().first().value<AudioTrack>().id, m_list[2].id);
    // The queue and the play were checked without waiting, but the playing state comes only when
    // the engine has started.
    ASSERT_TRUE(waitUntil([&] { return player.playbackState() == PlaybackState::playing; }));
    EXPECT_TRUE(player.isPlaying());
    EXPECT_TRUE(player.spectrumState()->isPlaying());

    // From index 2 of three entries, Next goes to 0 and then to 1. With the first play that makes
    // three starts, each counted once for its own track.
    player.playNext(true);
    EXPECT_EQ(player.queueIndex(), 0) << "the user's Next at the end wraps";
    player.playNext(true);
    EXPECT_EQ(player.queueIndex(), 1);
    EXPECT_EQ(playsOf(m_list[1]), 1);
    EXPECT_EQ(playsOf(m_list[0]), 1);
    EXPECT_EQ(started.size(), 3);
}

TEST_F(StudioPlayerTest, withoutAContextTheShownTracksAreTheQueueAndPlayStartsFromThemElseFromTheLibrary)
{
    StudioPlayer& player = *m_player;
    // Tracks 4 and 5 are on show, so m_list[5] takes index 1 of the queue although its place in
    // the library is 5.
    m_shown = m_list.mid(4, 2);
    player.playTrack(m_list[5]);
    EXPECT_EQ(player.queue(), m_list.mid(4, 2));
    EXPECT_EQ(player.queueIndex(), 1);

    StudioPlayer::Library library {[this](const QUuid& id) { m_played.append(id); }, [this] { return m_shown; },
                                   [this] { return m_list; }};
    // The first case has two tracks on show, which become the queue; the second has none, so the
    // whole library does.
    struct StartCase {
        QList<AudioTrack> shown;
        QList<AudioTrack> expectedQueue;
    };
    const StartCase cases[] = {{m_list.mid(3, 2), m_list.mid(3, 2)}, {{}, m_list}};
    for (const StartCase& testCase : cases) {
        m_shown = testCase.shown;
        // Each case needs a player whose queue is still empty, as play on a filled queue would not
        // have to look for tracks.
        StudioPlayer fresh(createAudioOutput(QStringLiteral("null")), nullptr, library, m_settings, m_language, m_toasts,
                           ZorvAppLogger::shared(QStringLiteral("ZorvMusic")));
        fresh.play();
        EXPECT_EQ(fresh.queue(), testCase.expectedQueue);
        EXPECT_EQ(fresh.currentTrack()->id, testCase.expectedQueue.first().id);
    }
}

TEST_F(StudioPlayerTest, previousRestartsAfterThreeAndAHalfSecondsElseMovesBack)
{
    StudioPlayer& player = *m_player;
    player.playTrack(m_list[3], m_list);
    const int plays = playsOf(m_list[3]);

    // The position is set by hand, since a tone of two seconds never plays this far. At 3.6 the
    // track restarts and the index stays 3.
    player.clockState()->setCurrentTime(3.6);
    player.playPrevious();
    EXPECT_EQ(player.queueIndex(), 3);
    EXPECT_EQ(player.currentTime(), 0);
    EXPECT_EQ(playsOf(m_list[3]), plays) << "a restart is not a new play";

    // Exactly 3.5 still counts as early: the limit has to be passed for a restart, so this call
    // moves from index 3 to 2.
    player.clockState()->setCurrentTime(3.5);
    player.playPrevious();
    EXPECT_EQ(player.queueIndex(), 2);
    EXPECT_EQ(player.currentTrack()->id, m_list[2].id);
}

TEST_F(StudioPlayerTest, endOfTrackFollowsRepeatModes)
{
    StudioPlayer& player = *m_player;
    // The last of eight tracks, so that with repeat off there is nothing left to go on to.
    player.playTrack(m_list[7], m_list);
    MusicPlaybackEngine& engine = player.engine();

    player.cycleRepeatMode(); // all
    player.cycleRepeatMode(); // one
    EXPECT_EQ(m_settings.repeatModeName(), QStringLiteral("one"));
    // The end of the track is reported to the engine by hand, so the test need not wait for the
    // tone to finish. The start was the first play and the repeat is the second.
    engine.onTrackFinished(m_list[7]);
    EXPECT_EQ(player.queueIndex(), 7);
    EXPECT_EQ(playsOf(m_list[7]), 2) << "repeat one replays and counts";

    player.cycleRepeatMode(); // off
    // With repeat off the end of the last track stops playback but does not move the index.
    engine.onTrackFinished(m_list[7]);
    EXPECT_EQ(player.queueIndex(), 7);
    EXPECT_EQ(player.currentTrack()->id, m_list[7].id) << "the last track stays current after the stop";
    ASSERT_TRUE(waitUntil([&] { return player.playbackState() == PlaybackState::stopped; }));
    // The manual clock was never advanced in this test, so the repeat mode is saved without a
    // delay to wait for, unlike the volume.
    EXPECT_EQ(storedConfig().repeatMode, RepeatMode::off);

    // The user's Next wraps from 7 to 0 even with repeat off; just the end of a track stops there.
    player.playNext(true);
    EXPECT_EQ(player.queueIndex(), 0);
}

TEST_F(StudioPlayerTest, shuffleKeepsTheCurrentTrackFirstAndStaysShuffledWhenTurnedOff)
{
    StudioPlayer& player = *m_player;
    player.playTrack(m_list[5], m_list);
    // Watched from after the play, so that the counts below belong to the two toggles alone.
    QSignalSpy queueChanges(&player, &StudioPlayer::queueChanged);
    player.toggleShuffle();
    EXPECT_TRUE(m_settings.shuffleEnabled());
    // The current track moves from index 5 to the front, and the index follows it, so playback is
    // not disturbed and the other seven come after it.
    EXPECT_EQ(player.queueIndex(), 0);
    EXPECT_EQ(player.queue().size(), 8);
    EXPECT_EQ(player.queue().first().id, m_list[5].id);
    EXPECT_EQ(queueChanges.size(), 1);
    // A copy of the shuffled order, to compare with after the second toggle; the library's order
    // does not come back.
    const QList<AudioTrack> shuffled = player.queue();
    player.toggleShuffle();
    EXPECT_EQ(player.queue(), shuffled);
    EXPECT_EQ(queueChanges.size(), 1) << "turning shuffle off keeps the order";
    EXPECT_FALSE(storedConfig().shuffleEnabled);
}

TEST_F(StudioPlayerTest, queueEditsKeepTheCurrentEntryAndAreAnnounced)
{
    StudioPlayer& player = *m_player;
    QSignalSpy queueChanges(&player, &StudioPlayer::queueChanged);
    // In an empty queue the track becomes entry 0, yet no track is current and no play is counted.
    player.enqueuePlayNext(m_list[4]);
    EXPECT_EQ(player.queue().size(), 1);
    EXPECT_EQ(player.queueIndex(), 0);
    EXPECT_FALSE(player.hasCurrentTrack()) << "queueing does not start playback";
    EXPECT_EQ(m_toasts.message(), QStringLiteral("Queued next: ") + m_list[4].title);
    EXPECT_TRUE(m_played.isEmpty());

    // The context replaces the queue, so the track added above is gone. Entries 0 to 3 are the
    // library's first four, with index 2 current.
    player.playTrack(m_list[2], m_list.mid(0, 4));
    player.removeFromQueue(2);
    EXPECT_EQ(player.queue().size(), 4) << "the current entry stays";
    // An entry before the current one goes, so the index moves from 2 to 1 to keep pointing at the
    // same track.
    player.removeFromQueue(0);
    EXPECT_EQ(player.queueIndex(), 1);
    player.removeFromQueue(9); // no such entry: nothing
    player.enqueueEnd(m_list[6]);
    EXPECT_EQ(m_toasts.message(), QStringLiteral("Added to queue: ") + m_list[6].title);
    EXPECT_EQ(player.queue().last().id, m_list[6].id);
    EXPECT_EQ(player.queueModel()->count(), 4);
    // The queue now holds the library's tracks 1, 2, 3 and 6 with index 1 current, so the next is
    // track 3. Peeking does not move the index.
    EXPECT_EQ(player.peekNextQueuedTrack()->id, m_list[3].id);
    EXPECT_EQ(queueChanges.size(), 4) << "the two additions, the play and the removal that took place";
}

TEST_F(StudioPlayerTest, tenVolumeChangesWriteTheConfigurationOnce)
{
    StudioPlayer& player = *m_player;
    const QString configPath = QDir(m_directory).filePath(QStringLiteral("config.json"));
    // Earlier writes are finished before the file is removed; one arriving later would look like a
    // write made by the changes below.
    m_store.flush();
    QFile::remove(configPath);
    // Two signals are told apart: the settings' one counts volumes stored, the player's one counts
    // volumes applied to the engine.
    QSignalSpy configChanges(&m_settings, &StudioSettings::volumeChanged);
    QSignalSpy applied(&player, &StudioPlayer::volumeChanged);

    // The volume goes from 0.51 to 0.60 in steps 0.03 seconds apart, 0.3 seconds in all on the
    // manual clock, and no save may take place yet.
    for (int step = 1; step <= 10; ++step) {
        player.setVolume(0.5f + 0.01f * static_cast<float>(step));
        m_clock.advance(0.03);
    }
    // Flushing makes sure that the missing file means no save was asked for, and not one still
    // waiting in the store. The settings themselves have already taken all ten values.
    m_store.flush();
    EXPECT_FALSE(QFile::exists(configPath)) << "written while the changes go on";
    EXPECT_EQ(configChanges.size(), 10);
    // Once the changes stop for long enough, the last value alone is written. It is compared as a
    // float because the sum that made 0.6 is not exact.
    m_clock.advance(0.35);
    m_store.flush();
    ASSERT_TRUE(QFile::exists(configPath));
    EXPECT_FLOAT_EQ(storedConfig().volume, 0.6f);
    EXPECT_FLOAT_EQ(player.engine().volume(), 0.6f);

    player.setVolume(0.601f); // too close to store, but still saved and applied
    EXPECT_EQ(configChanges.size(), 10);
    EXPECT_FLOAT_EQ(player.engine().volume(), 0.601f);

    player.setVolumeRealtime(1.4f); // a slider: applied within bounds, not stored
    EXPECT_FLOAT_EQ(player.engine().volume(), 1.0f);
    EXPECT_EQ(configChanges.size(), 10);
    // Ten steps, the 0.601 and the slider's call make twelve, though the settings took just the
    // first ten.
    EXPECT_EQ(applied.size(), 12);
}

TEST_F(StudioPlayerTest, theStatusSignalFollowsTheStateTheTrackAndTheVolume)
{
    StudioPlayer& player = *m_player;
    QSignalSpy status(&player, &StudioPlayer::statusChanged);
    QSignalSpy states(&player, &StudioPlayer::playbackStateChanged);
    QSignalSpy tracks(&player, &StudioPlayer::currentTrackChanged);
    player.playTrack(m_list[0], m_list);
    EXPECT_GE(status.size(), 1) << "a new track";
    EXPECT_EQ(tracks.size(), 1);
    ASSERT_TRUE(waitUntil([&] { return player.isPlaying(); }));
    // Counted once the track is playing, so that signals of the start are not taken for those of
    // the pause.
    const qsizetype afterStart = status.size();
    EXPECT_GE(states.size(), 1);

    player.pause();
    ASSERT_TRUE(waitUntil([&] { return player.playbackState() == PlaybackState::paused; }));
    EXPECT_GT(status.size(), afterStart) << "a pause";
    const qsizetype afterPause = status.size();
    player.setVolume(0.3f);
    // The pause has been waited for, so the one further signal can only come from the volume.
    EXPECT_EQ(status.size(), afterPause + 1) << "a volume";

    player.setCurrentTrack(m_list[0]); // the same track: no change
    EXPECT_EQ(tracks.size(), 1);
    // The same track with one field changed. It has to count as a change, so comparing identifiers
    // alone would miss it and leave the old mark on show.
    AudioTrack marked = m_list[0];
    marked.isFavorite = true;
    player.setCurrentTrack(marked);
    EXPECT_EQ(tracks.size(), 2);
    EXPECT_TRUE(player.currentIsFavorite());
}

// ---- direct outputs ----

class StudioPlayerDirectOutputTest : public StudioPlayerTest {
protected:
    // A player made now, as at a start, over the same settings.
    std::unique_ptr<StudioPlayer> startAgain()
    {
        // The player is given the silent output although a direct one may be chosen: it has to
        // take the choice from the settings itself. Its plays are not recorded.
        return std::make_unique<StudioPlayer>(
            createAudioOutput(QStringLiteral("null")), nullptr,
            StudioPlayer::Library {[](const QUuid&) {}, [this] { return m_shown; }, [this] { return m_list; }}, m_settings,
            m_language, m_toasts, ZorvAppLogger::shared(QStringLiteral("ZorvMusic")));
    }

    // The reference for what a device should receive: the file's samples as raw 16-bit
    // little-endian, without a header. No rate is asked for, so none is converted; two seconds at
    // 44100 Hz in stereo come to 352800 bytes.
    QByteArray decodedS16(const AudioTrack& track)
    {
        const QString raw = m_home.filePath(QStringLiteral("decoded.s16le"));
        const ExternalToolRun run = runExternalTool(QStringLiteral("ffmpeg"),
            {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-y"), QStringLiteral("-i"), track.url.toLocalFile(),
             QStringLiteral("-f"), QStringLiteral("s16le"), raw});
        EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
        QFile file(raw);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return file.readAll();
    }

    // Built with the fixture, before SetUp makes the player, so the test PCMs are there when a
    // direct output is opened.
    const TestAlsaDevices m_alsa;
};

// The choice is kept beside the configuration and taken again at the next start; the file then reaches
// the device sample for sample, at 100% whatever the stored volume, and leaving it brings the sound
// server back with the stored volume.
TEST_F(StudioPlayerDirectOutputTest, theChosenDirectOutputIsTakenAgainAtStartAndGetsTheSamplesUnchanged)
{
    m_settings.setDirectOutputUID(QStringLiteral("alsa:zm_any"));
    // Another settings object over the same store already sees the choice, with no step of the
    // clock between.
    EXPECT_EQ(StudioSettings(m_store, m_clock).directOutputUID(), QStringLiteral("alsa:zm_any")) << "stored at once";
    // The first player also follows the settings, so it is let go before the second one starts and
    // takes the direct output.
    m_player.reset();
    std::unique_ptr<StudioPlayer> player = startAgain();
    EXPECT_EQ(player->directOutputUID(), QStringLiteral("alsa:zm_any"));
    EXPECT_EQ(player->engine().output().name(), QStringLiteral("alsa"));
    EXPECT_FALSE(m_toasts.isShown());
    EXPECT_TRUE(player->isVolumeFixed());
    EXPECT_FLOAT_EQ(player->engine().volume(), 1.0f) << "the stored volume is " << m_settings.config().volume;

    // A queue of one track, so that playback stops by itself after it and the capture holds
    // nothing else.
    player->playTrack(m_list[0], QList<AudioTrack> {m_list[0]});
    ASSERT_TRUE(waitUntil([&] { return player->isPlaying(); }));
    // A path exists before the device has been opened, so its format is waited for too.
    ASSERT_TRUE(waitUntil([&] { return player->directOutputPath() && player->directOutputPath()->deviceFormat; }));
    EXPECT_EQ(player->directOutputPath()->deviceFormat->sampleFormat, AudioSampleFormat::signed16);
    EXPECT_EQ(player->directOutputPath()->deviceFormat->sampleRate, 44100);
    EXPECT_TRUE(player->directOutputPath()->resamplerName.isEmpty());
    // The capture is complete only when the track has played to its end, which takes about two
    // seconds; the limit leaves room for a slow machine.
    ASSERT_TRUE(waitUntil([&] { return player->playbackState() == PlaybackState::stopped; }, std::chrono::seconds(10)));
    EXPECT_TRUE(TestAlsaDevices::holdsExactly(m_alsa.onlyCapture(QStringLiteral("zm_any")), decodedS16(m_list[0]), 4));

    QSignalSpy routes(player.get(), &StudioPlayer::outputRouteChanged);
    // An empty name means no direct output. The running player changes over at once, with a single
    // signal for the route.
    m_settings.setDirectOutputUID({});
    EXPECT_EQ(routes.size(), 1);
    EXPECT_EQ(player->directOutputUID(), QString());
    EXPECT_EQ(player->directOutputPath(), std::nullopt);
    EXPECT_EQ(player->engine().output().name(), QStringLiteral("null")) << "the output it was given is back";
    EXPECT_FALSE(player->isVolumeFixed());
    EXPECT_FLOAT_EQ(player->engine().volume(), m_settings.config().volume);
}

// Software volume, when switched on, scales the samples again; off, the volume is back at 100%.
TEST_F(StudioPlayerDirectOutputTest, softwareVolumeScalesADirectOutputOnlyWhenSwitchedOn)
{
    StudioPlayer& player = *m_player;
    // Set before the direct output is chosen, so that there is a stored volume other than 1 to
    // leave alone and to come back to.
    player.setVolume(0.5f);
    m_settings.setDirectOutputUID(QStringLiteral("alsa:zm_any"));
    EXPECT_FLOAT_EQ(player.engine().volume(), 1.0f);
    QSignalSpy routes(&player, &StudioPlayer::outputRouteChanged);
    // The switch counts as a change of route. The engine takes the stored 0.5 without the user
    // setting it again.
    m_settings.setSoftwareVolumeEnabled(true);
    EXPECT_EQ(routes.size(), 1);
    EXPECT_FALSE(player.isVolumeFixed());
    EXPECT_FLOAT_EQ(player.engine().volume(), 0.5f);
    player.setVolume(0.4f);
    EXPECT_FLOAT_EQ(player.engine().volume(), 0.4f);
    // With the switch off the engine goes back to 1, while the 0.4 set in between stays in the
    // settings.
    m_settings.setSoftwareVolumeEnabled(false);
    EXPECT_TRUE(player.isVolumeFixed());
    EXPECT_FLOAT_EQ(player.engine().volume(), 1.0f);
    EXPECT_FLOAT_EQ(m_settings.config().volume, 0.4f) << "the user's volume is kept for the sound server";
}

// A direct output that cannot be had leaves the sound server playing, after one toast saying why; the
// choice stays stored, so the next start tries again.
TEST_F(StudioPlayerDirectOutputTest, aDirectOutputThatCannotBeHadLeavesTheSoundServerPlaying)
{
    // A PCM that is not defined and a card number the machine should not have. The reason is the
    // name without its prefix, which the toast has to contain.
    const struct {
        const char* uid;
        const char* reason;
    } cases[] = {
        {"alsa:zm_missing", "zm_missing"},
        {"alsa:hw:97,0", "hw:97,0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.uid);
        m_settings.setDirectOutputUID(QString::fromLatin1(c.uid));
        // The player's name is empty because it uses no direct output, while the settings keep the
        // one chosen, as the last check of the loop shows. A view has to read the player to know
        // what is in use.
        EXPECT_EQ(m_player->directOutputUID(), QString());
        EXPECT_EQ(m_player->engine().output().name(), QStringLiteral("null"));
        EXPECT_FALSE(m_player->isVolumeFixed());
        ASSERT_TRUE(m_toasts.isShown());
        EXPECT_TRUE(m_toasts.isError());
        const QString message = m_toasts.message().value_or(QString());
        EXPECT_TRUE(message.contains(QString::fromLatin1(c.reason))) << message.toStdString();
        EXPECT_TRUE(message.endsWith(QStringLiteral("; playing through the sound server instead."))) << message.toStdString();
        EXPECT_EQ(m_settings.directOutputUID(), QString::fromLatin1(c.uid));
    }
    // Two failed choices in a row must not harm the engine: the output it had still plays.
    m_player->playTrack(m_list[0], m_list);
    EXPECT_TRUE(waitUntil([&] { return m_player->isPlaying(); })) << "through the sound server";
}

// On PipeWire, following the file's rate forces the graph to the track's rate while the queue plays,
// and gives the server its own rate back when the queue ends and when the setting goes off.
TEST_F(StudioPlayerTest, followingTheFilesRateForcesPipeWiresRateWhileTheQueuePlays)
{
    const QString missing = PrivatePipeWireServer::missingProgram();
    // Without the server's programs the test is skipped and names the missing one, so that a
    // machine lacking them does not report a failure.
    if (!missing.isEmpty())
        GTEST_SKIP() << missing.toStdString() << " is not installed: following the file's rate is not tested";
    // A server of the test's own, so that forcing a rate does not touch the one the user listens
    // to. Both variables have to be set before the rate is read and the player is made.
    const PrivatePipeWireServer server;
    ASSERT_TRUE(server.isRunning()) << server.startError().toStdString();
    const EnvironmentOverride runtime("PIPEWIRE_RUNTIME_DIR", server.runtimeDirectory());
    const EnvironmentOverride pulse("PULSE_SERVER", server.pulseServer());
    // Both an empty value and 0 mean that no rate is forced, so either is accepted.
    const auto unforced = [] { return PipeWireRateFollower::forcedRate().isEmpty() || PipeWireRateFollower::forcedRate() == u"0"; };
    ASSERT_TRUE(unforced());
    // Switched on before the player is made, so it has to take the setting as it finds it and not
    // from a change.
    m_settings.setFollowsFileRate(true);
    StudioPlayer player(createAudioOutput(QStringLiteral("pulse")), nullptr,
                        StudioPlayer::Library {[](const QUuid&) {}, [this] { return m_shown; }, [this] { return m_list; }},
                        m_settings, m_language, m_toasts, ZorvAppLogger::shared(QStringLiteral("ZorvMusic")));

    // Both tracks have the same rate, so between them the forced rate must simply stay.
    player.playTrack(m_list[0], QList<AudioTrack> {m_list[0], m_list[1]});
    ASSERT_TRUE(waitUntil([&] { return player.isPlaying(); }));
    EXPECT_EQ(PipeWireRateFollower::forcedRate(), QStringLiteral("44100"));
    // The queue moves on by itself when the first tone ends, so this is the change of track a
    // listener would have.
    ASSERT_TRUE(waitUntil([&] { return player.queueIndex() == 1; }, std::chrono::seconds(10)));
    EXPECT_EQ(PipeWireRateFollower::forcedRate(), QStringLiteral("44100")) << "kept between the queue's tracks";
    ASSERT_TRUE(waitUntil([&] { return player.playbackState() == PlaybackState::stopped; }, std::chrono::seconds(10)));
    EXPECT_TRUE(unforced()) << "the queue ended: " << PipeWireRateFollower::forcedRate().toStdString();

    // A second play shows that the rate can be forced again after it was given back. This time the
    // setting goes off while the track still plays, and the rate is free as soon as the call
    // returns, with no wait.
    player.playTrack(m_list[2], QList<AudioTrack> {m_list[2]});
    ASSERT_TRUE(waitUntil([&] { return player.isPlaying(); }));
    EXPECT_EQ(PipeWireRateFollower::forcedRate(), QStringLiteral("44100"));
    m_settings.setFollowsFileRate(false);
    EXPECT_TRUE(unforced()) << "switched off: " << PipeWireRateFollower::forcedRate().toStdString();
    EXPECT_FALSE(m_toasts.isShown());
}

} // namespace
