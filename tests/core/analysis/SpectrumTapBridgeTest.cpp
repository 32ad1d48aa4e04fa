/*
 * Tests the bridge between an audio tap and the receiver of its spectrum frames. process analyses
 * a buffer, stores the result as the pending frame and asks for a drain through the second
 * callback; takePendingFrame then collects it. Silent frames from reset and from switching off go
 * straight to the first callback instead. Most tests pass explicit times, so the rate limit can be
 * checked without waiting.
 */
#include "core/analysis/SpectrumTapBridge.h"

#include "AllocationCounter.h"
#include "TestSignals.h"

#include <gtest/gtest.h>

#include <optional>
#include <thread>

namespace {

using namespace testsignals;

constexpr double sampleRate = 48000;
constexpr std::size_t tapFrames = 2048;
// Far from the steady clock's zero, as real readings are.
constexpr double startTime = 1000;

// A bridge with counting callbacks, fed stereo tap buffers at chosen times.
class SpectrumTapBridgeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        bridge.setCallbacks([this](const SpectrumFrame& frame) { deliveredFrames.push_back(frame); },
                            [this] { ++drainRequests; });
    }

    // Both channels point to the same samples, so their mono mix equals the samples and can be
    // compared with firstSmoothedFrame. The array holds two pointers, so channelCount must not
    // exceed 2.
    void feed(const std::vector<float>& samples, double time, int channelCount = 2, double rate = sampleRate)
    {
        const float* channels[] = {samples.data(), samples.data()};
        bridge.process(channels, channelCount, samples.size(), rate, time);
    }

    // The frame a fresh, smoothing analyser gives for the first buffer it sees.
    static SpectrumFrame firstSmoothedFrame(const std::vector<float>& samples)
    {
        return FFTSpectrumAnalyzer().analyze(samples, sampleRate, true);
    }

    SpectrumTapBridge bridge;
    std::vector<SpectrumFrame> deliveredFrames;
    int drainRequests = 0;
    const std::vector<float> low = cosine(200, sampleRate, tapFrames, 0.5);
    const std::vector<float> high = cosine(5000, sampleRate, tapFrames, 0.5);
};

TEST_F(SpectrumTapBridgeTest, acceptedBufferBecomesThePendingFrame)
{
    feed(low, startTime);
    EXPECT_EQ(drainRequests, 1);
    const std::optional<SpectrumFrame> frame = bridge.takePendingFrame();
    ASSERT_TRUE(frame);
    EXPECT_EQ(*frame, firstSmoothedFrame(low)) << "the tap's frames are smoothed";
    EXPECT_FALSE(bridge.takePendingFrame()) << "a frame is handed over once";
    EXPECT_TRUE(deliveredFrames.empty());
}

TEST_F(SpectrumTapBridgeTest, buffersCloserThanOneTwentyFourthOfASecondAreSkipped)
{
    feed(low, startTime);
    bridge.takePendingFrame();
    feed(high, startTime + 0.020);
    EXPECT_FALSE(bridge.takePendingFrame()) << "20 ms later: skipped";
    EXPECT_EQ(drainRequests, 1);

    // The limit is 1/24 s = 41.7 ms, counted from the last accepted buffer. The skipped one at 20
    // ms must not restart it, or this buffer would come only 22 ms later and be refused.
    feed(high, startTime + 0.042);
    EXPECT_TRUE(bridge.takePendingFrame()) << "42 ms after the last accepted buffer";
    EXPECT_EQ(drainRequests, 2);
}

TEST_F(SpectrumTapBridgeTest, onlyOneDrainIsRequestedWhileOneIsPending)
{
    feed(high, startTime);
    feed(high, startTime + 0.05);
    feed(low, startTime + 0.10);
    EXPECT_EQ(drainRequests, 1);

    // Only the newest frame is delivered: after two highs and a low, the low band holds its first attack.
    const std::optional<SpectrumFrame> frame = bridge.takePendingFrame();
    ASSERT_TRUE(frame);
    FFTSpectrumAnalyzer analyzer;
    // The expected frame needs all three buffers in order: frames that are overwritten before a
    // drain still move the smoothing on.
    analyzer.analyze(high, sampleRate, true);
    analyzer.analyze(high, sampleRate, true);
    EXPECT_EQ(*frame, analyzer.analyze(low, sampleRate, true));

    feed(low, startTime + 0.15);
    EXPECT_EQ(drainRequests, 2) << "after the drain ran, the next frame asks again";
}

