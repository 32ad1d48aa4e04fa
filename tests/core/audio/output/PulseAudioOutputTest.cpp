/*
 * Plays through a real sound server and checks what arrives, what is reported and what fails. The
 * fixture opens a CD-format stream and counts configuration changes, while the source counts the
 * frames the server pulls; the tests then switch or remove sinks, or stop the server, and wait for
 * these counters to move. The bit-exact test instead records the sink's monitor and searches the
 * recording for the rendered signal. Tests that break a server do so on a replacement started for
 * that test.
 */
#include "core/audio/output/AudioOutputError.h"
#include "core/audio/output/PulseAudioOutput.h"
#include "support/EnvironmentOverride.h"
#include "support/MonitorRecorder.h"
#include "support/OpenFailure.h"
#include "support/ReplacedSoundServer.h"
#include "support/SoundServerTest.h"
#include "support/SoundServerTools.h"
#include "support/TestSignalSource.h"
#include "support/WaitFor.h"

#include <atomic>
#include <chrono>
#include <optional>
#include <thread>

using namespace std::chrono_literals;

namespace {

constexpr AudioStreamFormat kCdFormat { 44100, 2, AudioSampleFormat::signed16 };
// 44100 / 10 frames.
constexpr std::int64_t kCdTenthOfASecond = 4410;
// How long a check that nothing happens waits.
constexpr auto kQuietPeriod = 300ms;

class PulseAudioOutputTest : public SoundServerTest {
protected:
    // Connects to the server PULSE_SERVER names, counts configuration changes, opens a CD-format
    // stream on the default sink and plays until the server has pulled a tenth of a second.
    PulseAudioOutput& startPlaying()
    {
        // Constructing the output already connects to the server, so a test that replaces the
        // server must do so before it calls startPlaying(). The handler is set before open(), so
        // that no change to the new stream is missed.
        output.emplace();
        output->setConfigurationChangeHandler([this] { ++configurationChanges; });
        output->open(kCdFormat, source);
        playAtLeast(*output, source, kCdTenthOfASecond);
        return *output;
    }

    // Starts `player` and waits until the server has pulled at least `frames` frames from `from`.
    static void playAtLeast(AudioOutput& player, const TestSignalSource& from, std::int64_t frames)
    {
        // `frames` is a total since the source was created, not a number for this call. To check
        // that playback resumes, a caller must add to the current count, or the wait ends at once.
        player.start();
        EXPECT_TRUE(player.isRunning());
        EXPECT_TRUE(waitFor([&] { return from.framesRendered() >= frames; }))
            << "the server pulled only " << from.framesRendered() << " frames";
    }

    void expectReportedChange(const char* what)
    {
        EXPECT_TRUE(waitFor([&] { return configurationChanges > 0; })) << what << " went unreported";
    }

    // No signal frames: most tests need only the counters, so silence is enough.
    TestSignalSource source { 16, kCdFormat.channelCount, 0 };
    // Atomic, so that the handler may count on another thread while the test polls. The handler
    // reaches it through `this`, which is another reason for `output` to come last and be
    // destroyed first.
    std::atomic<int> configurationChanges { 0 };
    std::optional<PulseAudioOutput> output; // declared after the source, which it pulls from
};

// The index of our stream on the server; tests that use the server run one at a time, so it is the
// only one playing.
QString onlySinkInput()
{
    const QStringList streams =
        pactl({ QStringLiteral("list"), QStringLiteral("short"), QStringLiteral("sink-inputs") })
            .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    EXPECT_EQ(streams.size(), 1) << streams.join(QLatin1Char('\n')).toStdString();
    // Each line of the short list starts with the index, followed by a tab. value(0) gives an
    // empty string when there is no stream, so the failed expectation above does not lead to an
    // access out of range.
    return streams.value(0).section(QLatin1Char('\t'), 0, 0);
}

struct BitExactCase {
    const char* sink;
    AudioStreamFormat format;
    // The signal is limited to the depth the sink keeps, not the depth of the stream format. A
    // 24-bit signal in signed32 or a 16-bit signal in float32 therefore comes back without loss.
    int signalBits;
    const char* recordFormat; // the sink's own format
};

// Each stream format into a sink that carries the signal unchanged: its monitor must give back
// exactly the rendered samples.
const BitExactCase bitExactCases[] = {
    { "test_cd44", { 44100, 2, AudioSampleFormat::signed16 }, 16, "s16le" },
    { "test_hires96", { 96000, 2, AudioSampleFormat::signed24 }, 24, "s24le" },
    { "test_hires96", { 96000, 2, AudioSampleFormat::signed32 }, 24, "s24le" },
    { "test_dvd48", { 48000, 2, AudioSampleFormat::float32 }, 16, "s16le" },
};

} // namespace

