/*
 * Checks a spectrum analyser: its FFT size, its map from frequencies to 32 bands, the levels it
 * gives a block, and the state it keeps between blocks. Expected values come from fixed tables,
 * from a slow DFT summed here, or from another analyser fed an equivalent block. Smoothing and the
 * band layout persist in an analyser from call to call, so comparisons of single blocks switch
 * smoothing off and mostly use a fresh object.
 */
#include "core/analysis/FFTSpectrumAnalyzer.h"

#include "AllocationCounter.h"
#include "TestSignals.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <complex>
#include <limits>

namespace {

using namespace testsignals;

constexpr double rate44k = 44100;
constexpr std::size_t fftSize = FFTSpectrumAnalyzer::defaultFFTSize;

// Level of a linear amplitude as the analyser maps it, computed here in double.
double expectedLevel(double amplitude)
{
    // The scale runs from −68 dB at 0 to −4 dB at 1, in between linear in decibels. Amplitude 0.1
    // is −20 dB and gives 48/64 = 0.75. The early return keeps zero away from the logarithm.
    if (amplitude <= 1e-7)
        return 0;
    return std::clamp((20 * std::log10(amplitude) + 68) / 64, 0.0, 1.0);
}

int loudestBand(const SpectrumFrame& frame)
{
    // On equal levels max_element returns the first, so a tie goes to the lower band.
    return static_cast<int>(std::max_element(frame.bands.begin(), frame.bands.end()) - frame.bands.begin());
}

TEST(FFTSpectrumAnalyzer, sizeIsThePowerOfTwoAtLeast256)
{
    // Zero and negative requests fall back to the minimum. A request that is already a power of
    // two stays as it is, while one more sample doubles the size: 256 stays 256, 257 becomes 512.
    const struct {
        int requested;
        int size;
    } cases[] = {{0, 256}, {-5, 256}, {100, 256}, {256, 256}, {257, 512}, {2048, 2048}, {2049, 4096}};
    for (const auto& c : cases) {
        const FFTSpectrumAnalyzer analyzer(c.requested);
        EXPECT_EQ(analyzer.fftSize(), c.size) << c.requested;
        EXPECT_TRUE(analyzer.canAnalyze());
    }
    // The next power of two above 2^31 − 1 is 2^31, which an int cannot hold, so the request must
    // be refused.
    EXPECT_THROW(FFTSpectrumAnalyzer(std::numeric_limits<int>::max()), std::invalid_argument);
}

TEST(FFTSpectrumAnalyzer, bandLayoutMatchesTheReferenceTable)
{
    // A bin is rate/2048 wide, 21.53 Hz at 44100. Band 0 from 32 to 39 Hz then covers positions
    // 1.49 to 1.81 and widens to bins 1 and 2. At 96000 Hz it lies wholly below bin 1 and is held
    // there, away from DC. At 48000 Hz the edge 18000 falls exactly on bin 768, yet the range ends
    // at 769. At 22050 Hz the top edge is 10584 Hz, 0.48 of the rate, instead of 18000.
    const struct {
        double rate;
        int band;
        FFTSpectrumAnalyzer::BinRange bins;
        double lowHz;
        double highHz;
    } rows[] = {
        {44100, 0, {1, 2}, 32.0, 39.0},     {44100, 15, {28, 36}, 622.7, 758.9},  {44100, 31, {685, 836}, 14768.3, 18000},
        {48000, 0, {1, 2}, 32.0, 39.0},     {48000, 15, {26, 33}, 622.7, 758.9},  {48000, 31, {630, 769}, 14768.3, 18000},
        {96000, 0, {1, 1}, 32.0, 39.0},     {96000, 15, {13, 17}, 622.7, 758.9},  {96000, 31, {315, 385}, 14768.3, 18000},
        {22050, 0, {2, 4}, 32.0, 38.4},     {22050, 15, {45, 55}, 485.5, 582.0},  {22050, 31, {820, 984}, 8829.1, 10584},
    };
    const FFTSpectrumAnalyzer analyzer;
    for (const auto& row : rows) {
        const auto ranges = analyzer.binRanges(row.rate);
        EXPECT_EQ(ranges[row.band], row.bins) << row.rate << " Hz, band " << row.band;
        // The centre is the geometric mean of the band's edges.
        EXPECT_NEAR(FFTSpectrumAnalyzer::bandCenterFrequency(row.band, row.rate), std::sqrt(row.lowHz * row.highHz),
                    1e-3 * row.highHz)
            << row.rate << " Hz, band " << row.band;
    }
}

TEST(FFTSpectrumAnalyzer, bandsShareEdgeBinsAndStayBelowNyquist)
{
    const FFTSpectrumAnalyzer analyzer;
    for (const double rate : {8000.0, 22050.0, 44100.0, 48000.0, 96000.0, 192000.0}) {
        const auto ranges = analyzer.binRanges(rate);
        for (int band = 0; band < FFTSpectrumAnalyzer::bandCount; ++band) {
            // Bin 0 is DC and belongs to no band, and the last usable bin is 1023, just below
            // Nyquist.
            EXPECT_GE(ranges[band].start, 1) << rate << " band " << band;
            EXPECT_LE(ranges[band].end, static_cast<int>(fftSize / 2 - 1)) << rate << " band " << band;
            EXPECT_GE(ranges[band].end, ranges[band].start) << rate << " band " << band;
            if (band > 0) {
                // A start no later than the previous end leaves no bin unread between two bands.
                // Starts may be equal: at 192000 Hz a bin is 93.75 Hz wide, wider than the lowest
                // bands themselves.
                EXPECT_LE(ranges[band].start, ranges[band - 1].end) << rate << " band " << band;
                EXPECT_GE(ranges[band].start, ranges[band - 1].start) << rate << " band " << band;
            }
        }
    }
}

TEST(FFTSpectrumAnalyzer, bandIndexOfFrequencies)
{
    // Frequencies outside the layout go to the nearest end band, and NaN goes to band 0. The index
    // depends on the rate below the 18000 Hz limit: bands at 22050 Hz are narrower, which puts 500
    // Hz in band 15 there. The top edge itself, 10584 Hz, must still give 31 and not 32.
    const struct {
        double frequency;
        double rate;
        int band;
    } cases[] = {
        {1000, 44100, 17}, {32, 44100, 0},     {10, 44100, 0},    {0, 44100, 0},   {18000, 44100, 31},
        {20000, 44100, 31}, {500, 22050, 15},  {10584, 22050, 31}, {20, 22050, 0}, {39.5, 44100, 1},
        {std::numeric_limits<double>::quiet_NaN(), 44100, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FFTSpectrumAnalyzer::bandIndex(c.frequency, c.rate), c.band) << c.frequency << " Hz at " << c.rate;

    // Centre and index must be inverse to each other at every rate, including those where the top
    // edge is lowered.
    for (const double rate : {8000.0, 22050.0, 44100.0, 48000.0, 96000.0})
        for (int band = 0; band < FFTSpectrumAnalyzer::bandCount; ++band)
            EXPECT_EQ(FFTSpectrumAnalyzer::bandIndex(FFTSpectrumAnalyzer::bandCenterFrequency(band, rate), rate), band)
                << "band " << band << " at " << rate;
    // Band numbers out of range are clamped to 0 and 31 before the frequency is worked out.
    EXPECT_EQ(FFTSpectrumAnalyzer::bandCenterFrequency(-3, rate44k), FFTSpectrumAnalyzer::bandCenterFrequency(0, rate44k));
    EXPECT_EQ(FFTSpectrumAnalyzer::bandCenterFrequency(40, rate44k), FFTSpectrumAnalyzer::bandCenterFrequency(31, rate44k));
}

// The band levels against a DFT computed here in double with the normalised Hann window
// 0.8165·(1 − cos 2πk/N) and one-sided amplitudes 2·|X_k|/N.
TEST(FFTSpectrumAnalyzer, levelsMatchADirectDFTOfTheWindowedBlock)
{
    // The second length is shorter than the transform. Its missing 548 samples count as zeros,
    // while the window and the division by N still use 2048.
    for (const std::size_t blockLength : {fftSize, std::size_t{1500}}) {
        std::vector<float> block = noise(blockLength, 0.1, 7);
        const std::vector<float> tone = cosine(3000, rate44k, blockLength, 0.05);
        for (std::size_t k = 0; k < blockLength; ++k)
            block[k] += tone[k];

        FFTSpectrumAnalyzer analyzer;
        const SpectrumFrame frame = analyzer.analyze(block, rate44k, false);

        std::vector<double> amplitudes(fftSize / 2);
        // Bin 0 is left at zero, which is harmless because the ranges start at bin 1.
        for (std::size_t bin = 1; bin < fftSize / 2; ++bin) {
            std::complex<double> sum;
            for (std::size_t k = 0; k < blockLength; ++k) {
                const double window = 0.8165 * (1 - std::cos(2 * std::numbers::pi * k / fftSize));
                // Taking bin·k modulo N leaves the phase unchanged, as whole turns drop out, and
                // keeps the angle small enough for an accurate polar.
                sum += block[k] * window * std::polar(1.0, -2 * std::numbers::pi * static_cast<double>(bin * k % fftSize) / fftSize);
            }
            amplitudes[bin] = 2 * std::abs(sum) / fftSize;
        }
        const auto ranges = analyzer.binRanges(rate44k);
        int bandsInRange = 0;
        for (int band = 0; band < FFTSpectrumAnalyzer::bandCount; ++band) {
            // A band shows its largest bin, not a sum or a mean. The range includes its end bin,
            // hence the + 1 for the iterator.
            const double largest = *std::max_element(amplitudes.begin() + ranges[band].start, amplitudes.begin() + ranges[band].end + 1);
            EXPECT_NEAR(frame.bands[band], expectedLevel(largest), 2e-5) << "band " << band << ", " << blockLength << " samples";
            bandsInRange += frame.bands[band] > 0 && frame.bands[band] < 1;
        }
        // A level clamped to 0 or 1 would match whatever the amplitude was, so the comparison
        // above means something only where the scale is not saturated.
        EXPECT_EQ(bandsInRange, FFTSpectrumAnalyzer::bandCount) << "every band must lie on the slope of the scale";
    }
}

TEST(FFTSpectrumAnalyzer, fullScaleSineAt1kHz)
{
    FFTSpectrumAnalyzer analyzer;
    const SpectrumFrame frame = analyzer.analyze(cosine(1000, rate44k, fftSize), rate44k, false);
    const int band = FFTSpectrumAnalyzer::bandIndex(1000, rate44k);
    EXPECT_EQ(loudestBand(frame), band);
    // The window brings an on-bin sine to 0.8165, or −1.8 dB. This tone lies between bins, at
    // 46.44, and loses a little more, but still lands above the −4 dB at which the scale reaches
    // 1.
    EXPECT_EQ(frame.bands[band], 1.0f);
    for (int other = 0; other < FFTSpectrumAnalyzer::bandCount; ++other) {
        if (other != band) {
            EXPECT_LT(frame.bands[other], 1.0f) << "band " << other;
        }
    }
    EXPECT_EQ(frame.peakLevel, 1.0f);
    // The block holds 46.44 periods, not a whole number, so the RMS only comes close to √½.
    EXPECT_NEAR(frame.rmsLevel, std::sqrt(0.5), 2e-3);
}

TEST(FFTSpectrumAnalyzer, levelsAboveFullScaleAreCapped)
{
    FFTSpectrumAnalyzer analyzer;
    // Amplitude 2 has an RMS of about 1.41 and a peak of 2, so both have to be cut to 1.
    const SpectrumFrame frame = analyzer.analyze(cosine(1000, rate44k, fftSize, 2.0), rate44k, false);
    EXPECT_EQ(frame.peakLevel, 1.0f);
    EXPECT_EQ(frame.rmsLevel, 1.0f);
    EXPECT_EQ(*std::max_element(frame.bands.begin(), frame.bands.end()), 1.0f);
}

TEST(FFTSpectrumAnalyzer, silenceAndUnusableInputGiveSilence)
{
    const std::vector<float> zeros(fftSize, 0.0f);
    const std::vector<float> tone = cosine(440, rate44k, fftSize);
    const float* channels[] = {tone.data(), tone.data()};
    const float* missing[] = {nullptr};
    FFTSpectrumAnalyzer analyzer;
    // The braces evaluate the calls in order on one analyser. Most of the refused calls are handed
    // a loud tone, so one that was analysed after all would show up as a frame that is not silent.
    const struct {
        const char* what;
        SpectrumFrame frame;
    } cases[] = {
        {"digital silence", analyzer.analyze(zeros, rate44k, false)},
        {"digital silence, smoothed", analyzer.analyze(zeros, rate44k, true)},
        {"no samples", analyzer.analyze(std::span<const float>(), rate44k, true)},
        {"no frames", analyzer.analyze(channels, 2, 0, rate44k, true)},
        {"no channels", analyzer.analyze(channels, 0, fftSize, rate44k, true)},
        {"zero rate", analyzer.analyze(channels, 2, fftSize, 0, true)},
        {"negative rate", analyzer.analyze(tone, -44100, true)},
        {"NaN rate", analyzer.analyze(tone, std::numeric_limits<double>::quiet_NaN(), true)},
        {"no channel data", analyzer.analyze(nullptr, 2, fftSize, rate44k, true)},
        {"missing channel", analyzer.analyze(missing, 1, fftSize, rate44k, true)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.frame, SpectrumFrame::silence()) << c.what;
}

TEST(FFTSpectrumAnalyzer, longBufferUsesOnlyItsNewest2048Frames)
{
    constexpr std::size_t bufferLength = 4410;
    constexpr std::size_t firstAnalysed = bufferLength - fftSize; // 2362
    std::vector<float> buffer = noise(bufferLength, 0.5, 11);
    const std::vector<float> newest(buffer.begin() + firstAnalysed, buffer.end());

    // A new analyser for every call keeps one result from depending on another.
    const SpectrumFrame reference = FFTSpectrumAnalyzer().analyze(newest, rate44k, false);
    EXPECT_EQ(FFTSpectrumAnalyzer().analyze(buffer, rate44k, false), reference);

    // Anything before frame 2362 is ignored, however loud.
    std::vector<float> louderPast = buffer;
    std::fill(louderPast.begin(), louderPast.begin() + firstAnalysed, 0.99f);
    EXPECT_EQ(FFTSpectrumAnalyzer().analyze(louderPast, rate44k, false), reference);

    // Frame 2362 itself counts.
    buffer[firstAnalysed] = 0.9f;
    // The Hann window is zero at its first sample, so a change there cannot show in the bands. The
    // peak is taken before windowing and does reveal it.
    EXPECT_EQ(FFTSpectrumAnalyzer().analyze(buffer, rate44k, false).peakLevel, 0.9f);
}

TEST(FFTSpectrumAnalyzer, shortBufferIsZeroPaddedButMeasuredOverItsOwnSamples)
{
    const std::vector<float> shortBlock(512, 0.5f);
    std::vector<float> padded(fftSize, 0.0f);
    std::copy(shortBlock.begin(), shortBlock.end(), padded.begin());

    const SpectrumFrame frame = FFTSpectrumAnalyzer().analyze(shortBlock, rate44k, false);
    const SpectrumFrame paddedFrame = FFTSpectrumAnalyzer().analyze(padded, rate44k, false);
    EXPECT_EQ(frame.bands, paddedFrame.bands);
    EXPECT_FLOAT_EQ(frame.rmsLevel, 0.5f) << "zeros of the padding must not dilute the RMS";
    // With the zeros passed in as real samples, the RMS is √(0.25 · 512/2048) = 0.25.
    EXPECT_FLOAT_EQ(paddedFrame.rmsLevel, 0.25f);
    EXPECT_EQ(frame.peakLevel, 0.5f);
}

TEST(FFTSpectrumAnalyzer, channelsMixToMonoFromTheFirstTwo)
{
    const std::vector<float> left = noise(fftSize, 0.4, 1);
    const std::vector<float> right = cosine(700, rate44k, fftSize, 0.3);
    const std::vector<float> loudThird = noise(fftSize, 1.0, 3);
    std::vector<float> inverted(left.size()), mono(left.size());
    // The mix is the mean of the two channels, not their sum, and has to match to the last bit
    // because the frames are compared for equality.
    for (std::size_t k = 0; k < left.size(); ++k) {
        inverted[k] = -left[k];
        mono[k] = (left[k] + right[k]) * 0.5f;
    }
    const SpectrumFrame expected = FFTSpectrumAnalyzer().analyze(mono, rate44k, false);

    const float* stereo[] = {left.data(), right.data()};
    const float* threeChannels[] = {left.data(), right.data(), loudThird.data()};
    const float* cancelling[] = {left.data(), inverted.data()};
    EXPECT_EQ(FFTSpectrumAnalyzer().analyze(stereo, 2, fftSize, rate44k, false), expected);
    EXPECT_EQ(FFTSpectrumAnalyzer().analyze(threeChannels, 3, fftSize, rate44k, false), expected);
    // Opposite channels add up to zero, so a signal that is loud on both sides disappears in the
    // mix.
    EXPECT_EQ(FFTSpectrumAnalyzer().analyze(cancelling, 2, fftSize, rate44k, false), SpectrumFrame::silence());
    // With a channel count of 1 the second pointer is ignored and the left channel is not halved.
    EXPECT_EQ(FFTSpectrumAnalyzer().analyze(stereo, 1, fftSize, rate44k, false),
              FFTSpectrumAnalyzer().analyze(left, rate44k, false));
}

// Every band rises by 68 % of the distance and falls by keeping 80 % of its old level.
TEST(FFTSpectrumAnalyzer, smoothingAttacksAndReleases)
{
    const std::vector<float> tone = cosine(1000, rate44k, fftSize);
    const std::vector<float> silence(fftSize, 0.0f);
    const int band = FFTSpectrumAnalyzer::bandIndex(1000, rate44k);

    // The raw analyser gets the same blocks and supplies the targets towards which the smoothing
    // one moves.
    FFTSpectrumAnalyzer smoothing;
    FFTSpectrumAnalyzer raw;
    std::array<float, FFTSpectrumAnalyzer::bandCount> expected{};
    // The tone's band has a raw level of 1: it goes from 0 to 0.68, then 0.68 + 0.32 · 0.68 =
    // 0.8976. On silence it keeps 80 %, giving 0.71808 and then 0.574464.
    const struct {
        const std::vector<float>& block;
        float bandLevel;
    } steps[] = {{tone, 0.68f}, {tone, 0.8976f}, {silence, 0.71808f}, {silence, 0.574464f}};
    for (const auto& step : steps) {
        const SpectrumFrame frame = smoothing.analyze(step.block, rate44k, true);
        const SpectrumFrame unsmoothed = raw.analyze(step.block, rate44k, false);
        for (int b = 0; b < FFTSpectrumAnalyzer::bandCount; ++b) {
            const float target = unsmoothed.bands[b];
            // Attack or release is chosen per band by comparing the target with the old smoothed
            // level, so bands of one frame can move in opposite directions.
            expected[b] = target >= expected[b] ? expected[b] + (target - expected[b]) * 0.68f
                                                : std::max(target * 0.2f + expected[b] * 0.8f, 0.0f);
            EXPECT_NEAR(frame.bands[b], expected[b], 1e-6) << "band " << b;
        }
        EXPECT_NEAR(frame.bands[band], step.bandLevel, 1e-6);
        EXPECT_EQ(frame.peakLevel, unsmoothed.peakLevel) << "peak and RMS are never smoothed";
        EXPECT_EQ(frame.rmsLevel, unsmoothed.rmsLevel);
    }

    smoothing.reset();
    EXPECT_NEAR(smoothing.analyze(tone, rate44k, true).bands[band], 0.68f, 1e-6) << "reset starts again from zero";
}

TEST(FFTSpectrumAnalyzer, bandLayoutIsRebuiltOnlyWhenTheRateMoves)
{
    const std::vector<float> block = noise(fftSize, 0.2, 5);
    FFTSpectrumAnalyzer analyzer;
    // Zero means that no layout has been built yet; the first analysed block sets it.
    EXPECT_EQ(analyzer.layoutSampleRate(), 0);

    analyzer.analyze(block, 44100, false);
    EXPECT_EQ(analyzer.layoutSampleRate(), 44100);
    analyzer.analyze(block, 44100.3, false);
    EXPECT_EQ(analyzer.layoutSampleRate(), 44100) << "within half a hertz the layout is kept";

    const SpectrumFrame at48k = analyzer.analyze(block, 48000, false);
    EXPECT_EQ(analyzer.layoutSampleRate(), 48000);
    // After the rate changes, nothing of the 44100 Hz layout may remain, so the frame equals that
    // of a new analyser. The next check shows that the two layouts really differ for this block.
    EXPECT_EQ(at48k, FFTSpectrumAnalyzer().analyze(block, 48000, false));
    EXPECT_NE(at48k.bands, FFTSpectrumAnalyzer().analyze(block, 44100, false).bands);
}

TEST(FFTSpectrumAnalyzer, analysisAllocatesNothing)
{
    const std::vector<float> left = noise(4410, 0.5, 1);
    const std::vector<float> right = noise(4410, 0.5, 2);
    const float* channels[] = {left.data(), right.data()};
    FFTSpectrumAnalyzer analyzer;

    // The analyser and the input are built before counting starts, so only analyze and reset are
    // measured. The checks come after the second reading, as GoogleTest may allocate itself.
    const long before = allocationsOnThisThread();
    // Every call uses another rate, so the count includes building a layout three times, besides
    // the stereo, mono, short-block and smoothed paths.
    SpectrumFrame frames[] = {
        analyzer.analyze(channels, 2, left.size(), 44100, true),
        analyzer.analyze(channels, 1, 512, 48000, false), // a new band layout
        analyzer.analyze(left, 96000, true),
    };
    analyzer.reset();
    const long allocations = allocationsOnThisThread() - before;

    EXPECT_EQ(allocations, 0);
    // A nonzero RMS shows that the blocks were analysed and not turned away early.
    for (const SpectrumFrame& frame : frames)
        EXPECT_GT(frame.rmsLevel, 0);
}

} // namespace
