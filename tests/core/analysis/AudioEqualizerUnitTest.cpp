/*
 * Runs synthetic sines and noise through AudioEqualizerUnit and compares the output with
 * expectations computed without it: a closed-form filter response, bit equality with the input, or
 * bounds on how fast the level may move. A typical test prepares a unit, switches it on, sets
 * bands and then renders in callback-sized blocks, because a changed setting is only heard through
 * later blocks. Gain measurements therefore discard a settling stretch first. Every test builds
 * its own units, so nothing carries over between tests, but filter state does carry over between
 * renders of one unit.
 */
#include "core/audio/graph/AudioEqualizerUnit.h"

#include "AllocationCounter.h"
#include "TestSignals.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <complex>
#include <cstring>
#include <functional>
#include <limits>

namespace {

using namespace testsignals;

constexpr double rate48k = 48000;
// A typical output callback.
constexpr std::size_t callbackFrames = 512;

// 20·log10 |H| of the cookbook peaking filter (one octave wide) at `frequencyHz`, written out here
// independently of the unit.
double cookbookPeakingDB(double centreHz, double gainDB, double frequencyHz, double sampleRate)
{
    // The divisor is 40, not 20, because the gain enters once in the numerator and once, inverted,
    // in the denominator. At the centre the other terms cancel and |H| = a². For 12 dB, a = 10^0.3
    // ≈ 1.995 and a² ≈ 3.98, which is 12 dB again.
    const double a = std::pow(10.0, gainDB / 40);
    const double w0 = 2 * std::numbers::pi * centreHz / sampleRate;
    // log(2)/2 stands for a width of one octave, and w0/sin(w0) makes up for the narrowing the
    // digital filter suffers near half the sample rate. A centre of 0 Hz would divide by zero.
    const double alpha = std::sin(w0) * std::sinh(std::log(2.0) / 2 * w0 / std::sin(w0));
    // The response at one frequency is the transfer function evaluated on the unit circle, so z⁻¹
    // is a unit phasor with a negative angle.
    const std::complex<double> z1 = std::polar(1.0, -2 * std::numbers::pi * frequencyHz / sampleRate);
    const std::complex<double> z2 = z1 * z1;
    // Neither polynomial is normalised by its leading denominator coefficient, since a common
    // factor would drop out of the quotient.
    const std::complex<double> numerator = (1 + alpha * a) - 2 * std::cos(w0) * z1 + (1 - alpha * a) * z2;
    const std::complex<double> denominator = (1 + alpha / a) - 2 * std::cos(w0) * z1 + (1 - alpha / a) * z2;
    return 20 * std::log10(std::abs(numerator / denominator));
}

// Takes interleaved samples and processes them in place; the buffer must hold frameCount times the
// unit's channel count. The last block may be short: 4800 frames become nine blocks of 512 and one
// of 192.
void render(AudioEqualizerUnit& unit, float* frames, std::size_t frameCount)
{
    const auto channels = static_cast<std::size_t>(unit.channelCount());
    for (std::size_t done = 0; done < frameCount; done += callbackFrames)
        unit.process(frames + done * channels, std::min(callbackFrames, frameCount - done));
}

// The unit must already be prepared for the channel count of the data, because the frame count is
// derived from it. Samples beyond the last whole frame would be left untouched.
void render(AudioEqualizerUnit& unit, std::vector<float>& frames)
{
    render(unit, frames.data(), frames.size() / static_cast<std::size_t>(unit.channelCount()));
}

// Prepared for the format, the unit switched on; every band still bypassed at 0 dB.
void prepareEnabled(AudioEqualizerUnit& unit, double sampleRate, int channelCount = 2)
{
    unit.prepare(sampleRate, channelCount);
    unit.setBypass(false);
}

// Both calls are needed, as a gain stored on a bypassed band is not heard until the bypass is
// lifted.
void setBand(AudioEqualizerUnit& unit, int band, float gainDB)
{
    unit.setBandGain(band, gainDB);
    unit.setBandBypass(band, false);
}

// Compares bytes rather than values, so even 0.0 turning into -0.0 counts as a difference. The
// size check comes first because memcmp reads the same length from both vectors.
bool bitIdentical(const std::vector<float>& a, const std::vector<float>& b)
{
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(float)) == 0;
}

