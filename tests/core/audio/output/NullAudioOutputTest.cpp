/*
 * Checks that the null output pulls frames from its source at the pace of a real device, and only
 * while it is running. Each test opens a stream, starts it and then watches the source's counters,
 * which the output advances through render(). Checks that something happens poll with waitFor();
 * checks that nothing happens take a count, sleep and compare.
 */
#include "core/audio/output/NullAudioOutput.h"
#include "support/OpenFailure.h"
#include "support/TestSignalSource.h"
#include "support/WaitFor.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <thread>

using namespace std::chrono_literals;

namespace {

constexpr AudioStreamFormat kFormat { 48000, 2, AudioSampleFormat::float32 };
constexpr std::int64_t kBlockFrames = 480; // 10 ms at 48 kHz

class NullAudioOutputTest : public ::testing::Test {
protected:
    // With no signal frames the source renders silence and serves only as a counter. It is
    // declared before the output, so it is destroyed after it and outlives any rendering the
    // output still does.
    TestSignalSource source { 16, kFormat.channelCount, 0 };
    NullAudioOutput output;
};

} // namespace

// A behaviour check with wide bounds, not a speed test: the clock must neither run ahead of real
// time (that would be rendering as fast as possible) nor stall.
TEST_F(NullAudioOutputTest, rendersAtRealTimePaceWithoutLatency)
{
    output.open(kFormat, source);
    EXPECT_EQ(output.name(), QStringLiteral("null"));
    EXPECT_TRUE(output.isOpen());
    EXPECT_FALSE(output.isRunning());

    // Read before start(), so the measured time covers at least the whole time the output has been
    // running.
    const auto started = std::chrono::steady_clock::now();
    output.start();
    EXPECT_TRUE(output.isRunning());
    std::this_thread::sleep_for(500ms);
    // The count is read before the clock. A delay between the two then adds only to the elapsed
    // time and cannot make the output look too fast.
    const std::int64_t rendered = source.framesRendered();
    const double elapsedFrames = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count()
        * kFormat.sampleRate;

    // One block of slack allows for a block rendered ahead. After exactly 500 ms, or 24000 frames,
    // the accepted range is 12000 to 24480.
    EXPECT_LE(rendered, elapsedFrames + kBlockFrames) << "ahead of real time";
    EXPECT_GE(rendered, elapsedFrames / 2) << "far behind real time";
    EXPECT_EQ(rendered % kBlockFrames, 0) << "blocks of 10 ms";
    EXPECT_EQ(output.latencyFrames(), 0);
}

TEST_F(NullAudioOutputTest, rendersOnlyBetweenStartAndPauseOrClose)
{
    output.open(kFormat, source);
    std::this_thread::sleep_for(100ms);
    EXPECT_EQ(source.framesRendered(), 0) << "rendered before start()";

    output.start();
    ASSERT_TRUE(waitFor([&] { return source.framesRendered() > 0; }));
    output.pause();
    EXPECT_FALSE(output.isRunning());
    const std::int64_t atPause = source.framesRendered();
    std::this_thread::sleep_for(100ms);
    EXPECT_EQ(source.framesRendered(), atPause) << "rendered after pause()";

    output.start();
    ASSERT_TRUE(waitFor([&] { return source.framesRendered() > atPause; })) << "start() did not resume";

    output.close();
    EXPECT_FALSE(output.isOpen());
    const std::int64_t atClose = source.framesRendered();
    std::this_thread::sleep_for(100ms);
    EXPECT_EQ(source.framesRendered(), atClose) << "rendered after close()";
}

// pause() and close() must not return while a render() is still running: the caller may release
// the source right after.
TEST_F(NullAudioOutputTest, pauseAndCloseWaitForARenderInProgress)
{
    constexpr int rounds = 30;
    // Set before open() because the duration is a plain field that render() reads, so it must not
    // change while rendering may be going on.
    source.setRenderDuration(3ms);
    output.open(kFormat, source);
    for (int round = 0; round < rounds; ++round) {
        output.start();
        const std::int64_t before = source.framesRendered();
        // Either condition will do: a short render may start and finish between two polls, and
        // then only the frame count shows that it ran.
        ASSERT_TRUE(waitFor([&] { return source.rendersInProgress() > 0 || source.framesRendered() > before; }));
        output.pause();
        ASSERT_EQ(source.rendersInProgress(), 0) << "pause() returned during render(), round " << round;
    }
    output.start();
    // Here only a render in progress counts, so that close() is called as close as possible to the
    // middle of one.
    ASSERT_TRUE(waitFor([&] { return source.rendersInProgress() > 0; }));
    output.close();
    EXPECT_EQ(source.rendersInProgress(), 0) << "close() returned during render()";
}

TEST_F(NullAudioOutputTest, reopeningReplacesTheStream)
{
    TestSignalSource second { 16, 1, 0 };
    output.open(kFormat, source);
    output.start();
    ASSERT_TRUE(waitFor([&] { return source.framesRendered() > 0; }));

    const AudioStreamFormat mono { 8000, 1, AudioSampleFormat::signed16 };
    output.open(mono, second);
    // Taken once open() has returned; from then on the replaced source must not be pulled again.
    const std::int64_t firstTotal = source.framesRendered();
    EXPECT_FALSE(output.isRunning()) << "a new stream is not running";
    EXPECT_TRUE(output.format().matches(mono));
    output.start();
    ASSERT_TRUE(waitFor([&] { return second.framesRendered() > 0; }));
    EXPECT_EQ(source.framesRendered(), firstTotal) << "the first source is still pulled";
    // 10 ms at 8000 Hz is 80 frames, so the block size follows the new format's rate.
    EXPECT_EQ(second.framesRendered() % 80, 0) << "10 ms blocks at 8 kHz";
}

TEST_F(NullAudioOutputTest, rejectsFormatsWithoutRateOrChannels)
{
    // NaN has its own entry because it compares false with every bound, so a plain test for a rate
    // of zero or less would let it through.
    const AudioStreamFormat invalid[] = { { 0, 2, AudioSampleFormat::float32 },
                                          { -44100, 2, AudioSampleFormat::float32 },
                                          { std::nan(""), 2, AudioSampleFormat::float32 },
                                          { 44100, 0, AudioSampleFormat::float32 } };
    for (const AudioStreamFormat& format : invalid)
        expectOpenFails(output, source, format, QStringLiteral("A stream of "));
}
