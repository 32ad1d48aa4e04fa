/*
 * Applies peaking bands in series and then a global gain to interleaved audio in place. Setters
 * only store atomics; process() cuts its block into short sub-blocks, and for each one
 * prepareBands() reads those atomics, moves the glides towards them and lists the filters that
 * have to run. prepare() fixes the rate and channel count that process() relies on, and the
 * constructor already calls it once.
 */
#include "core/audio/graph/AudioEqualizerUnit.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

namespace {

// Each parameter stands alone and publishes no other data, so no ordering is needed. Two settings
// changed together may take effect in different sub-blocks.
constexpr auto relaxed = std::memory_order_relaxed;

// A NaN would never compare equal to itself in retarget(), so its ramp would restart in every
// sub-block.
float finiteOrUnity(float gainDB)
{
    return std::isfinite(gainDB) ? gainDB : 0.0f;
}

// 20 dB gives 10 and -20 dB gives 0.1. Unity must be exactly 1, because process() compares with it
// to leave samples untouched.
double linearGain(double gainDB)
{
    return gainDB == 0 ? 1.0 : std::pow(10.0, gainDB / 20);
}

} // namespace

// Called for every sub-block, so an unchanged target must leave a running ramp alone. A new target
// in mid-glide starts a full ramp from the current value, without a jump.
void AudioEqualizerUnit::Glide::retarget(double newTargetDB, std::int64_t rampFrames) noexcept
{
    if (newTargetDB == targetDB)
        return;
    targetDB = newTargetDB;
    framesLeft = rampFrames;
}

void AudioEqualizerUnit::Glide::advance(std::int64_t frames) noexcept
{
    // Lands exactly on the target instead of near it, which the comparisons with 0 dB elsewhere
    // need; it also keeps a zero framesLeft out of the division.
    if (frames >= framesLeft) {
        currentDB = targetDB;
        framesLeft = 0;
        return;
    }
    // Covers the share of the remaining distance that these frames have in the remaining time,
    // which makes a straight line: from 0 to 6 dB with 1323 frames left, 32 frames add about 0.145
    // dB, and so do the next 32.
    currentDB += (targetDB - currentDB) * static_cast<double>(frames) / static_cast<double>(framesLeft);
    framesLeft -= frames;
}

AudioEqualizerUnit::AudioEqualizerUnit()
{
    // The atomics are set before prepare(), which reads them to find the starting gains.
    for (int band = 0; band < bandCount; ++band) {
        m_bandGainDB[band].store(0, relaxed);
        m_bandBypassed[band].store(true, relaxed);
    }
    m_globalGainDB.store(0, relaxed);
    m_bypassed.store(true, relaxed);
    prepare(44100, 2);
}

double AudioEqualizerUnit::bandFrequencyHz(int band)
{
    checkBand(band);
    return EQPreset::bandFrequencies()[band];
}

void AudioEqualizerUnit::checkBand(int band)
{
    if (band < 0 || band >= bandCount)
        throw std::out_of_range("The equaliser has bands 0 to 9, not " + std::to_string(band) + ".");
}

void AudioEqualizerUnit::setBandGain(int band, float gainDB)
{
    checkBand(band);
    m_bandGainDB[band].store(finiteOrUnity(gainDB), relaxed);
}

float AudioEqualizerUnit::bandGain(int band) const
{
    checkBand(band);
    return m_bandGainDB[band].load(relaxed);
}

void AudioEqualizerUnit::setBandBypass(int band, bool bypassed)
{
    checkBand(band);
    m_bandBypassed[band].store(bypassed, relaxed);
}

bool AudioEqualizerUnit::isBandBypassed(int band) const
{
    checkBand(band);
    return m_bandBypassed[band].load(relaxed);
}

void AudioEqualizerUnit::setGlobalGain(float gainDB)
{
    m_globalGainDB.store(finiteOrUnity(gainDB), relaxed);
}

float AudioEqualizerUnit::globalGain() const
{
    return m_globalGainDB.load(relaxed);
}

void AudioEqualizerUnit::setBypass(bool bypassed)
{
    m_bypassed.store(bypassed, relaxed);
}

bool AudioEqualizerUnit::isBypassed() const
{
    return m_bypassed.load(relaxed);
}

// The gain a band should be heading for; any bypass, or a frequency too high for the rate, makes
// it 0 dB while the stored setting is kept.
double AudioEqualizerUnit::bandTargetDB(int band) const noexcept
{
    if (m_bypassed.load(relaxed) || m_bandBypassed[band].load(relaxed) || !m_bands[band].isUsable)
        return 0;
    return m_bandGainDB[band].load(relaxed);
}

double AudioEqualizerUnit::globalTargetDB() const noexcept
{
    return m_bypassed.load(relaxed) ? 0 : m_globalGainDB.load(relaxed);
}

