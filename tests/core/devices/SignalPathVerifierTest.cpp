/*
 * Checks how the format the hardware really runs at is read from the kernel's files, and how a
 * direct stream is judged against it. KernelStreamParameters turns a file into a format or
 * nothing, and judgeDirectStream compares that format and the playback setup with the audio file,
 * listing each alteration. A separate comparison looks for reference samples in a recording and
 * counts how many frames agree.
 */
#include "core/devices/KernelStreamParameters.h"
#include "core/devices/SignalPathVerifier.h"

#include <gtest/gtest.h>

namespace {

// The fixture folder is a string literal supplied by the build, joined to the rest at compile
// time. It stands in for the root that path() would otherwise be given.
const QString procAsound = QStringLiteral(ZORV_DEVICES_FIXTURES "/proc-asound-direct");

} // namespace

// Copies of the kernel's hw_params files: an open stream on card 1, a closed one on card 2.
TEST(KernelStreamParametersTest, readsWhatTheHardwareRunsAtFromTheKernelsFile)
{
    EXPECT_EQ(KernelStreamParameters::path(procAsound, 1, 0, 0), procAsound + QStringLiteral("/card1/pcm0p/sub0/hw_params"));
    EXPECT_EQ(KernelStreamParameters::read(KernelStreamParameters::path(procAsound, 1, 0, 0)),
              (KernelStreamParameters {QStringLiteral("S24_3LE"), 96000, 2}));
    EXPECT_EQ(KernelStreamParameters::read(KernelStreamParameters::path(procAsound, 2, 0, 0)), std::nullopt) << "closed";
    EXPECT_EQ(KernelStreamParameters::read(KernelStreamParameters::path(procAsound, 3, 0, 0)), std::nullopt) << "missing";
    // One unreadable field rejects the whole text, so callers get no half-filled format.
    EXPECT_EQ(KernelStreamParameters::parse(u"format: S16_LE\nrate: nonsense\nchannels: 2\n"), std::nullopt);
}

TEST(SignalPathVerifierTest, judgesADirectStreamByWhatTheHardwareRuns)
{
    // The dereference relies on the card 1 fixture being an open stream: S24_3LE, 96000 Hz, 2
    // channels.
    const KernelStreamParameters running = *KernelStreamParameters::read(KernelStreamParameters::path(procAsound, 1, 0, 0));
    // Depth is judged in one direction only: 16 bits fit into 24 without loss, while 32 into 24 is
    // an alteration.
    const struct {
        const char* what;
        double fileRate;
        int fileBits;
        int fileChannels;
        double volume;
        bool equaliser;
        QStringList alteredBy;
    } cases[] = {
        {"the file's own format", 96000, 24, 2, 1, false, {}},
        {"16 bits padded into 24", 96000, 16, 2, 1, false, {}},
        {"another rate", 44100, 16, 2, 1, false, {QStringLiteral("resampled (44100 → 96000)")}},
        {"more bits than the device runs", 96000, 32, 2, 1, false, {QStringLiteral("format (32 → 24 bits)")}},
        {"mono to a stereo stream", 96000, 24, 1, 1, false, {QStringLiteral("channels (1 → 2)")}},
        {"software volume", 96000, 24, 2, 0.8, false, {QStringLiteral("volume")}},
        {"the equaliser", 96000, 24, 2, 1, true, {QStringLiteral("equaliser")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SignalPathVerifier::Setup setup;
        setup.volume = c.volume;
        if (c.equaliser)
            setup.equaliser = EQConfiguration(true, EQPreset::bassBoost, {}, 0);
        const SignalPathVerification verdict = SignalPathVerifier::judgeDirectStream(c.fileRate, c.fileBits, c.fileChannels, running, setup);
        EXPECT_EQ(verdict.alteredBy, c.alteredBy);
        // The verdict is bit-perfect exactly when no alteration is listed.
        EXPECT_EQ(verdict.bitPerfect, c.alteredBy.isEmpty());
        EXPECT_EQ(verdict.deviceFormat, QStringLiteral("S24_3LE"));
        EXPECT_EQ(verdict.deviceRateHz, 96000);
    }
}

TEST(SignalPathVerifierTest, findsTheReferenceInARecordingOnlyWhenItIsThereExactly)
{
    // Two channels; the reference starts with a silent frame, which alignment skips.
    const std::vector<double> reference {0, 0, 0.5, -0.5, 0.25, 0.125, -1, 1, 0.75, 0};
    const std::vector<double> silence(6, 0.0);
    std::vector<double> delayed = silence;
    delayed.insert(delayed.end(), reference.begin(), reference.end());
    delayed.insert(delayed.end(), silence.begin(), silence.end());
    // Six samples of silence come first, so index 12 is reference sample 6, in the fourth frame.
    // Skipping the silent first frame leaves two equal frames before the change.
    std::vector<double> altered = delayed;
    altered[12] = 0.7499;
    // Ten samples hold the silence, the silent reference frame and one sounding frame, so one
    // frame is compared.
    std::vector<double> cutShort(delayed.begin(), delayed.begin() + 10);
    std::vector<double> swapped = delayed;
    // These are the samples of the first sounding frame, 0.5 and -0.5, so nothing agrees from the
    // start.
    std::swap(swapped[8], swapped[9]);
    const struct {
        const char* what;
        // The rows refer to the vectors above without copying them, so those must outlive the
        // table.
        const std::vector<double>& recorded;
        bool holds;
        qint64 frames;
    } cases[] = {
        {"after silence", delayed, true, 4},
        {"one sample changed", altered, false, 2},
        {"the recording ends early", cutShort, false, 1},
        {"channels swapped", swapped, false, 0},
        {"nothing recorded", silence, false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const SignalPathVerifier::Comparison comparison = SignalPathVerifier::compare(reference, c.recorded, 2);
        EXPECT_EQ(comparison.holdsReference, c.holds);
        EXPECT_EQ(comparison.comparedFrames, c.frames);
    }
}