// Output/input RMS in dB of a stereo sine at `frequencyHz`, measured over one second after half a
// second in which the glides and the filters settle. Both channels must agree.
double measuredGainDB(AudioEqualizerUnit& unit, double frequencyHz)
{
    // The signal is built at the unit's own rate, so callers only choose the frequency. The unit
    // must be prepared for two channels.
    const double rate = unit.sampleRate();
    const auto settleFrames = static_cast<std::size_t>(rate / 2);
    const auto measureFrames = static_cast<std::size_t>(rate);
    const std::vector<float> input = interleave({cosine(frequencyHz, rate, settleFrames + measureFrames, 0.25),
                                                 cosine(frequencyHz, rate, settleFrames + measureFrames, 0.25, 1.0)});
    std::vector<float> output = input;
    render(unit, output);
    double gains[2];
    for (std::size_t channel = 0; channel < 2; ++channel) {
        // Index of this channel's first sample after settling. At 48 kHz settling takes 24000
        // frames, so channel 1 starts at 48001, and the stride of 2 below stays on that channel.
        const std::size_t first = settleFrames * 2 + channel;
        // Input and output are measured over the same frames, so the level of the test signal
        // cancels out.
        gains[channel] = 20 * std::log10(rms(output.data() + first, measureFrames, 2) / rms(input.data() + first, measureFrames, 2));
    }
    EXPECT_NEAR(gains[0], gains[1], 0.01) << frequencyHz << " Hz: the channels differ";
    return gains[0];
}

TEST(AudioEqualizerUnit, eachBandFollowsTheCookbookResponse)
{
    // The first ten cases sweep all bands with the same boost. The rest add a cut, the highest
    // band at a lower rate, and the lowest band at a stronger boost, including at 192 kHz where
    // its centre is smallest relative to the rate.
    const struct {
        double rate;
        int band;
        float gainDB;
    } cases[] = {
        {48000, 0, 6}, {48000, 1, 6}, {48000, 2, 6}, {48000, 3, 6}, {48000, 4, 6}, {48000, 5, 6}, {48000, 6, 6},
        {48000, 7, 6}, {48000, 8, 6}, {48000, 9, 6}, {48000, 5, -9}, {44100, 9, 6}, {192000, 0, 12}, {48000, 0, 12},
    };
    for (const auto& c : cases) {
        const double centre = AudioEqualizerUnit::bandFrequencyHz(c.band);
        // Probing at the centres of all bands checks the skirts of the filter as well as its peak.
        // A fresh unit for each probe starts from the same state.
        for (int probe = 0; probe < AudioEqualizerUnit::bandCount; ++probe) {
            AudioEqualizerUnit unit;
            prepareEnabled(unit, c.rate);
            setBand(unit, c.band, c.gainDB); // glides in during the settling time
            const double frequency = AudioEqualizerUnit::bandFrequencyHz(probe);
            const double measured = measuredGainDB(unit, frequency);
            EXPECT_NEAR(measured, cookbookPeakingDB(centre, c.gainDB, frequency, c.rate), 0.2)
                << "band " << c.band << " at " << c.gainDB << " dB, " << c.rate << " Hz, probed at " << frequency << " Hz";
            // At the centre the response must equal the requested gain, a check that does not
            // depend on the reference formula.
            if (probe == c.band) {
                EXPECT_NEAR(measured, c.gainDB, 0.2) << "band " << c.band << " at its centre, " << c.rate << " Hz";
            }
        }
    }
}

// Filters in series multiply their magnitudes, so their decibel values and the global gain simply
// add.
TEST(AudioEqualizerUnit, bandsAddUpInDecibels)
{
    AudioEqualizerUnit unit;
    prepareEnabled(unit, rate48k);
    const float gains[] = {6, 4, -3, 2, -5, 3, 1, -2, 5, -4};
    for (int band = 0; band < AudioEqualizerUnit::bandCount; ++band)
        setBand(unit, band, gains[band]);
    unit.setGlobalGain(-3);
    // The same unit serves all three frequencies without a reset; the settling time in each
    // measurement lets the previous sine fade from the filters.
    for (const double frequency : {90.0, 1000.0, 5000.0}) {
        double expected = -3;
        for (int band = 0; band < AudioEqualizerUnit::bandCount; ++band)
            expected += cookbookPeakingDB(AudioEqualizerUnit::bandFrequencyHz(band), gains[band], frequency, rate48k);
        EXPECT_NEAR(measuredGainDB(unit, frequency), expected, 0.2) << frequency << " Hz";
    }
}

