/*
 * Checks that the clock, spectrum and lyrics state objects signal a change only when it is large
 * enough to matter. Signal spies count the notifications while the tests feed in times, frames and
 * lyrics, and the stored values are read back beside the counts. The three objects are tested
 * apart and share nothing. Within a test the order of calls matters, because each new value is
 * compared with the one stored before it.
 */
#include "app/controller/PlaybackClockState.h"
#include "app/controller/PlaybackLyricsState.h"
#include "app/controller/PlaybackSpectrumState.h"

#include "core/lyrics/LyricsParserEngine.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

// One call on the clock and what it must leave behind. A reset ignores the row's time, and setTime
// ignores its duration.
struct ClockStep {
    const char* name;
    enum { update, reset, setTime } operation;
    double time, duration;
    double expectedTime, expectedDuration;
    int timeSignals, durationSignals;
};

TEST(PlaybackClockStateTest, writesOnlyMovesThatMatter)
{
    // One clock through the steps, each checked against the values and the signals it caused.
    const ClockStep steps[] = {
        {"first report", ClockStep::update, 10.0, 200.0, 10.0, 200.0, 1, 1},
        {"0.03 s later: unchanged", ClockStep::update, 10.03, 200.0, 10.0, 200.0, 0, 0},
        {"0.05 s after the stored value", ClockStep::update, 10.05, 200.004, 10.05, 200.0, 1, 0},
        {"duration moved 0.02 s", ClockStep::update, 10.05, 200.02, 10.05, 200.02, 0, 1},
        {"back to 0 always resets", ClockStep::update, 0.0, 200.02, 0.0, 200.02, 1, 0},
        {"0.02 s by a report: unchanged", ClockStep::update, 0.02, 200.02, 0.0, 200.02, 0, 0},
        {"a seek of 0.02 s moves it", ClockStep::setTime, 0.02, 0, 0.02, 200.02, 1, 0},
        {"a seek of 0.005 s does not", ClockStep::setTime, 0.025, 0, 0.02, 200.02, 0, 0},
        {"a seek to 0 always does", ClockStep::setTime, 0.0, 0, 0.0, 200.02, 1, 0},
        {"reset at 0 with the same duration: nothing", ClockStep::reset, 0, 200.025, 0.0, 200.02, 0, 0},
        {"report then reset", ClockStep::update, 30.0, 200.02, 30.0, 200.02, 1, 0},
        {"reset to a new track", ClockStep::reset, 0, 95.5, 0.0, 95.5, 1, 1},
    };
    PlaybackClockState clock;
    QSignalSpy timeChanges(&clock, &PlaybackClockState::currentTimeChanged);
    QSignalSpy durationChanges(&clock, &PlaybackClockState::durationChanged);
    for (const ClockStep& step : steps) {
        SCOPED_TRACE(step.name);
        // Clearing both spies first makes the counts belong to this step alone.
        timeChanges.clear();
        durationChanges.clear();
        switch (step.operation) {
        case ClockStep::update: clock.update(step.time, step.duration); break;
        case ClockStep::reset: clock.reset(step.duration); break;
        case ClockStep::setTime: clock.setCurrentTime(step.time); break;
        }
        EXPECT_DOUBLE_EQ(clock.currentTime(), step.expectedTime);
        EXPECT_DOUBLE_EQ(clock.duration(), step.expectedDuration);
        EXPECT_EQ(timeChanges.size(), step.timeSignals);
        EXPECT_EQ(durationChanges.size(), step.durationSignals);
    }
}

SpectrumFrame frameWith(float level)
{
    SpectrumFrame frame;
    frame.bands.fill(level);
    frame.peakLevel = level;
    return frame;
}

TEST(PlaybackSpectrumStateTest, ignoresTinyMovesAndFallsFlatOncePaused)
{
    PlaybackSpectrumState spectrum;
    QSignalSpy frames(&spectrum, &PlaybackSpectrumState::frameChanged);
    spectrum.setPlaying(true);
    spectrum.update(frameWith(0.5f));
    EXPECT_EQ(frames.size(), 1);

    SpectrumFrame almost = frameWith(0.5f);
    // A move of 0.0035 is too small, so the whole frame is dropped and the stored band keeps 0.5.
    almost.bands[7] = 0.5035f;
    almost.peakLevel = 0.9f; // peak and RMS are not compared
    spectrum.update(almost);
    EXPECT_EQ(frames.size(), 1);
    EXPECT_FLOAT_EQ(spectrum.frame().bands[7], 0.5f);

    SpectrumFrame moved = frameWith(0.5f);
    // One band moving by 0.005 from the stored 0.5 is enough to let the frame through.
    moved.bands[31] = 0.505f;
    spectrum.update(moved);
    EXPECT_EQ(frames.size(), 2);

    // Pausing itself writes the silent frame, which is the third signal.
    spectrum.setPlaying(false);
    EXPECT_EQ(frames.size(), 3);
    EXPECT_EQ(spectrum.frame(), SpectrumFrame::silence());
    EXPECT_FALSE(spectrum.isPlaying());
    spectrum.setPlaying(false);
    EXPECT_EQ(frames.size(), 3) << "a second pause writes nothing";
    EXPECT_EQ(spectrum.bands().size(), SpectrumFrame::bandCount);
}

TEST(PlaybackLyricsStateTest, movesTheActiveLineOnlyWhenAnotherLineStarts)
{
    PlaybackLyricsState lyrics;
    QSignalSpy lines(&lyrics, &PlaybackLyricsState::activeLineIndexChanged);
    lyrics.updatePlaybackTime(5);
    EXPECT_EQ(lyrics.activeLineIndex(), std::nullopt);
    EXPECT_EQ(lines.size(), 0);

    lyrics.setLyrics(LyricsParserEngine::parse(QStringLiteral("[00:01.00]one\n[00:04.00]two\n[00:09.00]three\n")), 5);
    EXPECT_EQ(lyrics.activeLineIndex(), 1);
    EXPECT_EQ(lyrics.lineTexts(), (QStringList {QStringLiteral("one"), QStringLiteral("two"), QStringLiteral("three")}));
    EXPECT_EQ(lines.size(), 1);
    lyrics.updatePlaybackTime(6);
    lyrics.updatePlaybackTime(8.9);
    EXPECT_EQ(lines.size(), 1);
    lyrics.updatePlaybackTime(9);
    EXPECT_EQ(lyrics.activeLineIndex(), 2);
    lyrics.updatePlaybackTime(0.5);
    EXPECT_EQ(lyrics.activeLineIndexOrNone(), -1);
    EXPECT_EQ(lines.size(), 3);

    lyrics.setLyrics(std::nullopt, 3);
    EXPECT_FALSE(lyrics.hasLyrics());
    EXPECT_EQ(lyrics.activeLineIndex(), std::nullopt);
}

} // namespace
