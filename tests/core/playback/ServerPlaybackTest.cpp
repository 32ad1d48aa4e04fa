// The engine end to end through the tests' private sound server: what reaches a sink is read back from
// its monitor and compared, sample for sample, with the files that were played.
#include "PlaybackFixtures.h"

#include "core/audio/output/AudioOutputFactory.h"
#include "core/playback/MusicPlaybackEngine.h"
#include "core/artwork/ArtworkDiskCache.h"
#include "core/library/MusicLibraryScanner.h"
#include "support/CueImageFixtures.h"
#include "support/FileFixtures.h"
#include "support/MonitorRecorder.h"
#include "support/SoundServerTools.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <QProcess>

#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <unordered_map>

namespace {

// A stretch of the recording that is a stretch of the played signal: recorded frames
// [recordedStart, recordedStart + length) equal signal frames [signalStart, signalStart + length).
struct MatchedRun {
    // Both starts and the length count stereo frames, not single samples, so at 44100 Hz a length
    // of 44100 is one second.
    std::int64_t recordedStart = 0;
    std::int64_t signalStart = 0;
    std::int64_t length = 0;
    std::int64_t signalEnd() const { return signalStart + length; }
};

// Splits the recording into the runs of the signal it holds, in recorded order. Silence and anything
// that is not the signal sample for sample belong to no run.
std::vector<MatchedRun> matchedRuns(const PcmRecording& recording, const std::vector<float>& signal)
{
    // Undoes the fixture's scaling at the recording's own bit depth. With 16 bits the scale is
    // 32768, so a signal sample of 0.5 becomes 16384 and can be compared as an exact integer.
    const double scale = std::ldexp(1.0, recording.bits - 1);
    // Packs a stereo frame into one key, left in the upper 32 bits and right in the lower. The
    // mask stops a negative right sample from sign-extending over the left one: (1, -1) gives
    // 0x1FFFFFFFF.
    const auto frameKey = [](std::int64_t left, std::int64_t right) { return (left << 32) ^ (right & 0xffffffff); };
    // A multimap, because the same pair of values can recur in the wave, and each position is a
    // possible start for a run.
    std::unordered_multimap<std::int64_t, std::int64_t> framesByValue;
    const std::int64_t signalFrames = static_cast<std::int64_t>(signal.size() / 2);
    std::vector<std::int64_t> signalInts(signal.size());
    for (std::size_t i = 0; i < signal.size(); ++i)
        signalInts[i] = std::llround(signal[i] * scale);
    // All-zero frames stay out of the index. Otherwise silence in the recording would match the
    // zero frames of the signal and be taken for played audio.
    for (std::int64_t k = 0; k < signalFrames; ++k)
        if (signalInts[2 * k] != 0 || signalInts[2 * k + 1] != 0)
            framesByValue.emplace(frameKey(signalInts[2 * k], signalInts[2 * k + 1]), k);

    const auto recorded = [&](std::int64_t r, int c) { return static_cast<std::int64_t>(recording.sample(r, c)); };
    // Checks the upper bounds before reading, so the matching loop below can run up to the end of
    // either side. Negative positions are not checked; a caller stepping backwards has to do that
    // itself.
    const auto sameFrame = [&](std::int64_t r, std::int64_t k) {
        return r < static_cast<std::int64_t>(recording.frameCount()) && k < signalFrames && recorded(r, 0) == signalInts[2 * k]
            && recorded(r, 1) == signalInts[2 * k + 1];
    };
    std::vector<MatchedRun> runs;
    // Shorter matches are dropped as coincidence, so a genuine fragment of 15 frames would not be
    // reported either.
    constexpr std::int64_t minimumRun = 16;
    // The header has no increment: the body either jumps past a run it found or moves on by one
    // frame.
    for (std::int64_t r = 0; r < static_cast<std::int64_t>(recording.frameCount());) {
        MatchedRun best;
        const auto [first, last] = framesByValue.equal_range(frameKey(recorded(r, 0), recorded(r, 1)));
        // Follows each candidate position as far as it matches and keeps the longest, since one
        // equal frame does not tell which part of the wave is being heard.
        for (auto candidate = first; candidate != last; ++candidate) {
            std::int64_t length = 0;
            while (sameFrame(r + length, candidate->second + length))
                ++length;
            if (length > best.length)
                best = {r, candidate->second, length};
        }
        if (best.length >= minimumRun) {
            // A run of the signal may begin with frames that read as silence (the signal starts at 0).
            while (best.signalStart > 0 && best.recordedStart > 0 && sameFrame(best.recordedStart - 1, best.signalStart - 1)) {
                // The three values change together, so the end of the run stays put. A match at
                // recorded 1000, signal 1, length 50 becomes 999, 0, 51, and the search still goes
                // on at 1050.
                --best.recordedStart;
                --best.signalStart;
                ++best.length;
            }
            runs.push_back(best);
            r = best.recordedStart + best.length;
        } else {
            ++r;
        }
    }
    return runs;
}

std::string describe(const std::vector<MatchedRun>& runs)
{
    std::string text;
    for (const MatchedRun& run : runs)
        text += "[signal " + std::to_string(run.signalStart) + "…" + std::to_string(run.signalEnd()) + " at recorded " + std::to_string(run.recordedStart) + "] ";
    return text;
}

class ServerPlaybackTest : public testing::Test {
protected:
    static void SetUpTestSuite() { ensureCoreApplication(); }