TEST(AudioEqualizerUnit, globalGainOfMinusSixDecibelsHalvesTheAmplitude)
{
    AudioEqualizerUnit unit;
    prepareEnabled(unit, rate48k);
    unit.setGlobalGain(-6);
    // -6 dB is a factor of 10^-0.3 ≈ 0.5012, while exact halving is -6.0206 dB. The gap of about
    // 0.02 dB fits within the tolerance.
    EXPECT_NEAR(measuredGainDB(unit, 440), 20 * std::log10(0.5), 0.05);
}

TEST(AudioEqualizerUnit, transparentStatesLeaveSamplesBitIdentical)
{
    const std::vector<float> input = noise(48000 * 2, 0.9, 21);
    const struct {
        const char* what;
        std::function<void(AudioEqualizerUnit&)> configure;
    } cases[] = {
        {"as constructed", [](AudioEqualizerUnit&) {}},
        {"bypassed with gains set",
         [](AudioEqualizerUnit& unit) {
             setBand(unit, 0, 12);
             setBand(unit, 7, -12);
             unit.setGlobalGain(-6);
             unit.setBypass(true);
         }},
        {"enabled, every band at 0 dB", [](AudioEqualizerUnit& unit) {
             unit.setBypass(false);
             for (int band = 0; band < AudioEqualizerUnit::bandCount; ++band)
                 setBand(unit, band, 0);
         }},
    };
    for (const auto& c : cases) {
        AudioEqualizerUnit unit;
        // Uses plain prepare, because the first two cases rely on the unit still being bypassed;
        // only the last one switches it on.
        unit.prepare(rate48k, 2);
        c.configure(unit);
        // Asked before any block is rendered: settings that were never audible need no glide, so
        // transparency must hold at once.
        EXPECT_TRUE(unit.isTransparent()) << c.what;
        std::vector<float> output = input;
        render(unit, output);
        EXPECT_TRUE(bitIdentical(output, input)) << c.what;
    }
}

TEST(AudioEqualizerUnit, bypassGlidesOutThenBecomesBitExact)
{
    AudioEqualizerUnit unit;
    prepareEnabled(unit, rate48k);
    setBand(unit, 1, 12);
    unit.setGlobalGain(6);
    EXPECT_FALSE(unit.isTransparent()) << "a change is pending before the next block";

    // One second of playback brings the boost fully in, so that the bypass has a level to glide
    // away from.
    std::vector<float> playing = interleave({noise(48000, 0.2, 1), noise(48000, 0.2, 2)});
    render(unit, playing);
    unit.setBypass(true);
    EXPECT_FALSE(unit.isTransparent());

    // The glide back to 0 dB and the rest that follows it take two ramps; 0.1 s is more than enough.
    std::vector<float> leaving = interleave({noise(4800, 0.2, 3), noise(4800, 0.2, 4)});
    const std::vector<float> leavingInput = leaving;
    render(unit, leaving);
    EXPECT_FALSE(bitIdentical(leaving, leavingInput)) << "the bypass glides instead of cutting";
    EXPECT_TRUE(unit.isTransparent());

    // Fresh input after the glide shows that the filters no longer touch the samples at all, which
    // a filter merely close to 0 dB could not guarantee.
    const std::vector<float> input = interleave({noise(4800, 0.9, 5), noise(4800, 0.9, 6)});
    std::vector<float> output = input;
    render(unit, output);
    EXPECT_TRUE(bitIdentical(output, input));

    // The gains set earlier survived the bypass, so no band has to be set again for the unit to
    // have work to do.
    unit.setBypass(false);
    EXPECT_FALSE(unit.isTransparent()) << "switching back on wakes the bands";
}

// Envelope of a filtered sine at angular frequency ω from three samples:
// e² = y[n]² + ((y[n+1] − y[n−1]) / (2·sin ω))², exact for a steady sine of any phase.
std::vector<double> sineEnvelope(const std::vector<float>& y, double frequencyHz, double sampleRate)
{
    // This becomes zero at 0 Hz and at half the sample rate, so the method only suits frequencies
    // strictly between them. For 8 kHz at 48 kHz the angle is 60° and the value about 1.732.
    const double twiceSine = 2 * std::sin(2 * std::numbers::pi * frequencyHz / sampleRate);
    std::vector<double> envelope;
    // The first and last samples lack a neighbour, so the result is two shorter than y and
    // envelope[i] describes y[i + 1]. Writing the bound as n + 1 < size also avoids unsigned
    // underflow for an empty signal.
    for (std::size_t n = 1; n + 1 < y.size(); ++n) {
        const double quadrature = (static_cast<double>(y[n + 1]) - y[n - 1]) / twiceSine;
        envelope.push_back(std::hypot(static_cast<double>(y[n]), quadrature));
    }
    return envelope;
}

