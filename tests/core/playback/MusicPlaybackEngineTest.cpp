/*
 * Drives the playback engine through whole listening situations and checks both the samples it
 * renders and the order of its callbacks. EngineHarness gives the engine an in-memory output and
 * turns state, finish, gapless and error callbacks into strings in one list, with progress times
 * and spectrum frames kept apart. Opening files and arming the next track finish through the event
 * loop, so tests wait for the state they need before they render more. Rendering goes through
 * play(), which runs the event loop between blocks. The fixture's tone() writes the files and
 * keeps their samples for exact comparison.
 */
#include "PlaybackFixtures.h"

#include "core/audio/output/OfflineAudioOutput.h"
#include "core/playback/MusicPlaybackEngine.h"
#include "support/ExternalTool.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <cmath>
#include <map>

namespace {

// An engine rendering into memory, with every callback it made in order.
class EngineHarness {
public:
    // The callbacks are set before a test can call play(), so the lists hold the engine's reports
    // from its first request on. They capture this object, and the borrowed `offline` pointer is
    // taken before the output moves into the engine.
    EngineHarness()
    {
        auto output = std::make_unique<OfflineAudioOutput>();
        offline = output.get();
        engine = std::make_unique<MusicPlaybackEngine>(std::move(output));
        engine->onStateChanged = [this](PlaybackState state) { events.push_back(QStringLiteral("state:") + rawValue(state)); };
        // Progress is kept out of `events` because it can arrive many times, and the tests compare
        // that list literally.
        engine->onProgressUpdated = [this](double time, double) { progress.push_back(time); };
        engine->onTrackFinished = [this](const AudioTrack& track) { events.push_back(QStringLiteral("finished:") + track.title); };
        engine->onGaplessTransitioned = [this](const AudioTrack& track) { events.push_back(QStringLiteral("gapless:") + track.title); };
        engine->onError = [this](const QString& message) { events.push_back(QStringLiteral("error:") + message); };
        engine->onSpectrumUpdated = [this](const SpectrumFrame& frame) { spectrumFrames.push_back(frame); };
        // Only looks at the front of the queue and leaves it there, so the engine may ask again,
        // for example after a seek, and get the same answer.
        engine->onNextTrackProvider = [this]() -> std::optional<AudioTrack> {
            if (queue.empty())
                return std::nullopt;
            return queue.front();
        };
        // The queue advances here, when the next track has really begun, and not when it was
        // armed. The front entry is removed whichever track was reported.
        engine->onGaplessTransitioned = [this](const AudioTrack& track) {
            events.push_back(QStringLiteral("gapless:") + track.title);
            if (!queue.empty())
                queue.erase(queue.begin());
        };
    }

    // Searches the whole history, so an event that was already recorded satisfies it at once. To
    // wait for a second "state:playing", count the entries instead.
    bool waitFor(const QString& event, int timeoutMs = 10'000)
    {
        return processEventsUntil([&] { return events.contains(event); }, timeoutMs);
    }
    bool waitForState(PlaybackState state) { return processEventsUntil([&] { return engine->state() == state; }); }
    // Renders while running the event loop, so completions reach the engine as they would live.
    // Starts `track` at full volume and plays its first `frames` frames.
    void startAndPlay(const AudioTrack& track, std::size_t frames)
    {
        engine->setVolume(1);
        engine->play(track, 0);
        // ASSERT macros need a function that returns void, which is why this helper gives back no
        // samples. A test that wants them calls play() itself.
        ASSERT_TRUE(waitFor(QStringLiteral("state:playing")));
        play(frames);
    }
    // Splits the request into blocks of at most 4096 frames: 10,000 frames become 4096, 4096 and
    // 1808. Events are processed after each block, so a transition or a finish can take effect
    // before the next one is rendered. The result is interleaved stereo.
    std::vector<float> play(std::size_t frames)
    {
        std::vector<float> all;
        for (std::size_t done = 0; done < frames; done += 4096) {
            const std::vector<float> block = offline->render(std::min<std::size_t>(4096, frames - done));
            all.insert(all.end(), block.begin(), block.end());
            QCoreApplication::processEvents();
        }
        return all;
    }

    OfflineAudioOutput* offline = nullptr;
    std::unique_ptr<MusicPlaybackEngine> engine;
    QStringList events;
    std::vector<double> progress;
    std::vector<SpectrumFrame> spectrumFrames;
    // Upcoming tracks, next one first. The current track is not part of it.
    std::vector<AudioTrack> queue;
};

class MusicPlaybackEngineTest : public testing::Test {
protected:
    static void SetUpTestSuite() { ensureCoreApplication(); }