TEST_F(PulseAudioOutputTest, playsTheRenderedSamplesBitExactOnTheDefaultSink)
{
    constexpr double signalSeconds = 0.5;
    // Frames are pulled before they are heard, so the test keeps playing into the silence to let
    // the end of the signal reach the monitor. At 44100 Hz that is 22050 frames of signal and
    // about 13230 of silence.
    constexpr double trailingSilenceSeconds = 0.3;
    for (const BitExactCase& c : bitExactCases) {
        SCOPED_TRACE(testing::Message() << c.sink << " from " << sampleFormatName(c.format.sampleFormat).toStdString());
        const int rate = static_cast<int>(c.format.sampleRate);
        const auto signalFrames = static_cast<std::int64_t>(signalSeconds * rate);
        // The sink must be the default before open(), which does not name one, and the recorder
        // must run before playback starts, or the first frames would be absent from the recording.
        DefaultSinkSwitch defaultSink(QString::fromLatin1(c.sink));
        MonitorRecorder recorder(QString::fromLatin1(c.sink), QString::fromLatin1(c.recordFormat), rate);
        ASSERT_TRUE(recorder.start());

        TestSignalSource signal(c.signalBits, c.format.channelCount, signalFrames);
        PulseAudioOutput player;
        player.open(c.format, signal);
        playAtLeast(player, signal, signalFrames + static_cast<std::int64_t>(trailingSilenceSeconds * rate));
        player.close();

        const PcmRecording recording = recorder.stop();
        EXPECT_EQ(recording.sampleRate, rate);
        // findIn() returns an empty string for a match, so a failure prints its description of the
        // first difference.
        EXPECT_EQ(signal.findIn(recording), "");
    }
}

TEST_F(PulseAudioOutputTest, reportsALatencyBelowHalfASecondWhilePlaying)
{
    PulseAudioOutput& player = startPlaying();
    EXPECT_EQ(player.name(), QStringLiteral("pulse"));
    EXPECT_TRUE(player.isOpen());
    EXPECT_TRUE(player.format().matches(kCdFormat));

    // The latency may still be zero just after the first frames are pulled, so the test waits for
    // a real value before it checks the upper bound of 22050 frames.
    ASSERT_TRUE(waitFor([&] { return player.latencyFrames() > 0; }));
    EXPECT_LT(player.latencyFrames(), kCdFormat.sampleRate / 2);

    player.close();
    EXPECT_EQ(player.latencyFrames(), 0) << "nothing open";
}

TEST_F(PulseAudioOutputTest, rendersOnlyBetweenStartAndPauseOrClose)
{
    PulseAudioOutput player;
    player.open(kCdFormat, source);
    std::this_thread::sleep_for(kQuietPeriod);
    EXPECT_EQ(source.framesRendered(), 0) << "rendered before start()";

    playAtLeast(player, source, kCdTenthOfASecond);
    player.pause();
    EXPECT_FALSE(player.isRunning());
    const std::int64_t atPause = source.framesRendered();
    std::this_thread::sleep_for(kQuietPeriod);
    EXPECT_EQ(source.framesRendered(), atPause) << "rendered after pause()";

    // The count continues across the pause, so the target is set relative to it.
    playAtLeast(player, source, atPause + kCdTenthOfASecond);

    player.close();
    EXPECT_FALSE(player.isOpen());
    EXPECT_FALSE(player.isRunning());
    EXPECT_EQ(source.rendersInProgress(), 0);
    const std::int64_t atClose = source.framesRendered();
    std::this_thread::sleep_for(kQuietPeriod);
    EXPECT_EQ(source.framesRendered(), atClose) << "rendered after close()";
}

TEST_F(PulseAudioOutputTest, rejectsAFormatTheServerCannotCarryAndStaysUsable)
{
    // Each entry breaks one limit: no rate, no channels, too many channels, and a rate far too
    // high.
    const AudioStreamFormat invalid[] = { { 0, 2, AudioSampleFormat::signed16 },
                                          { 44100, 0, AudioSampleFormat::signed16 },
                                          { 44100, 300, AudioSampleFormat::signed16 },
                                          { 1e9, 2, AudioSampleFormat::signed16 } };
    PulseAudioOutput player;
    for (const AudioStreamFormat& format : invalid)
        expectOpenFails(player, source, format, QStringLiteral("The sound server cannot play "));
    // The same output is used after four failed attempts, which shows that a failed open() leaves
    // its connection usable.
    player.open(kCdFormat, source);
    playAtLeast(player, source, kCdTenthOfASecond);
}

