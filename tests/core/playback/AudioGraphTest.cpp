/*
 * Checks the audio graph and its player node by comparing rendered samples with the tones that
 * were written to disk. The tests write tone files into a temporary folder, schedule them on the
 * player of an OfflineGraph, start it and pull frames with render(), so playback advances by exact
 * frame counts and not by a clock. Completions go through record() into a list guarded by a mutex,
 * and completed() copies that list out for the assertions. A completion can arrive after the
 * render that caused it, so tests that expect one from rendering call waitForCompletions() before
 * they look at its values.
 */
#include "PlaybackFixtures.h"

#include "core/audio/graph/AudioGraph.h"
#include "core/audio/output/OfflineAudioOutput.h"

#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <mutex>

namespace {

// A graph rendering into memory, with a record of the completions it called.
class OfflineGraph {
public:
    // The raw pointer is taken before the move because `output` is empty afterwards. From then on
    // m_output only borrows the object that was handed to the graph.
    explicit OfflineGraph(const AudioStreamFormat& format)
    {
        auto output = std::make_unique<OfflineAudioOutput>();
        m_output = output.get();
        graph = std::make_unique<AudioGraph>(std::move(output));
        graph->connect(format);
        graph->start();
    }

    // The returned callback captures this object, so the OfflineGraph has to outlive any call to
    // it. It stores the number of frames rendered at the moment of the call, which lets a test
    // tell a completion at the end of playback from one that came too early.
    AudioPlayerNode::Completion record(int id)
    {
        return [this, id](std::optional<std::int64_t> end) {
            std::lock_guard lock(m_mutex);
            completions.push_back({id, end, m_output->framesRendered()});
        };
    }

    std::vector<float> render(std::size_t frames) { return m_output->render(frames); }
    OfflineAudioOutput& output() { return *m_output; }

    struct Completed {
        int id;
        // Counted on the player's clock, not as a position in the file. It is empty when stop()
        // ended the segment.
        std::optional<std::int64_t> endSampleTime;
        std::int64_t renderedWhenCalled;
    };
    // Hands out a copy made under the lock, so a test can index it while more completions are
    // being recorded.
    std::vector<Completed> completed()
    {
        std::lock_guard lock(m_mutex);
        return completions;
    }
    bool waitForCompletions(std::size_t count)
    {
        return processEventsUntil([&] { return completed().size() >= count; });
    }