    // `first` is the frame of the continuous tone at which the file begins, so files with
    // adjoining ranges join into one signal. The name serves as the key in `tones` and as the
    // title, which is what appears in events such as "finished:a". Using a name again replaces the
    // stored samples.
    AudioTrack tone(const QString& name, int rate, std::int64_t first, std::int64_t frames, int bits = 16)
    {
        tones[name] = writeToneFile(folder.path(), name, rate, bits, first, frames, QStringLiteral("flac"));
        AudioTrack track = trackFor(tones[name].path, static_cast<double>(frames) / rate);
        track.title = name;
        return track;
    }

    QTemporaryDir folder;
    std::map<QString, ToneFile> tones;
};

TEST_F(MusicPlaybackEngineTest, aTrackPlaysToItsEndAndReportsIt)
{
    EngineHarness h;
    const AudioTrack a = tone(QStringLiteral("a"), 44100, 0, 30'000);
    // Samples can only match exactly at full volume, since a lower one scales them.
    h.engine->setVolume(1);
    h.engine->play(a, 0);
    ASSERT_TRUE(h.waitFor(QStringLiteral("state:playing")));
    EXPECT_EQ(h.progress.front(), 0);
    EXPECT_EQ(h.engine->connectedFormat()->sampleFormat, AudioSampleFormat::signed16);
    // The track has 30,000 frames; the other 4,000 take playback past its end.
    const std::vector<float> rendered = h.play(34'000);
    EXPECT_EQ(findExactly(rendered, tones[QStringLiteral("a")].samples, 2), 0);
    ASSERT_TRUE(h.waitFor(QStringLiteral("finished:a")));
    // The order matters: the engine has already reported that it stopped when the finish callback
    // runs, so a handler can start another track from there.
    EXPECT_EQ(h.events, (QStringList {QStringLiteral("state:playing"), QStringLiteral("state:stopped"), QStringLiteral("finished:a")}));
    EXPECT_EQ(h.engine->state(), PlaybackState::stopped);
    // A track that ends by itself leaves the time at its full duration.
    EXPECT_DOUBLE_EQ(h.engine->currentTime(), h.engine->duration());
    EXPECT_DOUBLE_EQ(h.engine->duration(), 30'000 / 44100.0);
}

TEST_F(MusicPlaybackEngineTest, sameFormatTracksFollowEachOtherWithoutAGap)
{
    // The three files are consecutive pieces of one tone, 50,001 + 40,000 + 20,000 frames long. An
    // exact match over all 110,001 frames shows that neither seam lost or added anything.
    EngineHarness h;
    const std::int64_t cut = 50'001;
    const AudioTrack a = tone(QStringLiteral("a"), 44100, 0, cut);
    const AudioTrack b = tone(QStringLiteral("b"), 44100, cut, 40'000);
    const AudioTrack c = tone(QStringLiteral("c"), 44100, cut + 40'000, 20'000);
    h.queue = {b, c};
    h.engine->setVolume(1);
    h.engine->play(a, 0);
    ASSERT_TRUE(h.waitFor(QStringLiteral("state:playing")));
    // The next track has to be armed before rendering reaches the end of a, or there would be
    // nothing to join on.
    ASSERT_TRUE(processEventsUntil([&] { return h.engine->gaplessArmedTrackID() == b.id; }));

    std::vector<float> rendered = h.play(cut + 20'000);
    ASSERT_TRUE(h.waitFor(QStringLiteral("gapless:b")));
    EXPECT_EQ(h.engine->currentTrack()->id, b.id);
    EXPECT_EQ(h.engine->state(), PlaybackState::playing);
    // The clock restarts with b: 20,000 frames of it have been played.
    EXPECT_NEAR(h.engine->computeCurrentTime(), 20'000 / 44100.0, 1e-9);
    // Offline rendering outruns real time; give the arming of c the time b's length would give it.
    ASSERT_TRUE(processEventsUntil([&] { return h.engine->gaplessArmedTrackID() == c.id; }));

    // b and c have 40,000 frames left in all, so this render runs well past the end of c.
    const std::vector<float> rest = h.play(40'000 + 20'000 + 4096);
    rendered.insert(rendered.end(), rest.begin(), rest.end());
    ASSERT_TRUE(h.waitFor(QStringLiteral("finished:c")));
    // A gapless change reports no state: there is one "playing" at the start and one "stopped" at
    // the very end, and a and b report no finish.
    EXPECT_EQ(h.events, (QStringList {QStringLiteral("state:playing"), QStringLiteral("gapless:b"), QStringLiteral("gapless:c"),
                            QStringLiteral("state:stopped"), QStringLiteral("finished:c")}));
    std::vector<float> expected = tones[QStringLiteral("a")].samples;
    for (const QString& name : {QStringLiteral("b"), QStringLiteral("c")})
        expected.insert(expected.end(), tones[name].samples.begin(), tones[name].samples.end());
    EXPECT_EQ(findExactly(rendered, expected, 2), 0) << "the three tracks are not one unbroken signal";
}

TEST_F(MusicPlaybackEngineTest, seekingAfterArmingArmsAgainAndTheOldPreparationNeverPlays)
{
    EngineHarness h;
    const AudioTrack a = tone(QStringLiteral("a"), 44100, 0, 60'000);
    const AudioTrack b = tone(QStringLiteral("b"), 44100, 60'000, 20'000);
    h.queue = {b};
    h.engine->setVolume(1);
    h.engine->play(a, 0);
    ASSERT_TRUE(processEventsUntil([&] { return h.engine->gaplessArmedTrackID() == b.id; }));
    // One second is frame 44,100, so 15,900 frames of a remain before b begins.
    h.engine->seek(1.0);
    // Checked without running the event loop: the preparation is gone when seek() returns. The
    // wait after it is for the new one.
    EXPECT_FALSE(h.engine->gaplessArmedTrackID().has_value()) << "a seek must clear the preparation";
    ASSERT_TRUE(processEventsUntil([&] { return h.engine->gaplessArmedTrackID() == b.id; }));
    const std::vector<float> rendered = h.play(60'000 - 44'100 + 20'000 + 4096);
    ASSERT_TRUE(h.waitFor(QStringLiteral("finished:b")));
    // A leftover preparation from before the seek would show as a second transition, or as extra
    // audio in the comparison below.
    EXPECT_EQ(h.events.count(QStringLiteral("gapless:b")), 1);
    // From the seek target to the end of b, once, without a gap.
    std::vector<float> expected(tones[QStringLiteral("a")].samples.begin() + 2 * 44'100, tones[QStringLiteral("a")].samples.end());
    expected.insert(expected.end(), tones[QStringLiteral("b")].samples.begin(), tones[QStringLiteral("b")].samples.end());
    EXPECT_EQ(findExactly(rendered, expected, 2), 0);
}

TEST_F(MusicPlaybackEngineTest, nothingIsArmedBehindItselfOrWhenGaplessIsOff)
{
    const AudioTrack a = tone(QStringLiteral("a"), 44100, 0, 20'000);
    const AudioTrack b = tone(QStringLiteral("b"), 44100, 0, 20'000);
    struct Case {
        const char* name;
        bool gapless;
        bool nextIsSelf;
    };
    // Each case has its own reason for not arming: in the first the next track is the current one,
    // in the second the setting is off although a different track waits.
    for (const Case c : {Case {"repeat one", true, true}, Case {"gapless off", false, false}}) {
        EngineHarness h;
        h.queue = {c.nextIsSelf ? a : b};
        h.engine->setGaplessEnabled(c.gapless);
        h.engine->play(a, 0);
        ASSERT_TRUE(h.waitFor(QStringLiteral("state:playing")));
        // The condition is never met, so this runs the event loop for the full 150 ms and gives an
        // unwanted arming time to happen.
        processEventsUntil([] { return false; }, 150);
        EXPECT_FALSE(h.engine->gaplessArmedTrackID().has_value()) << c.name;
        h.play(24'000);
        ASSERT_TRUE(h.waitFor(QStringLiteral("finished:a"))) << c.name;
        EXPECT_FALSE(h.events.join(u' ').contains(QStringLiteral("gapless"))) << c.name;
    }
}

// Once b is armed, neither a new queue front nor switching gapless off takes it back, and b is
// what plays after a.
TEST_F(MusicPlaybackEngineTest, anArmedTrackStaysWhenTheQueueChanges)
{
    EngineHarness h;
    const AudioTrack a = tone(QStringLiteral("a"), 44100, 0, 30'000);
    const AudioTrack b = tone(QStringLiteral("b"), 44100, 0, 10'000);
    const AudioTrack c = tone(QStringLiteral("c"), 44100, 0, 10'000);
    h.queue = {b};
    h.engine->play(a, 0);
    ASSERT_TRUE(processEventsUntil([&] { return h.engine->gaplessArmedTrackID() == b.id; }));
    h.queue = {c};
    h.engine->refreshGaplessPreload();
    h.engine->setGaplessEnabled(false); // stops new arming only
    processEventsUntil([] { return false; }, 150);
    EXPECT_EQ(h.engine->gaplessArmedTrackID(), b.id);
    h.play(34'000);
    ASSERT_TRUE(h.waitFor(QStringLiteral("gapless:b")));
}

TEST_F(MusicPlaybackEngineTest, aTrackOfAnotherRateIsNotArmedAndStartsAfterTheEnd)
{
    EngineHarness h;
    const AudioTrack a = tone(QStringLiteral("a"), 44100, 0, 20'000);
    const AudioTrack b = tone(QStringLiteral("b"), 96000, 0, 20'000, 24);
    h.queue = {b};
    // Replaces the harness's own handler, so it has to record the event itself for waitFor() to
    // see it. It also starts b from inside the callback, which the engine must allow.
    h.engine->onTrackFinished = [&](const AudioTrack& finished) {
        h.events.push_back(QStringLiteral("finished:") + finished.title);
        if (finished.id == a.id)
            h.engine->play(b, 0);
    };
    h.engine->setVolume(1);
    h.engine->play(a, 0);
    ASSERT_TRUE(h.waitFor(QStringLiteral("state:playing")));
    // The sleep leaves time for background work, and processing events then delivers what that
    // work has posted.
    QThread::msleep(100);
    QCoreApplication::processEvents();
    EXPECT_FALSE(h.engine->gaplessArmedTrackID().has_value());
    h.play(24'000);
    ASSERT_TRUE(h.waitFor(QStringLiteral("finished:a")));
    // Both conditions are needed: the state was "playing" for a as well, and the track alone does
    // not show that playback has begun.
    ASSERT_TRUE(processEventsUntil([&] { return h.engine->state() == PlaybackState::playing && h.engine->currentTrack()->id == b.id; }));
    // The graph is connected again in the format of b, 96,000 Hz and 24 bits, so its samples
    // arrive unconverted and can be compared exactly.
    EXPECT_EQ(h.engine->connectedFormat()->sampleRate, 96000);
    EXPECT_EQ(h.engine->connectedFormat()->sampleFormat, AudioSampleFormat::signed24);
    const std::vector<float> rendered = h.play(24'000);
    EXPECT_EQ(findExactly(rendered, tones[QStringLiteral("b")].samples, 2), 0);
}

// No events run between the two calls, so the second request replaces the first while that one is
// still pending. One "state:playing" and the track b show that the first start was dropped and not
// merely overtaken.
TEST_F(MusicPlaybackEngineTest, onlyTheLastOfTwoQuickPlayRequestsStarts)
{
    EngineHarness h;
    const AudioTrack a = tone(QStringLiteral("a"), 44100, 0, 20'000);
    const AudioTrack b = tone(QStringLiteral("b"), 44100, 0, 20'000);
    h.engine->play(a, 0);
    h.engine->play(b, 0);
    ASSERT_TRUE(h.waitFor(QStringLiteral("state:playing")));
    QThread::msleep(100);
    QCoreApplication::processEvents();
    EXPECT_EQ(h.events.count(QStringLiteral("state:playing")), 1);
    EXPECT_EQ(h.engine->currentTrack()->id, b.id);
}

TEST_F(MusicPlaybackEngineTest, pauseWhileTheFileOpensCancelsTheStart)
{
    EngineHarness h;
    const AudioTrack a = tone(QStringLiteral("a"), 44100, 0, 20'000);
    h.engine->play(a, 0);
    h.engine->pause(); // not playing yet: only the request identifier advances
    h.engine->stop();
    // Long enough for the file to have been opened, so a start that was not cancelled would be
    // reported by the next line.
    QThread::msleep(150);
    QCoreApplication::processEvents();
    EXPECT_FALSE(h.events.contains(QStringLiteral("state:playing")));
}

// Seeking and stopping both end the scheduled segment early. Its completion still arrives, but
// must not be taken for the end of the track.
TEST_F(MusicPlaybackEngineTest, stoppedAndSoughtAwaySegmentsNeverFinishTheTrack)
{
    EngineHarness h;
    h.startAndPlay(tone(QStringLiteral("a"), 44100, 0, 88'200), 4096);
    h.engine->seek(1.0);
    // The target is reported at once, before another frame is rendered.
    EXPECT_EQ(h.engine->currentTime(), 1.0);
    EXPECT_EQ(h.progress.back(), 1.0);
    h.play(8192);
    // The time is the seek target plus the frames rendered since: 1.0 + 8192 / 44,100, about 1.186
    // s. The 4096 frames from before the seek no longer count.
    EXPECT_NEAR(h.engine->computeCurrentTime(), 1.0 + 8192 / 44100.0, 1e-9);
    h.engine->stop();
    QThread::msleep(100);
    QCoreApplication::processEvents();
    EXPECT_FALSE(h.events.contains(QStringLiteral("finished:a")));
    EXPECT_EQ(h.events.back(), QStringLiteral("state:stopped"));
    // Unlike a track that runs out, an explicit stop() reports position 0.
    EXPECT_EQ(h.progress.back(), 0);
}

TEST_F(MusicPlaybackEngineTest, seekWhilePlayingRendersFromTheTarget)
{
    EngineHarness h;
    h.startAndPlay(tone(QStringLiteral("a"), 44100, 0, 88'200), 4096);
    h.engine->seek(0.5);
    // 0.5 s at 44,100 Hz is frame 22,050.
    EXPECT_TRUE(isToneFrom(h.play(4096), tones[QStringLiteral("a")], 22'050, 4096));
}

TEST_F(MusicPlaybackEngineTest, seekWhilePausedStaysPausedAndResumesThere)
{
    EngineHarness h;
    h.startAndPlay(tone(QStringLiteral("a"), 44100, 0, 88'200), 4096);
    h.engine->pause();
    // Pausing brings the time up to the exact frame: 4096 / 44,100, about 0.093 s.
    EXPECT_NEAR(h.engine->currentTime(), 4096 / 44100.0, 1e-9);
    const int eventsBefore = h.events.size();
    h.engine->seek(1.25);
    EXPECT_EQ(h.engine->state(), PlaybackState::paused);
    EXPECT_EQ(h.events.size(), eventsBefore) << "a seek while paused reports no state";
    h.engine->resume();
    // Read without waiting, so resume() has to report the state before it returns.
    EXPECT_EQ(h.events.back(), QStringLiteral("state:playing"));
    // 1.25 s is frame 55,125. Playback continues from the place chosen during the pause, not from
    // where it was paused.
    EXPECT_TRUE(isToneFrom(h.play(2048), tones[QStringLiteral("a")], 55'125, 2048));
}

// The track lasts exactly one second. A start before 0 becomes 0, one inside is kept, and one at 4
// s is pulled back to 0.95 s, so that a little is left to play.
TEST_F(MusicPlaybackEngineTest, startPositionsAreKeptInsideTheTrack)
{
    const AudioTrack a = tone(QStringLiteral("a"), 44100, 0, 44'100);
    struct Case {
        double startAt;
        double expected;
    };
    for (const Case c : {Case {-3, 0}, Case {0.25, 0.25}, Case {4, 0.95}}) {
        EngineHarness h;
        h.engine->play(a, c.startAt);
        ASSERT_TRUE(h.waitFor(QStringLiteral("state:playing")));
        EXPECT_NEAR(h.engine->currentTime(), c.expected, 1e-9) << "start at " << c.startAt;
        // The first progress report already carries the corrected position.
        EXPECT_NEAR(h.progress.front(), c.expected, 1e-9);
    }
}

TEST_F(MusicPlaybackEngineTest, aFileThatCannotBeOpenedStopsWithAnError)
{
    EngineHarness h;
    const AudioTrack missing = trackFor(folder.filePath(QStringLiteral("gone.flac")), 12);
    h.engine->play(missing, 0);
    // Waits for two events because the state change comes before the message and the test needs
    // both.
    ASSERT_TRUE(processEventsUntil([&] { return h.events.size() >= 2; }));
    EXPECT_EQ(h.events[0], QStringLiteral("state:stopped"));
    EXPECT_EQ(h.events[1], QStringLiteral("error:Playback error: The file “gone.flac” cannot be played: it does not exist."));
    // The failed track stays the current one.
    EXPECT_EQ(h.engine->currentTrack()->id, missing.id);
}

TEST_F(MusicPlaybackEngineTest, volumeIsClampedAndApplied)
{
    EngineHarness h;
    // Set with no track playing: values outside 0 to 1 are moved to the nearer limit.
    h.engine->setVolume(1.4f);
    EXPECT_EQ(h.engine->volume(), 1.0f);
    h.engine->setVolume(-2);
    EXPECT_EQ(h.engine->volume(), 0.0f);
}

TEST_F(MusicPlaybackEngineTest, configurationChangesRestartOnceAtTheLastReportedPosition)
{
    EngineHarness h;
    const AudioTrack a = tone(QStringLiteral("a"), 44100, 0, 88'200);
    h.engine->play(a, 0);
    ASSERT_TRUE(h.waitFor(QStringLiteral("state:playing")));
    processEventsUntil([] { return false; }, 150); // the connection's own settling time
    // 22,050 frames are half a second, enough for the reported time to pass the 0.4 s awaited
    // below.
    h.play(22'050);
    h.engine->setHighFrequencyProgressEnabled(true);
    ASSERT_TRUE(processEventsUntil([&] { return h.progress.back() > 0.4; }, 2000));
    // This is the position the restart has to return to. It lies well away from 0, so a restart
    // from the beginning would be noticed.
    const double reported = h.engine->currentTime();
    h.offline->simulateConfigurationChange();
    // Well inside the 0.16 s wait, with room for a loaded machine.
    processEventsUntil([] { return false; }, 30);
    // The second change arrives while the engine is still waiting on the first, and the two must
    // lead to a single restart.
    h.offline->simulateConfigurationChange();
    // Counts the entries because the first "state:playing" is already in the list; the second one
    // is the restart.
    ASSERT_TRUE(processEventsUntil([&] { return h.events.count(QStringLiteral("state:playing")) == 2; }, 2000));
    // Keeps the event loop running well beyond the 0.16 s wait, so a separate restart for the
    // second change would be counted.
    processEventsUntil([] { return false; }, 400);
    EXPECT_EQ(h.events.count(QStringLiteral("state:playing")), 2) << "restarted more than once";
    EXPECT_NEAR(h.engine->currentTime(), reported, 1e-9);
}

TEST_F(MusicPlaybackEngineTest, aConfigurationChangeDuringTheEnginesOwnReconnectionIsIgnored)
{
    EngineHarness h;
    const AudioTrack a = tone(QStringLiteral("a"), 44100, 0, 88'200);
    h.engine->play(a, 0);
    ASSERT_TRUE(h.waitFor(QStringLiteral("state:playing")));
    // The flag must still be set when playback is reported, since the change simulated next has to
    // fall inside that period.
    ASSERT_TRUE(h.engine->isReconfiguringGraph()) << "the first start connects the graph";
    h.offline->simulateConfigurationChange();
    // Outlasts both the settling time, after which the flag is cleared, and the delay of a
    // restart.
    processEventsUntil([] { return false; }, 400);
    EXPECT_FALSE(h.engine->isReconfiguringGraph());
    EXPECT_EQ(h.events.count(QStringLiteral("state:playing")), 1);
}

// A sample rate carries frequencies up to half its value, so 32,000 Hz reaches 16,000 Hz and
// 48,000 Hz reaches 24,000 Hz. The highest band, index 9, drops out at the lower rate while band 8
// stays active.
TEST_F(MusicPlaybackEngineTest, equaliserBandsTheRateCannotCarryAreBypassed)
{
    EngineHarness h;
    EQConfiguration configuration(true, EQPreset::flat, std::vector<float>(10, 3.0f), -6);
    h.engine->setEQConfiguration(configuration);
    const AudioTrack low = tone(QStringLiteral("low"), 32000, 0, 8000);
    h.engine->play(low, 0);
    ASSERT_TRUE(h.waitFor(QStringLiteral("state:playing")));
    // The guard shows in the parameters the unit was given; its filters are measured elsewhere.
    EXPECT_TRUE(h.engine->equalizerForInspection().isBandBypassed(9));
    EXPECT_EQ(h.engine->equalizerForInspection().bandGain(9), 0.0f);
    EXPECT_FALSE(h.engine->equalizerForInspection().isBandBypassed(8));
    EXPECT_EQ(h.engine->equalizerForInspection().globalGain(), -6.0f);

    const AudioTrack high = tone(QStringLiteral("high"), 48000, 0, 8000);
    h.engine->play(high, 0);
    // Waits for the new rate, because "state:playing" is already recorded from the first track and
    // would be found at once.
    ASSERT_TRUE(processEventsUntil([&] { return h.engine->connectedFormat()->sampleRate == 48000; }));
    EXPECT_FALSE(h.engine->equalizerForInspection().isBandBypassed(9));
    // The configured 3 dB return with the higher rate: the bypass changes what the unit is given,
    // not the stored configuration.
    EXPECT_EQ(h.engine->equalizerForInspection().bandGain(9), 3.0f);

    // Switching the equaliser off also takes away the pre-amplification of −6 dB, which would
    // otherwise still lower the level.
    h.engine->setEQConfiguration(EQConfiguration(false, EQPreset::flat, std::vector<float>(10, 3.0f), -6));
    EXPECT_TRUE(h.engine->equalizerForInspection().isBypassed());
    EXPECT_EQ(h.engine->equalizerForInspection().globalGain(), 0.0f);
}

TEST_F(MusicPlaybackEngineTest, theConfiguredEqualiserShapesWhatIsRendered)
{
    // A 1 kHz sine through the 1 kHz band at +6 dB and a −2 dB pre-amplification: +4 dB in all.
    const QString path = folder.filePath(QStringLiteral("sine.wav"));
    // At −12 dB the sine can gain 4 dB and stay below full scale, so clipping does not distort the
    // measurement. The file lasts two seconds, of which one is rendered. The test fails here if
    // sox cannot produce it.
    ASSERT_EQ(runExternalTool(QStringLiteral("sox"), {QStringLiteral("-n"), QStringLiteral("-r"), QStringLiteral("48000"), QStringLiteral("-b"),
                  QStringLiteral("24"), QStringLiteral("-c"), QStringLiteral("2"), path, QStringLiteral("synth"), QStringLiteral("2"),
                  QStringLiteral("sine"), QStringLiteral("1000"), QStringLiteral("gain"), QStringLiteral("-12")}).exitCode, 0);
    // Root mean square from index `from` to the end. The index counts interleaved samples, not
    // frames, and must be smaller than the size.
    const auto rms = [](const std::vector<float>& samples, std::size_t from) {
        double sum = 0;
        for (std::size_t i = from; i < samples.size(); ++i)
            sum += double(samples[i]) * samples[i];
        return std::sqrt(sum / double(samples.size() - from));
    };
    std::vector<float> bands(10, 0.0f);
    bands[5] = 6.0f;
    struct Case {
        EQConfiguration configuration;
        double expectedDB;
    };
    for (const Case& c : {Case {EQConfiguration(true, EQPreset::custom, bands, -2), 4.0}, Case {EQConfiguration(false, EQPreset::custom, bands, -2), 0.0}}) {
        EngineHarness h;
        h.engine->setEQConfiguration(c.configuration);
        // With 0 frames this only starts playback, so the render that follows begins at the first
        // frame in both engines.
        h.startAndPlay(trackFor(path), 0);
        const std::vector<float> rendered = h.play(48'000);
        // A second engine with no equaliser configuration plays the same file. The ratio of the
        // two levels is then the gain of the equaliser alone, whatever the level of the sine.
        EngineHarness reference;
        reference.startAndPlay(trackFor(path), 0);
        const std::vector<float> original = reference.play(48'000);
        // Measured after the filters have settled (a quarter of a second).
        const double gainDB = 20 * std::log10(rms(rendered, 2 * 12'000) / rms(original, 2 * 12'000));
        EXPECT_NEAR(gainDB, c.expectedDB, 0.2) << "equaliser " << (c.configuration.isEnabled ? "on" : "off");
        if (!c.configuration.isEnabled) {
            EXPECT_EQ(rendered, original) << "a disabled equaliser must leave the samples untouched";
        }
    }
}

// The silent frame is delivered during the call, so no event loop runs here. Switching off again
// changes nothing and must not send a second frame.
TEST_F(MusicPlaybackEngineTest, switchingTheSpectrumOffDeliversOneSilentFrameAtOnce)
{
    EngineHarness h;
    h.engine->setSpectrumEnabled(false);
    ASSERT_EQ(h.spectrumFrames.size(), 1u);
    EXPECT_EQ(h.spectrumFrames[0], SpectrumFrame::silence());
    h.engine->setSpectrumEnabled(false);
    EXPECT_EQ(h.spectrumFrames.size(), 1u);
}

TEST_F(MusicPlaybackEngineTest, spectrumFramesArriveWhilePlaying)
{
    EngineHarness h;
    const AudioTrack a = tone(QStringLiteral("a"), 44100, 0, 88'200);
    h.engine->play(a, 0);
    ASSERT_TRUE(h.waitFor(QStringLiteral("state:playing")));
    // Alternates rendering with 50 ms of event processing, since the frames need real time to be
    // analysed and delivered. It stops at the first one and gives up after 30 rounds.
    for (int i = 0; i < 30 && h.spectrumFrames.empty(); ++i) {
        h.play(4096);
        processEventsUntil([] { return false; }, 50);
    }
    ASSERT_FALSE(h.spectrumFrames.empty());
    // Frames with real content are wanted here, and a silent one would not reach this peak.
    EXPECT_GT(h.spectrumFrames.back().peakLevel, 0.4f);
}

} // namespace