TEST_F(PulseAudioOutputTest, anUnreachableServerIsAReadableError)
{
    EnvironmentOverride server("PULSE_SERVER", "unix:/nonexistent/zorv-test/native");
    try {
        // The constructor itself must throw, before any stream is opened.
        PulseAudioOutput player;
        FAIL() << "connected to a server that does not exist";
    } catch (const AudioOutputError& error) {
        EXPECT_EQ(error.description(), QStringLiteral("The sound server cannot be reached: Connection refused."));
    }
}

TEST_F(PulseAudioOutputTest, aDefaultSinkChangeIsAConfigurationChange)
{
    startPlaying();
    // Gives changes caused by opening the stream time to arrive, so that the count is known to be
    // zero before the switch.
    std::this_thread::sleep_for(kQuietPeriod);
    EXPECT_EQ(configurationChanges, 0) << "reported without a change";

    {
        // The end of this scope puts the earlier default sink back, which is a change of its own
        // and should raise the count to at least two.
        DefaultSinkSwitch defaultSink(QStringLiteral("test_dvd48"));
        expectReportedChange("switching to test_dvd48");
    }
    EXPECT_TRUE(waitFor([&] { return configurationChanges > 1; })) << "switching back went unreported";
}

TEST_F(PulseAudioOutputTest, removingTheSinkTheStreamPlaysOnIsAConfigurationChange)
{
    // load-module prints the index of the new module, which unload-module needs later to remove
    // just this sink.
    const QString module = pactl({ QStringLiteral("load-module"), QStringLiteral("module-null-sink"),
                                   QStringLiteral("sink_name=test_removable"), QStringLiteral("norewinds=1") });
    ASSERT_FALSE(module.isEmpty());
    startPlaying();
    // Away from the default sink, so that removing its sink does not change the default as well.
    pactl({ QStringLiteral("move-sink-input"), onlySinkInput(), QStringLiteral("test_removable") });
    std::this_thread::sleep_for(kQuietPeriod);
    EXPECT_EQ(configurationChanges, 0) << "a move is neither a new default nor a removal";

    pactl({ QStringLiteral("unload-module"), module });
    expectReportedChange("the removal");
    // The server moves the stream to another sink by itself, so frames keep being pulled without a
    // new open(). The report only tells the owner that the device is a different one.
    const std::int64_t atRemoval = source.framesRendered();
    EXPECT_TRUE(waitFor([&] { return source.framesRendered() > atRemoval; })) << "the server moved the stream on";
}

// With no sink left to move it to, the server ends the stream.
TEST_F(PulseAudioOutputTest, aStreamEndedByTheServerIsAConfigurationChange)
{
    ReplacedSoundServer replaced;
    ASSERT_TRUE(replaced.server.start());
    PulseAudioOutput& player = startPlaying();

    // Unloading by name removes every null sink at once, which leaves the stream nowhere to go.
    pactl({ QStringLiteral("unload-module"), QStringLiteral("module-null-sink") });
    expectReportedChange("the end of the stream");
    // Polled, because the report may arrive before the output has stopped running.
    EXPECT_TRUE(waitFor([&] { return !player.isRunning(); }));
    // An ended stream cannot be started again. Opening a new one fails as well, but with the
    // server's refusal, because the connection itself still works.
    EXPECT_THROW(player.start(), AudioOutputError);
    expectOpenFails(player, source, kCdFormat,
                    QStringLiteral("The sound server refused to play 44100 Hz, 2 channels, s16le: "));
}

// The server goes away while playing and comes back: the change is reported, opening fails with a
// readable error while it is away and works again once it is back.
TEST_F(PulseAudioOutputTest, followsTheServerGoingAwayAndComingBack)
{
    ReplacedSoundServer replaced;
    ASSERT_TRUE(replaced.server.start());
    PulseAudioOutput& player = startPlaying();

    ASSERT_TRUE(replaced.server.stop());
    expectReportedChange("the server's exit");
    EXPECT_TRUE(waitFor([&] { return !player.isRunning(); }));
    expectOpenFails(player, source, kCdFormat, QStringLiteral("The sound server cannot be reached: "));

    ASSERT_TRUE(replaced.server.start());
    // The same object that lost its server must connect again inside open(); it is not constructed
    // anew.
    player.open(kCdFormat, source);
    // Adds to the current count, because the frames from before the server's exit are still
    // included in it.
    playAtLeast(player, source, source.framesRendered() + kCdTenthOfASecond);
    player.close();
}
