/*
 * Generated signals are played through AlsaAudioOutput into test devices that record what they
 * receive, and the recorded bytes are compared with the signal. TestAlsaDevices has to exist
 * before an output is opened; after that the order is open, start, wait, close, and only then is
 * the recording read. The source's count of rendered frames is how a test follows the playback
 * that start() sets going. Conversion of the rate, pausing and a device that does not exist are
 * covered as well.
 */
#include "core/audio/output/AlsaAudioOutput.h"
#include "core/audio/output/AudioOutputError.h"
#include "support/TestAlsaDevices.h"
#include "support/TestSignalSource.h"
#include "support/WaitFor.h"

#include <QFileInfo>

#include <gtest/gtest.h>

#include <cmath>
#include <thread>

namespace {

// A little-endian integer of `width` bytes, sign-extended.
std::int32_t sampleAt(const QByteArray& bytes, qsizetype offset, int width)
{
    std::uint32_t value = 0;
    // The cast to unsigned char keeps a byte of 0x80 or more from spreading ones over the higher
    // bytes.
    for (int b = 0; b < width; ++b)
        value |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[offset + b])) << (8 * b);
    const int bits = 8 * width;
    // Fills the bits above the sample with its sign: the three bytes 00 00 80 give 0x800000, then
    // 0xFF800000, or -8388608. Four-byte samples skip this, as they need no extension and a shift
    // by 32 would be undefined.
    if (bits < 32 && (value & (1u << (bits - 1))))
        value |= ~((1u << bits) - 1);
    return static_cast<std::int32_t>(value);
}

// Plays `source` through the open `output` until its signal and a tenth of a second more have been
// rendered, then closes.
void playThrough(AlsaAudioOutput& output, const AudioStreamFormat& format, TestSignalSource& source,
                 std::int64_t signalFrames)
{
    output.start();
    // A frame that has been rendered need not have reached the device yet, so closing right at the
    // end of the signal could lose its tail. The margin is 4,410 frames at 44.1 kHz.
    EXPECT_TRUE(waitFor([&] { return source.framesRendered() > signalFrames + static_cast<std::int64_t>(format.sampleRate / 10); }))
        << "rendered " << source.framesRendered();
    output.close();
}

struct CarryCase {
    const char* what;
    const char* device;
    int sourceBits;
    AudioStreamFormat format;
    // The format the device is expected to be opened in, which may be wider than the stream's own.
    AudioSampleFormat deviceFormat;
    // With a shift of 8 the 24-bit sample 0x123456 is expected as 0x12345600 in S32_LE. In S24_LE
    // the value sits in the low three of four bytes, so the 16-bit sample 0x1234 also moves by 8,
    // to 0x00123400.
    int shift; // where the source's bits land in the device's samples
};

const CarryCase carryCases[] = {
    {"16/44.1 as S16_LE", "zm_any", 16, {44100, 2, AudioSampleFormat::signed16}, AudioSampleFormat::signed16, 0},
    {"24/96 as S24_3LE", "zm_any", 24, {96000, 2, AudioSampleFormat::signed24}, AudioSampleFormat::signed24, 0},
    {"24/192 as S24_3LE", "zm_any", 24, {192000, 2, AudioSampleFormat::signed24}, AudioSampleFormat::signed24, 0},
    {"24/48 padded into S32_LE", "zm_48k_s32", 24, {48000, 2, AudioSampleFormat::signed24}, AudioSampleFormat::signed32, 8},
    {"16/44.1 padded into S24_LE", "zm_s24_le", 16, {44100, 2, AudioSampleFormat::signed16}, AudioSampleFormat::signed24in32, 8},
    {"mono 16/48", "zm_any", 16, {48000, 1, AudioSampleFormat::signed16}, AudioSampleFormat::signed16, 0},
};

} // namespace

// Every sample reaches the device exactly, in the smallest format it takes that holds them, zeros below.
TEST(AlsaAudioOutputTest, samplesReachTheDeviceBitForBitInAFormatThatCarriesThem)
{
    for (const CarryCase& c : carryCases) {
        SCOPED_TRACE(c.what);
        // Made anew for each case, since several cases use the same device name. It is declared
        // before the output and so outlives it.
        TestAlsaDevices devices;
        const auto signalFrames = static_cast<std::int64_t>(c.format.sampleRate * 3 / 10);
        TestSignalSource source(c.sourceBits, c.format.channelCount, signalFrames);
        AlsaAudioOutput output(QString::fromLatin1(c.device));
        output.open(c.format, source);
        ASSERT_TRUE(output.deviceFormat());
        EXPECT_EQ(output.deviceFormat()->sampleFormat, c.deviceFormat);
        EXPECT_EQ(output.deviceFormat()->sampleRate, c.format.sampleRate);
        // A rate conversion would compute new samples, so bit-exact delivery is possible only when
        // no resampler takes part.
        EXPECT_EQ(output.resamplerName(), QString());
        playThrough(output, c.format, source, signalFrames);

        const QByteArray captured = devices.onlyCapture(QString::fromLatin1(c.device));
        const int width = bytesPerSample(c.deviceFormat);
        const qsizetype frameBytes = static_cast<qsizetype>(width) * c.format.channelCount;
        ASSERT_GE(captured.size(), signalFrames * frameBytes);
        std::int64_t mismatches = 0;
        // Runs over the whole recording, not just the signal: the frames rendered after its end
        // have to be zero.
        for (std::int64_t frame = 0; frame < captured.size() / frameBytes; ++frame) {
            for (int channel = 0; channel < c.format.channelCount; ++channel) {
                // The shift works on the unsigned value, so negative samples just move their bits:
                // -1 shifted by 8 is 0xFFFFFF00, which reads back as -256.
                const std::int32_t expected = frame < signalFrames
                    ? static_cast<std::int32_t>(static_cast<std::uint32_t>(source.sample(frame, channel)) << c.shift)
                    : 0;
                const std::int32_t got = sampleAt(captured, frame * frameBytes + channel * width, width);
                // Every mismatch is counted but only the first five are printed, which keeps a
                // wholly wrong recording from flooding the log.
                if (got != expected && mismatches++ < 5)
                    ADD_FAILURE() << "frame " << frame << " channel " << channel << ": " << got << " instead of " << expected;
            }
        }
        EXPECT_EQ(mismatches, 0);
    }
}

