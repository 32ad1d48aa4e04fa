#pragma once

#include "core/audio/output/AudioSampleFormat.h"

#include <alsa/asoundlib.h>

#include <array>
#include <vector>

// What an open PCM's hardware parameters allow, without conversion by ALSA: of the direct output's
// integer formats the ones it takes, of the usual rates the ones it takes, and its rate and channel
// ranges. Read from one open PCM on the caller's thread.
struct AlsaPcmCapabilities {
    static constexpr std::array<double, 14> usualRates = {8000,  11025, 16000,  22050,  32000,  44100,  48000,
                                                          88200, 96000, 176400, 192000, 352800, 384000, 768000};

    std::vector<AudioSampleFormat> sampleFormats; // in AlsaFormatChoice::deviceFormats order
    std::vector<double> sampleRates;              // ascending, of usualRates
    double minimumRate = 0;
    double maximumRate = 0;
    int minimumChannels = 0;
    int maximumChannels = 0;

    // Throws AudioOutputError when ALSA cannot say.
    static AlsaPcmCapabilities read(snd_pcm_t* pcm);
};

// ALSA's code for one of our sample formats.
snd_pcm_format_t alsaSampleFormat(AudioSampleFormat format);
