/*
 * Asks an open PCM what it can play by taking its full configuration space, narrowing it to
 * unresampled interleaved access and probing that. Nothing is installed on the PCM, so a caller
 * still has to configure it before playing. Rates are collected in ascending order, as
 * AlsaFormatChoice::rateFor() requires.
 */
#include "core/audio/output/alsa/AlsaPcmCapabilities.h"

#include "core/audio/output/AudioOutputError.h"
#include "core/audio/output/alsa/AlsaFormatChoice.h"
#include "core/audio/output/alsa/AlsaPcm.h"

#include <algorithm>
#include <climits>

snd_pcm_format_t alsaSampleFormat(AudioSampleFormat format)
{
    switch (format) {
    case AudioSampleFormat::float32: return SND_PCM_FORMAT_FLOAT_LE;
    case AudioSampleFormat::signed16: return SND_PCM_FORMAT_S16_LE;
    case AudioSampleFormat::signed24: return SND_PCM_FORMAT_S24_3LE;
    case AudioSampleFormat::signed24in32: return SND_PCM_FORMAT_S24_LE;
    case AudioSampleFormat::signed32: return SND_PCM_FORMAT_S32_LE;
    }
    return SND_PCM_FORMAT_UNKNOWN;
}

AlsaPcmCapabilities AlsaPcmCapabilities::read(snd_pcm_t* pcm)
{
    snd_pcm_hw_params_t* params = nullptr;
    // Allocated on this function's stack, so neither the throw nor the return has anything to
    // free.
    snd_pcm_hw_params_alloca(&params);
    int error = snd_pcm_hw_params_any(pcm, params);
    // Must come before the rate tests, or a plug layer could accept rates it reaches only by
    // resampling.
    if (error >= 0)
        error = snd_pcm_hw_params_set_rate_resample(pcm, params, 0);
    if (error >= 0)
        error = snd_pcm_hw_params_set_access(pcm, params, SND_PCM_ACCESS_RW_INTERLEAVED);
    if (error < 0) {
        throw AudioOutputError(
            QStringLiteral("The audio device does not say what it can play: %1.").arg(alsaErrorText(error)));
    }
    AlsaPcmCapabilities capabilities;
    // Testing does not narrow the space, so each format and each rate is judged on its own. A
    // listed format and a listed rate are therefore not guaranteed to work together.
    for (AudioSampleFormat format : AlsaFormatChoice::deviceFormats) {
        if (snd_pcm_hw_params_test_format(pcm, params, alsaSampleFormat(format)) == 0)
            capabilities.sampleFormats.push_back(format);
    }
    for (double rate : usualRates) {
        if (snd_pcm_hw_params_test_rate(pcm, params, static_cast<unsigned>(rate), 0) == 0)
            capabilities.sampleRates.push_back(rate);
    }
    unsigned value = 0;
    int direction = 0;
    // An open end ("[48000 48001)") comes as the value beyond it and a direction towards the inside.
    if (snd_pcm_hw_params_get_rate_min(params, &value, &direction) == 0)
        capabilities.minimumRate = direction > 0 ? value + 1 : value;
    // For the range in the example above, the maximum arrives as 48001 with direction -1 and is
    // stored as 48000. If a query fails, its field keeps the initial 0.
    if (snd_pcm_hw_params_get_rate_max(params, &value, &direction) == 0)
        capabilities.maximumRate = direction < 0 ? value - 1 : value;
    // Capped before the cast, since a plugin may report a limit too large for int, which could
    // turn negative.
    if (snd_pcm_hw_params_get_channels_min(params, &value) == 0)
        capabilities.minimumChannels = static_cast<int>(std::min<unsigned>(value, INT_MAX));
    if (snd_pcm_hw_params_get_channels_max(params, &value) == 0)
        capabilities.maximumChannels = static_cast<int>(std::min<unsigned>(value, INT_MAX));
    return capabilities;
}