// A device without the file's rate gets it converted by soxr, and the output says so.
TEST(AlsaAudioOutputTest, aRateTheDeviceLacksIsResampledAndNamed)
{
    TestAlsaDevices devices;
    const AudioStreamFormat format {44100, 2, AudioSampleFormat::signed16};
    const std::int64_t signalFrames = 44100 / 2;
    TestSignalSource source(16, 2, signalFrames);
    AlsaAudioOutput output(QStringLiteral("zm_48k_s32"));
    output.open(format, source);
    EXPECT_EQ(output.resamplerName(), QStringLiteral("soxr (very high quality)"));
    ASSERT_TRUE(output.deviceFormat());
    EXPECT_EQ(output.deviceFormat()->sampleRate, 48000);
    EXPECT_EQ(output.deviceFormat()->sampleFormat, AudioSampleFormat::signed32);
    EXPECT_EQ(output.format().sampleRate, 44100) << "the stream keeps the file's rate";
    playThrough(output, format, source, signalFrames);

    const QByteArray captured = devices.onlyCapture(QStringLiteral("zm_48k_s32"));
    // The recording's name ends in the rate, bits and channels, which confirms the parameters from
    // the device's side.
    EXPECT_TRUE(devices.capturedFiles(QStringLiteral("zm_48k_s32")).front().contains(QStringLiteral("-48000-32-2.raw")));
    // The signal's energy survives (the noise is full band, and soxr passes all but the top 5% or so of
    // it); an output that wrote silence, or 44.1 kHz samples at 48 kHz unconverted, would not match
    // in length or energy.
    const std::int64_t capturedFrames = captured.size() / 8;
    // Resampled values cannot be compared one by one, so the energy of the first channel is
    // compared instead. Each side is divided by its own full scale, 32768 for the source and 2^31
    // for the recording. A recorded frame is 8 bytes, two channels of four.
    double sourceEnergy = 0;
    for (std::int64_t frame = 2; frame < signalFrames; ++frame)
        sourceEnergy += std::pow(source.sample(frame, 0) / 32768.0, 2);
    double capturedEnergy = 0;
    for (std::int64_t frame = 0; frame < capturedFrames; ++frame)
        capturedEnergy += std::pow(sampleAt(captured, frame * 8, 4) / 2147483648.0, 2);
    // The 22,050 source frames become 24,000 at 48 kHz. The recording must be longer because
    // playThrough() also renders silence after the signal.
    const double expectedFrames = signalFrames * 48000.0 / 44100.0;
    EXPECT_GT(capturedFrames, expectedFrames);
    // Dividing by the expected frames rather than the recorded ones keeps the silent tail, whose
    // length varies, from lowering the average. The 10% leaves room for the band soxr removes.
    EXPECT_NEAR(capturedEnergy / expectedFrames, sourceEnergy / signalFrames, 0.1 * sourceEnergy / signalFrames);
}

TEST(AlsaAudioOutputTest, pauseStopsWritingAndStartGoesOn)
{
    TestAlsaDevices devices;
    const AudioStreamFormat format {48000, 2, AudioSampleFormat::signed16};
    TestSignalSource source(16, 2, 48000);
    AlsaAudioOutput output(QStringLiteral("zm_any"));
    output.open(format, source);
    // Opening alone must not start playback.
    EXPECT_FALSE(output.isRunning());
    output.start();
    EXPECT_TRUE(output.isRunning());
    // Without this wait, pause() could come before the first frame, and the counts compared below
    // would both be zero.
    ASSERT_TRUE(waitFor([&] { return source.framesRendered() > 0; }));
    output.pause();
    EXPECT_FALSE(output.isRunning());
    // Read after pause() has returned, so a frame rendered from then on makes the comparison fail:
    // rendering has to be over by the time the call returns.
    const std::int64_t atPause = source.framesRendered();
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    EXPECT_EQ(source.framesRendered(), atPause) << "rendered while paused";
    // Resumes on the same open device, without a second open().
    output.start();
    ASSERT_TRUE(waitFor([&] { return source.framesRendered() > atPause; }));
    output.close();
    EXPECT_FALSE(output.isOpen());
}

TEST(AlsaAudioOutputTest, aDeviceThatCannotBeOpenedIsAReadableError)
{
    TestAlsaDevices devices;
    TestSignalSource source(16, 2, 0);
    AlsaAudioOutput output(QStringLiteral("zm_no_such_device"));
    // open() has to throw; if it returns, ADD_FAILURE marks the test as failed.
    try {
        output.open({44100, 2, AudioSampleFormat::signed16}, source);
        ADD_FAILURE() << "opened a device that does not exist";
    } catch (const AudioOutputError& error) {
        EXPECT_EQ(error.description(), QStringLiteral("The audio device “zm_no_such_device” cannot be opened: there is no device of that name."))
            << error.description().toStdString();
    }
    // A failed open() must leave the output closed, not half open.
    EXPECT_FALSE(output.isOpen());
}