    void SetUp() override
    {
        // A fatal failure here skips the test body but not TearDown, which is why TearDown must
        // cope with an engine that was never created.
        ASSERT_TRUE(qEnvironmentVariableIsSet("PULSE_SERVER")) << "these tests play only into the tests' own sound server";
        engine = std::make_unique<MusicPlaybackEngine>(createAudioOutput(QStringLiteral("pulse")));
        // Full volume leaves the samples unscaled, which the bit-exact comparisons depend on.
        engine->setVolume(1);
        engine->setSpectrumEnabled(false);
        engine->onStateChanged = [this](PlaybackState state) { events.push_back(QStringLiteral("state:") + rawValue(state)); };
        engine->onTrackFinished = [this](const AudioTrack& track) { events.push_back(QStringLiteral("finished:") + track.title); };
        // Clears `next` once it has begun to play; otherwise the provider would offer the same
        // track as its own successor.
        engine->onGaplessTransitioned = [this](const AudioTrack& track) {
            events.push_back(QStringLiteral("gapless:") + track.title);
            next.reset();
        };
        engine->onError = [this](const QString& message) { events.push_back(QStringLiteral("error:") + message); };
        engine->onNextTrackProvider = [this] { return next; };
    }
    // The engine goes first, while the members its callbacks write to still exist. Left to the
    // destructor, `events` and `next` would be destroyed before it, being declared later.
    void TearDown() override
    {
        if (engine)
            engine->shutdown();
        engine.reset();
    }