    std::unique_ptr<AudioGraph> graph;

private:
    OfflineAudioOutput* m_output = nullptr;
    std::mutex m_mutex;
    std::vector<Completed> completions;
};

const AudioStreamFormat cd16 {44100, 2, AudioSampleFormat::signed16};

class AudioGraphTest : public testing::Test {
protected:
    static void SetUpTestSuite() { ensureCoreApplication(); }
    QTemporaryDir folder;
};

// The second tone continues the first at frame 100,003, so the two files joined are one continuous
// signal. A dropped, repeated or inserted frame at the seam would break the exact match.
TEST_F(AudioGraphTest, filesScheduledBackToBackPlayAsOneUnbrokenSignal)
{
    // One tone cut at a frame that is no multiple of any block size.
    const std::int64_t cut = 100'003;
    const ToneFile first = writeToneFile(folder.path(), QStringLiteral("a"), 44100, 16, 0, cut, QStringLiteral("flac"));
    const ToneFile second = writeToneFile(folder.path(), QStringLiteral("b"), 44100, 16, cut, 77'777, QStringLiteral("flac"));
    OfflineGraph offline(cd16);
    offline.graph->player().scheduleFile(first.path, offline.record(1));
    offline.graph->player().scheduleFile(second.path, offline.record(2));
    offline.graph->player().play();

    // The extra 4096 frames lie behind the end of both files and give the silence check something
    // to look at.
    const std::vector<float> rendered = offline.render(cut + 77'777 + 4096);
    std::vector<float> expected = first.samples;
    expected.insert(expected.end(), second.samples.begin(), second.samples.end());
    ASSERT_EQ(findExactly(rendered, expected, 2), 0);
    // After the end the player falls silent.
    for (std::size_t i = expected.size(); i < rendered.size(); ++i)
        ASSERT_EQ(rendered[i], 0.0f);

    ASSERT_TRUE(offline.waitForCompletions(2));
    const auto completed = offline.completed();
    EXPECT_EQ(completed[0].id, 1);
    EXPECT_EQ(completed[0].endSampleTime, cut);
    EXPECT_EQ(completed[1].id, 2);
    // End times add up over the schedule: the second file ends at 100,003 + 77,777 = 177,780, not
    // at its own length.
    EXPECT_EQ(completed[1].endSampleTime, cut + 77'777);
    EXPECT_EQ(offline.graph->player().sampleTime(), cut + 77'777);
}

TEST_F(AudioGraphTest, completionWaitsUntilTheLastFrameHasBeenRendered)
{
    const ToneFile tone = writeToneFile(folder.path(), QStringLiteral("t"), 44100, 16, 0, 10'000, QStringLiteral("wav"));
    OfflineGraph offline(cd16);
    offline.graph->player().scheduleFile(tone.path, offline.record(1));
    offline.graph->player().play();
    // Leaves 1,000 of the 10,000 frames unplayed. The pause that follows gives a premature
    // completion time to show up.
    offline.render(9'000);
    QThread::msleep(50);
    EXPECT_TRUE(offline.completed().empty()) << "completed before its end was played";
    // Brings the total to 11,000 frames, which passes the end of the file.
    offline.render(2'000);
    ASSERT_TRUE(offline.waitForCompletions(1));
    EXPECT_GE(offline.completed()[0].renderedWhenCalled, 10'000);
}

// The cases cover the file's first frame, an offset of a single frame, a position deep in the file
// and a segment that ends exactly at the last frame (199,000 + 1,000 = 200,000).
TEST_F(AudioGraphTest, segmentsStartAtTheirExactFrame)
{
    const ToneFile tone = writeToneFile(folder.path(), QStringLiteral("s"), 44100, 16, 0, 200'000, QStringLiteral("flac"));
    struct Case {
        std::int64_t start;
        std::int64_t count;
    };
    for (const Case c : {Case {0, 5000}, Case {1, 4096}, Case {123'457, 20'000}, Case {199'000, 1000}}) {
        OfflineGraph offline(cd16);
        offline.graph->player().scheduleSegment(tone.path, c.start, c.count, offline.record(1));
        offline.graph->player().play();
        const std::vector<float> rendered = offline.render(c.count + 2048);
        // Samples are interleaved stereo, so frame n begins at index 2n. The segment from 123,457
        // with 20,000 frames is samples 246,914 up to but not including 286,914.
        const std::vector<float> expected(tone.samples.begin() + 2 * c.start, tone.samples.begin() + 2 * (c.start + c.count));
        EXPECT_EQ(findExactly(rendered, expected, 2), 0) << "segment from " << c.start;
        // This is the first sample after the segment. In the cases that stop before the end of the
        // file, the tone would go on here if the count were ignored.
        EXPECT_EQ(rendered[2 * c.count], 0.0f) << "segment from " << c.start << " ran past its count";
        ASSERT_TRUE(offline.waitForCompletions(1));
        // The clock begins at 0 with the segment, so its end equals the count wherever in the file
        // it started.
        EXPECT_EQ(offline.completed()[0].endSampleTime, c.count);
    }
}

TEST_F(AudioGraphTest, stopCallsEveryPendingCompletionAtOnceAndResetsTheClock)
{
    const ToneFile tone = writeToneFile(folder.path(), QStringLiteral("t"), 44100, 16, 0, 50'000, QStringLiteral("wav"));
    OfflineGraph offline(cd16);
    for (int id = 1; id <= 3; ++id)
        offline.graph->player().scheduleFile(tone.path, offline.record(id));
    offline.graph->player().play();
    offline.render(10'000);
    EXPECT_EQ(offline.graph->player().sampleTime(), 10'000);
    offline.graph->player().stop();
    // Read without waiting on purpose: the three completions must have been called by the time
    // stop() returns. The first file was partly played and the others not begun, yet they are
    // reported alike, without an end time.
    const auto completed = offline.completed();
    ASSERT_EQ(completed.size(), 3u);
    for (const auto& c : completed)
        EXPECT_FALSE(c.endSampleTime.has_value());
    EXPECT_FALSE(offline.graph->player().sampleTime().has_value());

    // The next schedule starts a new clock and none of the old audio.
    offline.graph->player().scheduleSegment(tone.path, 40'000, 1000, offline.record(4));
    offline.graph->player().play();
    // Audio left over from the first schedule would appear at the front of this render and fail
    // the comparison.
    EXPECT_TRUE(isToneFrom(offline.render(1000), tone, 40'000, 1000));
    EXPECT_EQ(offline.graph->player().sampleTime(), 1000);
}

TEST_F(AudioGraphTest, pausedPlayerRendersSilenceAndKeepsItsPlace)
{
    const ToneFile tone = writeToneFile(folder.path(), QStringLiteral("t"), 44100, 16, 0, 20'000, QStringLiteral("wav"));
    OfflineGraph offline(cd16);
    offline.graph->player().scheduleFile(tone.path, offline.record(1));
    offline.graph->player().play();
    offline.render(5000);
    offline.graph->player().pause();
    const std::vector<float> silent = offline.render(3000);
    EXPECT_TRUE(std::all_of(silent.begin(), silent.end(), [](float s) { return s == 0.0f; }));
    // The 3,000 silent frames do not count: the clock stays at 5,000, and playback resumes with
    // frame 5,000 of the tone, not 8,000.
    EXPECT_EQ(offline.graph->player().sampleTime(), 5000);
    offline.graph->player().play();
    EXPECT_TRUE(isToneFrom(offline.render(1000), tone, 5000, 1000));
}

// The missing file takes up no time, so the tone behind it starts at frame 0 and the failed entry
// still completes, with an end time of 0.
TEST_F(AudioGraphTest, aFileThatCannotBeDecodedCompletesAsAnEmptySegment)
{
    const ToneFile tone = writeToneFile(folder.path(), QStringLiteral("t"), 44100, 16, 0, 3000, QStringLiteral("wav"));
    OfflineGraph offline(cd16);
    offline.graph->player().scheduleFile(folder.filePath(QStringLiteral("missing.flac")), offline.record(1));
    offline.graph->player().scheduleFile(tone.path, offline.record(2));
    offline.graph->player().play();
    const std::vector<float> rendered = offline.render(4000);
    EXPECT_EQ(findExactly(rendered, tone.samples, 2), 0);
    ASSERT_TRUE(offline.waitForCompletions(2));
    EXPECT_EQ(offline.completed()[0].endSampleTime, 0);
}

TEST_F(AudioGraphTest, volumeScalesOnlyWhenBelowOne)
{
    const ToneFile tone = writeToneFile(folder.path(), QStringLiteral("t"), 44100, 16, 0, 20'000, QStringLiteral("wav"));
    OfflineGraph offline(cd16);
    offline.graph->player().scheduleFile(tone.path, {});
    offline.graph->player().play();
    const std::vector<float> unity = offline.render(4000);
    // At full volume the samples must come through unchanged. This also fixes the position: the
    // next render starts at frame 4,000, which is sample 8,000 of the tone.
    EXPECT_TRUE(isToneFrom(unity, tone, 0, 4000));
    offline.graph->setVolume(0.5f);
    const std::vector<float> gliding = offline.render(4000);
    // The change glides in over its first block, then holds.
    for (std::size_t i = 2 * 1024; i < gliding.size(); ++i)
        ASSERT_FLOAT_EQ(gliding[i], tone.samples[8000 + i] * 0.5f);
    // Follows the gain through the first 512 frames on the left channel. It may not fall below
    // 0.5, rise again or drop by more than 0.01 between two measured frames; an even glide over
    // 512 frames would drop about 0.001 a frame.
    float previousGain = 1.0f;
    for (std::size_t frame = 0; frame < 512; ++frame) {
        const float original = tone.samples[8000 + 2 * frame];
        // Near a zero crossing the division would magnify rounding errors, so those frames are
        // left out and the next one is compared with the last gain measured.
        if (std::abs(original) < 0.05f)
            continue;
        const float gain = gliding[2 * frame] / original;
        ASSERT_GE(gain, 0.5f - 1e-4f);
        ASSERT_LE(gain, previousGain + 1e-4f) << "the volume jumped back at frame " << frame;
        ASSERT_GE(gain, previousGain - 0.01f) << "the volume stepped at frame " << frame;
        previousGain = gain;
    }
}

TEST_F(AudioGraphTest, tapDeliversBlocksOfTheOutputPerChannel)
{
    const ToneFile tone = writeToneFile(folder.path(), QStringLiteral("t"), 48000, 16, 0, 20'000, QStringLiteral("wav"));
    OfflineGraph offline({48000, 2, AudioSampleFormat::signed16});
    std::mutex mutex;
    std::vector<float> left, right;
    std::atomic<int> blocks = 0;
    // The lock guards the two vectors, while the counter is atomic so that the test can poll it
    // without the lock. It is raised after the samples are stored, so a count of 4 means 4 × 2048
    // = 8192 frames are there to compare.
    offline.graph->tap().install(2048, [&](const float* const* channels, int channelCount, std::size_t frames, double rate) {
        std::lock_guard lock(mutex);
        EXPECT_EQ(channelCount, 2);
        EXPECT_EQ(frames, 2048u);
        EXPECT_EQ(rate, 48000);
        left.insert(left.end(), channels[0], channels[0] + frames);
        right.insert(right.end(), channels[1], channels[1] + frames);
        ++blocks;
    });
    offline.graph->player().scheduleFile(tone.path, {});
    offline.graph->player().play();
    offline.render(8192);
    ASSERT_TRUE(processEventsUntil([&] { return blocks >= 4; }));
    offline.graph->tap().remove();
    const int delivered = blocks;
    // Renders enough for four more blocks, then waits a little, so that a tap still installed
    // would have raised the count.
    offline.render(8192);
    QThread::msleep(40);
    EXPECT_EQ(blocks, delivered) << "the tap was called after removal";
    std::lock_guard lock(mutex);
    // Undoes the interleaving: left[i] is sample 2i of the tone and right[i] is sample 2i + 1.
    for (std::size_t i = 0; i < 8192; ++i) {
        ASSERT_EQ(left[i], tone.samples[2 * i]);
        ASSERT_EQ(right[i], tone.samples[2 * i + 1]);
    }
}

} // namespace