// Looks at neighbouring pairs lying wholly inside [from, to), so `to` must not exceed the signal's
// length. A range of fewer than two samples gives 0.
double largestStep(const auto& signal, std::size_t from, std::size_t to)
{
    double largest = 0;
    for (std::size_t n = from + 1; n < to; ++n)
        largest = std::max(largest, std::abs(static_cast<double>(signal[n]) - signal[n - 1]));
    return largest;
}

// Raising a gain by 12 dB while a sine plays: the level glides over tens of milliseconds instead of
// jumping. A jump would move the envelope by most of its final value in one sample.
TEST(AudioEqualizerUnit, gainChangesGlideWithoutSteps)
{
    using Change = std::function<void(AudioEqualizerUnit&)>;
    const Change nothing = [](AudioEqualizerUnit&) {};
    const struct {
        const char* what;
        double sineHz;
        Change before;
        Change raise;
        double changeDB;
    } cases[] = {
        {"global gain, 100 Hz sine", 100, nothing, [](AudioEqualizerUnit& unit) { unit.setGlobalGain(12); }, 12},
        {"125 Hz band, 100 Hz sine", 100, nothing, [](AudioEqualizerUnit& unit) { unit.setBandGain(2, 12); },
         cookbookPeakingDB(125, 12, 100, rate48k)},
        {"8 kHz band, 8 kHz sine", 8000, nothing, [](AudioEqualizerUnit& unit) { unit.setBandGain(8, 12); }, 12},
        {"8 kHz band leaving bypass, 8 kHz sine", 8000,
         [](AudioEqualizerUnit& unit) {
             unit.setBandGain(8, 12);
             unit.setBandBypass(8, true);
         },
         [](AudioEqualizerUnit& unit) { unit.setBandBypass(8, false); }, 12},
    };
    // At 48 kHz the change comes at frame 9600 of 24000, and the last 2400 frames count as steady.
    const auto changeFrame = static_cast<std::size_t>(0.2 * rate48k);
    const auto totalFrames = static_cast<std::size_t>(0.5 * rate48k);
    const auto steadyFrames = static_cast<std::size_t>(0.05 * rate48k);
    for (const auto& c : cases) {
        AudioEqualizerUnit unit;
        prepareEnabled(unit, rate48k, 1);
        // Every band is active at 0 dB first, so that raising a gain alone is audible. The bypass
        // case then puts its own band back with the 12 dB already stored.
        for (int band = 0; band < AudioEqualizerUnit::bandCount; ++band)
            setBand(unit, band, 0);
        c.before(unit);

        std::vector<float> y = cosine(c.sineHz, rate48k, totalFrames, 0.2);
        // Rendering is split here so that the change falls exactly between two blocks. The unit is
        // mono, so frame and sample offsets are the same.
        render(unit, y.data(), changeFrame);
        c.raise(unit);
        render(unit, y.data() + changeFrame, totalFrames - changeFrame);

        const std::vector<double> envelope = sineEnvelope(y, c.sineHz, rate48k);
        // Both levels are read well inside steady stretches: frame 4800 before the change, and
        // about 1200 frames before the end.
        const double before = envelope[changeFrame / 2];
        const double after = envelope[envelope.size() - steadyFrames / 2];
        EXPECT_NEAR(20 * std::log10(after / before), c.changeDB, 0.2) << c.what << ": the change took effect";
        // For a 12 dB rise an instant jump would be 1 - 1/3.98, or about 75 % of the final level,
        // far above the 5 % allowed here.
        EXPECT_LT(largestStep(envelope, 0, envelope.size()), 0.05 * after) << c.what;
        // Sample to sample the output moves little more than the louder steady sine does.
        EXPECT_LT(largestStep(y, changeFrame - 1, totalFrames), 1.25 * largestStep(y, totalFrames - steadyFrames, totalFrames))
            << c.what;
        // A quarter of the way through the ramp the level is still on its way.
        const double early = envelope[changeFrame + static_cast<std::size_t>(AudioEqualizerUnit::rampSeconds * rate48k / 4)];
        EXPECT_LT(early, before + 0.5 * (after - before)) << c.what << ": no jump to the new level";
    }
}