void AudioEqualizerUnit::prepare(double sampleRate, int channelCount)
{
    // Both checks come before any change, so a throw leaves the previous preparation in force.
    if (!std::isfinite(sampleRate) || sampleRate <= 0)
        throw std::invalid_argument("The equaliser cannot run at a sample rate of " + std::to_string(sampleRate) + " Hz.");
    if (channelCount < 1 || channelCount > maximumChannelCount)
        throw std::invalid_argument("The equaliser handles 1 to 8 channels, not " + std::to_string(channelCount) + ".");

    m_sampleRate = sampleRate;
    m_channelCount = channelCount;
    // 1323 frames at 44100 Hz. At least 1, because a ramp of 0 frames would count as settled at
    // once and the gain would never move.
    m_rampFrames = std::max<std::int64_t>(1, std::llround(rampSeconds * sampleRate));
    for (int index = 0; index < bandCount; ++index) {
        Band& band = m_bands[index];
        const double frequency = EQPreset::bandFrequencies()[index];
        // Set before bandTargetDB() is called below, which reads it. At 44100 Hz the limit is
        // 21168 Hz.
        band.isUsable = frequency < usableFrequencyShare * sampleRate;
        band.filter.setShape(frequency, bandwidthOctaves, sampleRate);
        band.filter.reset();
        band.gain.snapTo(bandTargetDB(index));
        band.filter.setGainDB(band.gain.currentDB);
        band.isRunning = band.gain.currentDB != 0;
        band.restFramesLeft = 0;
    }
    m_globalGain.snapTo(globalTargetDB());
    m_globalLinearGain = linearGain(m_globalGain.currentDB);
}

// Compares with the current settings, not just the glides' targets, so a setter call makes this
// false before any glide has started, and process() then starts it. A band still ringing out at 0
// dB also counts as work.
bool AudioEqualizerUnit::isTransparent() const noexcept
{
    if (!m_globalGain.restsAtUnity(globalTargetDB()))
        return false;
    for (int index = 0; index < bandCount; ++index) {
        const Band& band = m_bands[index];
        if (band.isRunning || !band.gain.restsAtUnity(bandTargetDB(index)))
            return false;
    }
    return true;
}

void AudioEqualizerUnit::reset() noexcept
{
    for (Band& band : m_bands)
        band.filter.reset();
}

int AudioEqualizerUnit::prepareBands(std::int64_t frames, std::array<PeakingBiquad*, bandCount>& running) noexcept
{
    int count = 0;
    for (int index = 0; index < bandCount; ++index) {
        Band& band = m_bands[index];
        band.gain.retarget(bandTargetDB(index), m_rampFrames);
        // The filter gets the gain reached at the end of the sub-block and keeps it throughout.
        // Setting the rest time again on each step makes the countdown begin only when the glide
        // has ended.
        if (!band.gain.isSettled()) {
            band.gain.advance(frames);
            band.filter.setGainDB(band.gain.currentDB);
            band.isRunning = true;
            band.restFramesLeft = m_rampFrames;
        } else if (band.isRunning && band.gain.currentDB == 0) {
            // At 44100 Hz the 1323 frames run out after 42 sub-blocks of 32. Clearing the filter
            // then lets the band start afresh when it is next used.
            band.restFramesLeft -= frames;
            if (band.restFramesLeft <= 0) {
                band.isRunning = false;
                band.filter.reset();
            }
        }
        // Packs the running filters at the front in band order; entries from the returned count on
        // may be left over from an earlier sub-block.
        if (band.isRunning)
            running[count++] = &band.filter;
    }
    return count;
}

void AudioEqualizerUnit::process(float* interleaved, std::size_t frameCount) noexcept
{
    if (isTransparent())
        return;

    const int channels = m_channelCount;
    std::array<PeakingBiquad*, bandCount> running{};
    // 100 frames are handled as 32, 32, 32 and 4, so `frames` is never 0 and can be divided by.
    for (std::size_t done = 0; done < frameCount; done += subBlockFrames) {
        const std::size_t frames = std::min(subBlockFrames, frameCount - done);
        const int runningCount = prepareBands(static_cast<std::int64_t>(frames), running);

        // The global gain moves from its value at the start of the sub-block to the one at its end.
        const double startGain = m_globalLinearGain;
        m_globalGain.retarget(globalTargetDB(), m_rampFrames);
        if (!m_globalGain.isSettled()) {
            m_globalGain.advance(static_cast<std::int64_t>(frames));
            m_globalLinearGain = linearGain(m_globalGain.currentDB);
        }
        // Reached when the last band or glide comes to rest partway through a block; the remaining
        // samples then stay exactly as they are.
        if (runningCount == 0 && startGain == 1 && m_globalLinearGain == 1)
            continue;
        const double gainStep = (m_globalLinearGain - startGain) / static_cast<double>(frames);

        float* block = interleaved + done * static_cast<std::size_t>(channels);
        for (std::size_t frame = 0; frame < frames; ++frame) {
            // Counting from frame + 1 puts the last sample on the end gain, so the next sub-block
            // continues one step further instead of repeating a value.
            const double gain = startGain + gainStep * static_cast<double>(frame + 1);
            float* samples = block + frame * static_cast<std::size_t>(channels);
            for (int channel = 0; channel < channels; ++channel) {
                // Stays in double through all the bands, so rounding to float happens once per
                // sample.
                double value = samples[channel];
                for (int index = 0; index < runningCount; ++index)
                    value = running[index]->process(value, channel);
                samples[channel] = static_cast<float>(value * gain);
            }
        }
        // Every sub-block: the fastest-decaying band would reach subnormal state within a few hundred
        // frames of silence.
        for (int index = 0; index < runningCount; ++index)
            running[index]->flushDenormals();
    }
}