    AudioTrack tone(const QString& name, int rate, int bits, std::int64_t first, std::int64_t frames,
                    const QString& container = QStringLiteral("flac"))
    {
        tones[name] = writeToneFile(folder.path(), name, rate, bits, first, frames, container);
        AudioTrack track = trackFor(tones[name].path, static_cast<double>(frames) / rate);
        track.title = name;
        return track;
    }
    bool waitFor(const QString& event, int timeoutMs = 20'000)
    {
        return processEventsUntil([&] { return events.contains(event); }, timeoutMs);
    }
    static void settle(int milliseconds) { processEventsUntil([] { return false; }, milliseconds); }

    QTemporaryDir folder;
    std::map<QString, ToneFile> tones;
    std::unique_ptr<MusicPlaybackEngine> engine;
    QStringList events;
    std::optional<AudioTrack> next;
};

TEST_F(ServerPlaybackTest, gaplessTracksReachTheSinkBitExactWithNothingLostOrAddedAtTheSeam)
{
    DefaultSinkSwitch sink(QStringLiteral("test_cd44"));
    const std::int64_t cut = 66'151; // inside a FLAC block, off every power of two
    for (const QString container : {QStringLiteral("flac"), QStringLiteral("wv"), QStringLiteral("tta")}) {
        SCOPED_TRACE(container.toStdString());
        events.clear();
        const AudioTrack a = tone(container + QStringLiteral("-a"), 44100, 16, 0, cut, container);
        const AudioTrack b = tone(container + QStringLiteral("-b"), 44100, 16, cut, 50'000, container);
        next = b;
        MonitorRecorder recorder(QStringLiteral("test_cd44"), QStringLiteral("s16le"), 44100);
        ASSERT_TRUE(recorder.start());
        engine->play(a, 0);
        ASSERT_TRUE(waitFor(QStringLiteral("finished:") + b.title)) << events.join(u' ').toStdString();
        EXPECT_EQ(events, (QStringList {QStringLiteral("state:playing"), QStringLiteral("gapless:") + b.title,
                                        QStringLiteral("state:stopped"), QStringLiteral("finished:") + b.title}));
        settle(200);
        const PcmRecording recording = recorder.stop();

        std::vector<float> signal = tones[a.title].samples;
        signal.insert(signal.end(), tones[b.title].samples.begin(), tones[b.title].samples.end());
        const std::vector<MatchedRun> runs = matchedRuns(recording, signal);
        ASSERT_EQ(runs.size(), 1u) << describe(runs);
        EXPECT_EQ(runs[0].signalStart, 0);
        EXPECT_EQ(runs[0].length, cut + 50'000) << describe(runs);
    }
}

// A lossy file decodes to a likeness of its signal, never sample for sample; what the seam must show is
// that the encoder's priming and padding are trimmed (Opus pre-skip and end trim, Vorbis granules): the
// two halves play as long as the whole, with no silence between them.
TEST_F(ServerPlaybackTest, lossyHalvesPlayGaplesslyForTheirWholeLength)
{
    DefaultSinkSwitch sink(QStringLiteral("test_dvd48"));
    const std::int64_t half = 36'000; // 0.75 s: not a whole number of Opus or Vorbis frames
    for (const QString container : {QStringLiteral("opus"), QStringLiteral("ogg")}) {
        SCOPED_TRACE(container.toStdString());
        events.clear();
        const AudioTrack a = tone(container + QStringLiteral("-a"), 48000, 16, 0, half, container);
        const AudioTrack b = tone(container + QStringLiteral("-b"), 48000, 16, half, half, container);
        next = b;
        MonitorRecorder recorder(QStringLiteral("test_dvd48"), QStringLiteral("s16le"), 48000);
        ASSERT_TRUE(recorder.start());
        engine->play(a, 0);
        ASSERT_TRUE(waitFor(QStringLiteral("finished:") + b.title)) << events.join(u' ').toStdString();
        EXPECT_TRUE(events.contains(QStringLiteral("gapless:") + b.title)) << events.join(u' ').toStdString();
        settle(200);
        const PcmRecording recording = recorder.stop();

        std::int64_t first = -1, last = -1, longestSilence = 0, silence = 0;
        for (std::size_t frame = 0; frame < recording.frameCount(); ++frame) {
            const bool sounding = std::abs(recording.sample(frame, 0)) > 64 || std::abs(recording.sample(frame, 1)) > 64;
            if (sounding) {
                if (first < 0)
                    first = static_cast<std::int64_t>(frame);
                last = static_cast<std::int64_t>(frame);
                longestSilence = std::max(longestSilence, silence);
                silence = 0;
            } else if (first >= 0) {
                ++silence;
            }
        }
        ASSERT_GE(first, 0) << "nothing was heard";
        EXPECT_LT(longestSilence, 48) << "a gap at the seam";
        // As long as FFmpeg's own decode of the two files, within a millisecond, where priming or padding
        // left in would add tens of them. (FFmpeg's Vorbis decode is 128 frames short of each half.)
        const auto decodedFrames = [](const QString& path) {
            QProcess ffmpeg;
            ffmpeg.start(QStringLiteral("ffmpeg"), {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-i"), path,
                                                    QStringLiteral("-f"), QStringLiteral("s16le"), QStringLiteral("-")});
            ffmpeg.waitForFinished(60'000);
            return static_cast<double>(ffmpeg.readAllStandardOutput().size() / 4);
        };
        const double expected = decodedFrames(tones[a.title].path) + decodedFrames(tones[b.title].path);
        EXPECT_NEAR(expected, 2.0 * half, 300.0) << "the encoder kept the length";
        EXPECT_NEAR(static_cast<double>(last - first + 1), expected, 48.0);
    }
}

TEST_F(ServerPlaybackTest, aHiResTrackReachesAHiResSinkBitExact)
{
    DefaultSinkSwitch sink(QStringLiteral("test_hires96"));
    const AudioTrack track = tone(QStringLiteral("hires"), 96000, 24, 0, 120'000);
    MonitorRecorder recorder(QStringLiteral("test_hires96"), QStringLiteral("s24le"), 96000);
    ASSERT_TRUE(recorder.start());
    engine->play(track, 0);
    ASSERT_TRUE(waitFor(QStringLiteral("finished:hires")));
    EXPECT_EQ(engine->connectedFormat()->sampleFormat, AudioSampleFormat::signed24);
    settle(200);
    const std::vector<MatchedRun> runs = matchedRuns(recorder.stop(), tones[QStringLiteral("hires")].samples);
    ASSERT_EQ(runs.size(), 1u) << describe(runs);
    EXPECT_EQ(runs[0].signalStart, 0);
    EXPECT_EQ(runs[0].length, 120'000);
}

TEST_F(ServerPlaybackTest, aTrackAtAnotherRateFollowsAfterTheFirstFinishes)
{
    const AudioTrack a = tone(QStringLiteral("cd"), 44100, 16, 0, 30'000);
    const AudioTrack b = tone(QStringLiteral("studio"), 96000, 24, 0, 40'000);
    next = b;
    // Replaces the fixture's handler, so it has to log the event itself. The id check keeps the
    // second track from restarting when it finishes.
    engine->onTrackFinished = [&](const AudioTrack& track) {
        events.push_back(QStringLiteral("finished:") + track.title);
        if (track.id == a.id)
            engine->play(b, 0);
    };
    engine->play(a, 0);
    ASSERT_TRUE(waitFor(QStringLiteral("finished:studio"))) << events.join(u' ').toStdString();
    EXPECT_EQ(events, (QStringList {QStringLiteral("state:playing"), QStringLiteral("state:stopped"), QStringLiteral("finished:cd"),
                          QStringLiteral("state:playing"), QStringLiteral("state:stopped"), QStringLiteral("finished:studio")}));
}

TEST_F(ServerPlaybackTest, pauseResumeAndSeekLandWhereTheyShould)
{
    DefaultSinkSwitch sink(QStringLiteral("test_cd44"));
    const AudioTrack track = tone(QStringLiteral("long"), 44100, 16, 0, 44'100 * 4);
    MonitorRecorder recorder(QStringLiteral("test_cd44"), QStringLiteral("s16le"), 44100);
    ASSERT_TRUE(recorder.start());
    engine->play(track, 0);
    ASSERT_TRUE(waitFor(QStringLiteral("state:playing")));
    settle(700);
    engine->pause();
    const double pausedAt = engine->currentTime();
    settle(400);
    engine->resume();
    settle(400);
    engine->seek(3.0);
    EXPECT_EQ(engine->currentTime(), 3.0);
    ASSERT_TRUE(waitFor(QStringLiteral("finished:long")));
    settle(200);
    // A machine under load may starve the server for a few milliseconds, which it fills with silence:
    // a run of the signal that goes on where the one before it stopped, after less than a tenth of a
    // second, is the same run. The pause lasts 400 ms.
    std::vector<MatchedRun> runs;
    for (const MatchedRun& run : matchedRuns(recorder.stop(), tones[QStringLiteral("long")].samples)) {
        MatchedRun* last = runs.empty() ? nullptr : &runs.back();
        if (last && run.signalStart == last->signalEnd() && run.recordedStart - (last->recordedStart + last->length) < 44'100 / 10)
            last->length += run.length;
        else
            runs.push_back(run);
    }

    // Playing, a silent pause, the rest from where it paused, then the seek target to the end.
    ASSERT_EQ(runs.size(), 3u) << describe(runs);
    EXPECT_EQ(runs[0].signalStart, 0);
    EXPECT_EQ(runs[1].signalStart, runs[0].signalEnd()) << "resuming lost or repeated audio: " << describe(runs);
    EXPECT_GT(runs[1].recordedStart, runs[0].recordedStart + runs[0].length + 44'100 / 4) << "no silence while paused";
    EXPECT_EQ(runs[2].signalStart, 3 * 44'100) << "the seek did not land on its frame: " << describe(runs);
    EXPECT_EQ(runs[2].signalEnd(), 4 * 44'100);
    // The clock at the pause is where the sound stopped, within the output's latency.
    EXPECT_NEAR(pausedAt, runs[0].signalEnd() / 44100.0, 0.1);
}

TEST_F(ServerPlaybackTest, theCompletionOfAStoppedTrackIsIgnored)
{
    const AudioTrack track = tone(QStringLiteral("short"), 44100, 16, 0, 22'050);
    engine->play(track, 0);
    ASSERT_TRUE(waitFor(QStringLiteral("state:playing")));
    settle(100);
    engine->stop();
    // The track lasts half a second, so a completion that survived the stop would have arrived
    // within this wait.
    settle(1000);
    EXPECT_EQ(events, (QStringList {QStringLiteral("state:playing"), QStringLiteral("state:stopped")}));
}

// The tracks of a CUE image, scanned as the library scans them: consecutive tracks are one sample stream
// at the sink, and a seek counts from the track's own beginning.
class CueImagePlaybackTest : public ServerPlaybackTest {
protected:
    QList<AudioTrack> scannedTracks(const std::vector<int>& trackCdFrames)
    {
        image = CueToneImage::make(folder.filePath(QStringLiteral("image.flac")), trackCdFrames);
        writeFixtureFile(folder.filePath(QStringLiteral("image.cue")), image.sheet(QStringLiteral("image.flac")).toUtf8());
        const QTemporaryDir artwork;
        ArtworkDiskCache cache(artwork.path());
        return MusicLibraryScanner(cache).scan({folder.path()}, {}).tracks;
    }

    // The image as an independent decoder gives it, scaled as the recording compares it.
    std::vector<float> decodedImage() const
    {
        QProcess ffmpeg;
        ffmpeg.start(QStringLiteral("ffmpeg"), {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-i"), image.path,
                                                QStringLiteral("-f"), QStringLiteral("s16le"), QStringLiteral("-")});
        EXPECT_TRUE(ffmpeg.waitForFinished(60'000));
        const QByteArray bytes = ffmpeg.readAllStandardOutput();
        std::vector<float> samples(static_cast<std::size_t>(bytes.size() / 2));
        for (std::size_t i = 0; i < samples.size(); ++i) {
            const auto low = static_cast<unsigned char>(bytes[static_cast<qsizetype>(2 * i)]);
            const auto high = static_cast<signed char>(bytes[static_cast<qsizetype>(2 * i + 1)]);
            samples[i] = static_cast<float>(high * 256 + low) / 32768.0f;
        }
        return samples;
    }

    CueToneImage image;
};

TEST_F(CueImagePlaybackTest, tracksTwoToFourReachTheSinkAsExactlyTheirStretchOfTheImage)
{
    DefaultSinkSwitch sink(QStringLiteral("test_cd44"));
    // Each track is long enough for the next one to be readied in the background while it plays, even
    // on a busy machine (the player arms the next file while the current one plays).
    const QList<AudioTrack> tracks = scannedTracks({75, 120, 150, 135, 80});
    ASSERT_EQ(tracks.size(), 5);
    std::deque<AudioTrack> queue{tracks[2], tracks[3]};
    engine->onNextTrackProvider = [&]() -> std::optional<AudioTrack> {
        return queue.empty() ? std::nullopt : std::optional<AudioTrack>(queue.front());
    };
    engine->onGaplessTransitioned = [&](const AudioTrack& track) {
        events.push_back(QStringLiteral("gapless:") + track.title);
        queue.pop_front();
    };
    MonitorRecorder recorder(QStringLiteral("test_cd44"), QStringLiteral("s16le"), 44100);
    ASSERT_TRUE(recorder.start());
    engine->play(tracks[1], 0);
    ASSERT_TRUE(waitFor(QStringLiteral("finished:Tone 4"))) << events.join(u' ').toStdString();
    EXPECT_EQ(events, (QStringList{QStringLiteral("state:playing"), QStringLiteral("gapless:Tone 3"), QStringLiteral("gapless:Tone 4"),
                                   QStringLiteral("state:stopped"), QStringLiteral("finished:Tone 4")}));
    settle(200);
    const std::vector<MatchedRun> runs = matchedRuns(recorder.stop(), decodedImage());
    ASSERT_EQ(runs.size(), 1u) << describe(runs);
    EXPECT_EQ(runs[0].signalStart, image.startSample(2)) << describe(runs);
    EXPECT_EQ(runs[0].signalEnd(), image.startSample(5)) << describe(runs);
}

TEST_F(CueImagePlaybackTest, aSeekCountsFromTheTracksOwnBeginning)
{
    DefaultSinkSwitch sink(QStringLiteral("test_cd44"));
    const QList<AudioTrack> tracks = scannedTracks({75, 75, 75 * 11, 75});
    ASSERT_EQ(tracks.size(), 4);
    const AudioTrack& third = tracks[2];
    EXPECT_NEAR(third.duration, 11.0, 1e-9);
    MonitorRecorder recorder(QStringLiteral("test_cd44"), QStringLiteral("s16le"), 44100);
    ASSERT_TRUE(recorder.start());
    engine->play(third, 0);
    ASSERT_TRUE(waitFor(QStringLiteral("state:playing")));
    EXPECT_NEAR(engine->duration(), 11.0, 1e-9) << "the track's length, not the image's";
    settle(300);
    engine->seek(10.0);
    EXPECT_EQ(engine->currentTime(), 10.0);
    ASSERT_TRUE(waitFor(QStringLiteral("finished:Tone 3")));
    settle(200);
    const std::vector<MatchedRun> runs = matchedRuns(recorder.stop(), decodedImage());
    ASSERT_EQ(runs.size(), 2u) << describe(runs);
    EXPECT_EQ(runs[0].signalStart, image.startSample(3));
    EXPECT_EQ(runs[1].signalStart, image.startSample(3) + 10 * 44'100) << describe(runs);
    EXPECT_EQ(runs[1].signalEnd(), image.startSample(4)) << "the track stops where the next one begins";
}

} // namespace