TEST(AudioEqualizerUnit, lowestBandAtPlusTwelveIsStableAtHighRates)
{
    for (const double rate : {48000.0, 192000.0}) {
        AudioEqualizerUnit unit;
        prepareEnabled(unit, rate);
        setBand(unit, 0, 12);
        const auto frames = static_cast<std::size_t>(2 * rate);
        std::vector<float> signal = interleave({noise(frames, 1.0, 8), noise(frames, 1.0, 9)});
        render(unit, signal);
        // A 12 dB boost is a factor of about 3.98, so a bound of 8 leaves room for peaks in the
        // noise while still catching a filter whose output keeps growing.
        EXPECT_TRUE(std::all_of(signal.begin(), signal.end(), [](float v) { return std::isfinite(v) && std::abs(v) < 8; }))
            << rate;

        // The ringing dies away in silence.
        std::vector<float> tail(static_cast<std::size_t>(rate) * 2, 0.0f);
        render(unit, tail);
        // Searches the last 1000 stereo frames by magnitude but returns the signed sample, which
        // is why the check below takes the absolute value again.
        const float last = *std::max_element(tail.end() - 2000, tail.end(), [](float a, float b) { return std::abs(a) < std::abs(b); });
        EXPECT_LT(std::abs(last), 1e-6) << rate;
        EXPECT_NE(tail.front(), 0.0f) << rate << ": the filter had a past to ring out";
    }
}

// The engine bypasses bands at or above 48 % of the rate; set anyway, they must not harm the signal.
TEST(AudioEqualizerUnit, bandsTheRateCannotRepresentPassTheSignal)
{
    // 48 % of these rates is 15360, 15840 and 7680 Hz. At 16 kHz the 8 kHz band is beyond the
    // limit too, so it is set as well.
    for (const double rate : {32000.0, 33000.0, 16000.0}) {
        AudioEqualizerUnit unit;
        prepareEnabled(unit, rate);
        setBand(unit, 9, 12);
        if (rate < 32000)
            setBand(unit, 8, 12);
        const std::vector<float> input = interleave({noise(static_cast<std::size_t>(rate), 0.5, 12), noise(static_cast<std::size_t>(rate), 0.5, 13)});
        std::vector<float> output = input;
        render(unit, output);
        EXPECT_TRUE(bitIdentical(output, input)) << rate;
        // The unit is on and has bands with a gain, yet it must report transparency, since none of
        // those bands can act.
        EXPECT_TRUE(unit.isTransparent()) << rate;
    }
}

TEST(AudioEqualizerUnit, channelsAreFilteredIndependently)
{
    constexpr int channels = AudioEqualizerUnit::maximumChannelCount;
    constexpr std::size_t frames = 9600;
    const std::vector<float> signal = noise(frames, 0.5, 14);

    AudioEqualizerUnit mono;
    prepareEnabled(mono, rate48k, 1);
    AudioEqualizerUnit surround;
    prepareEnabled(surround, rate48k, channels);
    for (AudioEqualizerUnit* unit : {&mono, &surround}) {
        setBand(*unit, 3, 9);
        setBand(*unit, 6, -7);
        unit->setGlobalGain(2);
    }
    std::vector<float> alone = signal;
    render(mono, alone);

    // Only one channel carries signal, so any leak shows up as a nonzero sample elsewhere. Index 5
    // requires the maximum channel count to be at least six.
    std::vector<std::vector<float>> planes(channels, std::vector<float>(frames, 0.0f));
    planes[5] = signal;
    std::vector<float> mixed = interleave(planes);
    render(surround, mixed);
    for (int channel = 0; channel < channels; ++channel) {
        for (std::size_t frame = 0; frame < frames; ++frame) {
            const float expected = channel == 5 ? alone[frame] : 0.0f;
            // Exact equality demands that a channel's arithmetic does not depend on how many
            // others run beside it. ASSERT stops at the first mismatch instead of reporting
            // thousands.
            ASSERT_EQ(mixed[frame * channels + channel], expected) << "channel " << channel << ", frame " << frame;
        }
    }
}

TEST(AudioEqualizerUnit, resetForgetsTheFiltersPast)
{
    AudioEqualizerUnit unit;
    prepareEnabled(unit, rate48k);
    setBand(unit, 0, 12);
    setBand(unit, 4, 12);
    std::vector<float> loud = noise(48000 * 2, 0.8, 15);
    render(unit, loud);

    std::vector<float> silence(4096, 0.0f);
    std::vector<float> tail = silence;
    render(unit, tail);
    EXPECT_NE(tail, silence) << "without a reset the filters ring on";

    // The silent render above has drained part of the filter state, so loud input fills it again
    // before the reset. The gains stay set, and silence through an empty filter stays silent.
    render(unit, loud);
    unit.reset();
    tail = silence;
    render(unit, tail);
    EXPECT_EQ(tail, silence);
}

