#pragma once

#include "core/audio/graph/PeakingBiquad.h"
#include "core/config/EQPreset.h"

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>

// The equaliser stage of the graph: ten peaking bands at EQPreset's frequencies, one octave wide, each
// with a gain and a bypass, followed by a global gain; the whole unit can be bypassed too.
//
// Threads: the parameter setters and getters may be called on any thread (the main thread) while audio
// runs; each parameter is one lock-free atomic. prepare() is called while rendering is stopped.
// process(), isTransparent() and reset() belong to the real-time thread (or to any thread while rendering
// is stopped); they never block, allocate or throw.
//
// Changes glide instead of stepping: every effective gain moves in a straight line in dB to its new target
// over rampSeconds; band filters are redesigned every subBlockFrames frames and the global gain moves
// sample by sample. A bypassed band, and every band and the global gain of a bypassed unit, glide to
// 0 dB. A band that has rested at 0 dB for another ramp's length (its ringing has died away) is left out
// and its state cleared. Bands at or above 48 % of the rate cannot be designed sensibly and pass the signal
// unchanged whatever their settings; the engine silences them anyway.
class AudioEqualizerUnit {
public:
    static constexpr int bandCount = EQPreset::bandCount;
    static constexpr double bandwidthOctaves = 1.0;
    static constexpr int maximumChannelCount = PeakingBiquad::maximumChannelCount;
    static constexpr double rampSeconds = 0.03;
    static constexpr std::size_t subBlockFrames = 32;
    static constexpr double usableFrequencyShare = 0.48;

    // Transparent until configured: every band at 0 dB and bypassed, global gain 0 dB, the unit bypassed.
    // Prepared for 44.1 kHz stereo.
    AudioEqualizerUnit();
    AudioEqualizerUnit(const AudioEqualizerUnit&) = delete;
    AudioEqualizerUnit& operator=(const AudioEqualizerUnit&) = delete;

    // Centre frequency of a band (0…9) in Hz.
    static double bandFrequencyHz(int band);

    // Any thread, lock-free. A band index outside 0…9 throws std::out_of_range. Gains are taken as they are
    // (no clamping), except that a gain that is not finite is stored as 0 dB.
    void setBandGain(int band, float gainDB);
    float bandGain(int band) const;
    void setBandBypass(int band, bool bypassed);
    bool isBandBypassed(int band) const;
    void setGlobalGain(float gainDB);
    float globalGain() const;
    void setBypass(bool bypassed);
    bool isBypassed() const;

    // Rendering stopped: takes the stream's rate and channel count, clears the filters and puts every
    // effective gain at its target at once. Throws std::invalid_argument for a rate that is not positive
    // and finite or a channel count outside 1…8.
    void prepare(double sampleRate, int channelCount);
    // As of the last prepare(); for the real-time thread, or any thread while rendering is stopped.
    double sampleRate() const { return m_sampleRate; }
    int channelCount() const { return m_channelCount; }

    // Real-time thread: filters `frameCount` interleaved frames of the prepared channel count in place.
    // Leaves the samples untouched, bit for bit, while isTransparent().
    void process(float* interleaved, std::size_t frameCount) noexcept;
    // Real-time thread: nothing to do (bypassed, or every gain at 0 dB) and no glide still running, so
    // process() may be skipped.
    bool isTransparent() const noexcept;
    // Real-time thread: forgets the filters' past (after a seek or a new stream); glides are kept.
    void reset() noexcept;

private:
    // A gain moving linearly in dB towards its target.
    struct Glide {
        double currentDB = 0;
        double targetDB = 0;
        std::int64_t framesLeft = 0;

        void retarget(double newTargetDB, std::int64_t rampFrames) noexcept;
        void advance(std::int64_t frames) noexcept;
        bool isSettled() const noexcept { return framesLeft == 0; }
        bool restsAtUnity(double wantedDB) const noexcept { return isSettled() && currentDB == 0 && wantedDB == 0; }
        void snapTo(double gainDB) noexcept { currentDB = targetDB = gainDB; framesLeft = 0; }
    };

    struct Band {
        PeakingBiquad filter;
        Glide gain;
        bool isUsable = true;
        bool isRunning = false;
        std::int64_t restFramesLeft = 0; // time left at 0 dB before the filter is left out
    };

    static void checkBand(int band);
    double bandTargetDB(int band) const noexcept;
    double globalTargetDB() const noexcept;
    // Advances band glides by one sub-block and lists the bands to run.
    int prepareBands(std::int64_t frames, std::array<PeakingBiquad*, bandCount>& running) noexcept;

    std::array<std::atomic<float>, bandCount> m_bandGainDB;
    std::array<std::atomic<bool>, bandCount> m_bandBypassed;
    std::atomic<float> m_globalGainDB;
    std::atomic<bool> m_bypassed;
    static_assert(std::atomic<float>::is_always_lock_free && std::atomic<bool>::is_always_lock_free);

    // Owned by the real-time thread.
    double m_sampleRate = 0;
    int m_channelCount = 0;
    std::int64_t m_rampFrames = 1;
    std::array<Band, bandCount> m_bands;
    Glide m_globalGain;
    double m_globalLinearGain = 1;
};