TEST_F(SpectrumTapBridgeTest, deactivatingDropsThePendingFrameAndDeliversOneSilentFrame)
{
    feed(low, startTime);
    bridge.setActive(false);
    EXPECT_FALSE(bridge.isActive());
    EXPECT_FALSE(bridge.takePendingFrame());
    ASSERT_EQ(deliveredFrames.size(), 1u);
    EXPECT_EQ(deliveredFrames[0], SpectrumFrame::silence());

    // A full second later, so the rate limit cannot be what holds this buffer back.
    feed(low, startTime + 1);
    EXPECT_FALSE(bridge.takePendingFrame()) << "nothing is analysed while inactive";
    bridge.setActive(false);
    EXPECT_EQ(deliveredFrames.size(), 1u) << "switching off again sends nothing";
    EXPECT_EQ(drainRequests, 1);

    bridge.setActive(true);
    feed(low, startTime + 2);
    const std::optional<SpectrumFrame> frame = bridge.takePendingFrame();
    ASSERT_TRUE(frame);
    // The level left by the first buffer would make this frame louder than a first attack, so
    // equality proves the analyser was reset.
    EXPECT_EQ(*frame, firstSmoothedFrame(low)) << "smoothing starts again from zero";
    EXPECT_EQ(drainRequests, 2) << "the dropped drain no longer blocks a new one";
}

TEST_F(SpectrumTapBridgeTest, resetRestartsSmoothingAndSendsSilence)
{
    feed(low, startTime);
    feed(low, startTime + 0.05);
    bridge.reset();
    EXPECT_FALSE(bridge.takePendingFrame());
    ASSERT_EQ(deliveredFrames.size(), 1u);
    EXPECT_EQ(deliveredFrames[0], SpectrumFrame::silence());

    feed(low, startTime + 0.10);
    // Two earlier buffers had already raised the smoothed level. An empty optional never equals a
    // frame, so this also proves that one is pending.
    EXPECT_EQ(bridge.takePendingFrame(), firstSmoothedFrame(low));
    EXPECT_EQ(drainRequests, 2);
}

TEST_F(SpectrumTapBridgeTest, unusableBuffers)
{
    // The calls in this test are a second apart, so a missing frame cannot be due to the rate
    // limit.
    feed({}, startTime);
    EXPECT_FALSE(bridge.takePendingFrame()) << "an empty buffer is skipped";
    bridge.process(nullptr, 2, tapFrames, sampleRate, startTime + 1);
    EXPECT_FALSE(bridge.takePendingFrame()) << "a buffer without float data is skipped";
    EXPECT_EQ(drainRequests, 0);

    // Unlike the skipped buffers above, this one counts as accepted: the analyser answers it with
    // silence, which becomes the pending frame.
    feed(low, startTime + 2, 0);
    EXPECT_EQ(bridge.takePendingFrame(), SpectrumFrame::silence()) << "no channels: a silent frame in its place";
    feed(low, startTime + 3, 2, 0);
    EXPECT_EQ(bridge.takePendingFrame(), SpectrumFrame::silence()) << "no rate: a silent frame in its place";
}

TEST_F(SpectrumTapBridgeTest, withoutCallbacksFramesAreComputedButNotHandedOver)
{
    bridge.clearCallbacks();
    feed(low, startTime);
    // Drops the pending frame; its silent frame has no callback to go to.
    bridge.reset();
    EXPECT_EQ(drainRequests, 0);
    EXPECT_TRUE(deliveredFrames.empty());

    feed(low, startTime + 1);
    EXPECT_TRUE(bridge.takePendingFrame()) << "a frame still waits for a drain that nobody asked for";
}

TEST_F(SpectrumTapBridgeTest, tapThreadWorkAllocatesNothing)
{
    const long before = allocationsOnThisThread();
    feed(low, startTime);
    feed(high, startTime + 0.05);
    // Only 10 ms after the last accepted buffer, so the count covers the skipping path too. The
    // drain callback just raises a counter and adds no allocation of its own.
    feed(high, startTime + 0.06);
    const long allocations = allocationsOnThisThread() - before;

    EXPECT_EQ(allocations, 0);
    EXPECT_EQ(drainRequests, 1);
    EXPECT_TRUE(bridge.takePendingFrame());
}

// The steady clock is far from zero, so the first buffer is accepted; one 50 ms later is too.
TEST_F(SpectrumTapBridgeTest, steadyClockTimesRealCalls)
{
    const float* channels[] = {low.data(), low.data()};
    bridge.process(channels, 2, tapFrames, sampleRate);
    EXPECT_EQ(drainRequests, 1);
    // Without this the first drain would still be pending and the second buffer would request
    // none.
    bridge.takePendingFrame();
    // sleep_for waits at least the given time, so the gap is certain to exceed 41.7 ms.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    bridge.process(channels, 2, tapFrames, sampleRate);
    EXPECT_EQ(drainRequests, 2);
}

} // namespace