TEST(AudioEqualizerUnit, realTimeWorkAllocatesNothing)
{
    AudioEqualizerUnit unit;
    prepareEnabled(unit, rate48k);
    // Allocated before the counter is read, so that only the unit's own work is counted.
    std::vector<float> buffer = noise(9600 * 2, 0.5, 16);

    const long before = allocationsOnThisThread();
    for (int band = 0; band < AudioEqualizerUnit::bandCount; ++band)
        setBand(unit, band, static_cast<float>(band) - 4.5f);
    unit.setGlobalGain(-2);
    render(unit, buffer); // gliding: filters redesigned every sub-block
    unit.setBypass(true);
    render(unit, buffer);
    // Results are kept in variables and checked after the count is taken, so that the assertions
    // cannot add allocations of their own.
    const bool transparent = unit.isTransparent();
    unit.reset();
    const long allocations = allocationsOnThisThread() - before;

    EXPECT_EQ(allocations, 0);
    EXPECT_TRUE(transparent);
}

TEST(AudioEqualizerUnit, parameters)
{
    AudioEqualizerUnit unit;
    // Defaults are read before any call to prepare, so they come from the constructor alone.
    EXPECT_TRUE(unit.isBypassed());
    EXPECT_EQ(unit.globalGain(), 0);
    for (int band = 0; band < AudioEqualizerUnit::bandCount; ++band) {
        EXPECT_TRUE(unit.isBandBypassed(band));
        EXPECT_EQ(unit.bandGain(band), 0);
        EXPECT_EQ(AudioEqualizerUnit::bandFrequencyHz(band), EQPreset::bandFrequencies()[band]);
    }
    EXPECT_EQ(unit.sampleRate(), 44100);
    EXPECT_EQ(unit.channelCount(), 2);

    unit.setBandGain(4, -7.5f);
    unit.setBandBypass(4, false);
    unit.setGlobalGain(3);
    unit.setBypass(false);
    EXPECT_EQ(unit.bandGain(4), -7.5f);
    EXPECT_FALSE(unit.isBandBypassed(4));
    EXPECT_EQ(unit.globalGain(), 3);
    EXPECT_FALSE(unit.isBypassed());
    unit.setBandGain(4, 30);
    EXPECT_EQ(unit.bandGain(4), 30) << "gains are not clamped here";

    unit.setBandGain(2, std::numeric_limits<float>::quiet_NaN());
    // The global gain was 3 dB, so reading 0 afterwards shows that a non-finite value replaces the
    // old gain rather than being ignored.
    unit.setGlobalGain(std::numeric_limits<float>::infinity());
    EXPECT_EQ(unit.bandGain(2), 0) << "a gain that is not finite counts as 0 dB";
    EXPECT_EQ(unit.globalGain(), 0);

    // Valid bands are 0 to 9; these are the nearest indices outside on either side.
    for (const int band : {-1, 10})
        EXPECT_THROW(unit.setBandGain(band, 1), std::out_of_range) << band;
    EXPECT_THROW(unit.setBandBypass(10, false), std::out_of_range);
    EXPECT_THROW(unit.bandGain(-1), std::out_of_range);
    EXPECT_THROW(AudioEqualizerUnit::bandFrequencyHz(10), std::out_of_range);
}

TEST(AudioEqualizerUnit, prepareRejectsUnusableFormats)
{
    // NaN has its own case because it fails every ordered comparison, so a test for rates at or
    // below zero would let it through.
    const struct {
        double rate;
        int channels;
    } cases[] = {{0, 2}, {-44100, 2}, {std::numeric_limits<double>::quiet_NaN(), 2},
                 {std::numeric_limits<double>::infinity(), 2}, {48000, 0}, {48000, 9}};
    for (const auto& c : cases) {
        AudioEqualizerUnit unit;
        EXPECT_THROW(unit.prepare(c.rate, c.channels), std::invalid_argument) << c.rate << " Hz, " << c.channels;
        EXPECT_EQ(unit.sampleRate(), 44100) << "a rejected format changes nothing";
        EXPECT_EQ(unit.channelCount(), 2);
    }
}

} // namespace
