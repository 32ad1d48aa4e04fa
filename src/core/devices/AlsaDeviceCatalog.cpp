/*
 * Lists the playback devices of the ALSA sound cards and reads what each one accepts by opening
 * it. playbackDevices() walks cards and their PCM devices, has describe() probe each by its hw
 * name, then fills in what only the walk knows. A device that cannot be opened is still listed,
 * with the reason in its record.
 */
#include "core/devices/AlsaDeviceCatalog.h"

#include "core/audio/output/AudioOutputError.h"
#include "core/audio/output/alsa/AlsaFormatChoice.h"
#include "core/audio/output/alsa/AlsaMixerVolume.h"
#include "core/audio/output/alsa/AlsaPcm.h"
#include "core/audio/output/alsa/AlsaPcmCapabilities.h"

#include <alsa/asoundlib.h>

#include <memory>

namespace {

// These closers let unique_ptr release the handle on every way out, including a continue or an
// early return.
struct ControlCloser {
    void operator()(snd_ctl_t* control) const noexcept { snd_ctl_close(control); }
};
struct MixerCloser {
    void operator()(snd_mixer_t* mixer) const noexcept { snd_mixer_close(mixer); }
};

// Fills in the device's abilities, or its problem when opening or reading throws AudioOutputError.
// The error goes no further, so one device cannot end the whole listing.
void readParameters(AlsaPlaybackDevice& device)
{
    try {
        // Non-blocking: a busy device answers at once instead of waiting for its holder.
        const AlsaPcm pcm = AlsaPcm::openForPlayback(device.pcmName, true);
        const AlsaPcmCapabilities capabilities = AlsaPcmCapabilities::read(pcm.get());
        device.sampleRates = capabilities.sampleRates;
        device.minimumRate = capabilities.minimumRate;
        device.maximumRate = capabilities.maximumRate;
        for (AudioSampleFormat format : capabilities.sampleFormats)
            device.sampleFormats << AlsaFormatChoice::alsaName(format);
        device.minimumChannels = capabilities.minimumChannels;
        device.maximumChannels = capabilities.maximumChannels;
    } catch (const AudioOutputError& error) {
        // The busy state is recognised by the wording of the description, so this phrase and the
        // text of that error must change together.
        device.isBusy = error.description().contains(QStringLiteral("another program is using it"));
        device.problem = error.description();
    }
}

} // namespace

std::vector<AlsaPlaybackDevice> AlsaDeviceCatalog::playbackDevices()
{
    std::vector<AlsaPlaybackDevice> devices;
    // ALSA takes -1 as a request for the first card and sets it to -1 again after the last.
    int card = -1;
    while (snd_card_next(&card) == 0 && card >= 0) {
        snd_ctl_t* opened = nullptr;
        // A card whose control device does not open is left out, and the walk goes on with the
        // next.
        if (snd_ctl_open(&opened, QStringLiteral("hw:%1").arg(card).toLatin1().constData(), 0) < 0)
            continue;
        const std::unique_ptr<snd_ctl_t, ControlCloser> control(opened);
        snd_ctl_card_info_t* cardInfo = nullptr;
        snd_ctl_card_info_alloca(&cardInfo);
        const QString cardName = snd_ctl_card_info(opened, cardInfo) == 0
            ? QString::fromUtf8(snd_ctl_card_info_get_name(cardInfo))
            : QStringLiteral("Card %1").arg(card);
        // Asked once for each card, since the mixer belongs to the card and its devices share the
        // answer.
        const bool volume = hasHardwareVolume(card);
        int device = -1;
        while (snd_ctl_pcm_next_device(opened, &device) == 0 && device >= 0) {
            snd_pcm_info_t* info = nullptr;
            snd_pcm_info_alloca(&info);
            // Device, subdevice and stream are the question; snd_ctl_pcm_info() fills in the rest
            // from them, so they must be set first.
            snd_pcm_info_set_device(info, static_cast<unsigned>(device));
            snd_pcm_info_set_subdevice(info, 0);
            snd_pcm_info_set_stream(info, SND_PCM_STREAM_PLAYBACK);
            if (snd_ctl_pcm_info(opened, info) < 0)
                continue; // a capture-only device
            // describe() sets the name to the hw name and looks up the volume by PCM; both are
            // replaced below with the card's values.
            AlsaPlaybackDevice described = describe(QStringLiteral("hw:%1,%2").arg(card).arg(device));
            described.name = QStringLiteral("%1: %2").arg(cardName, QString::fromUtf8(snd_pcm_info_get_name(info)));
            described.card = card;
            described.device = device;
            described.hasHardwareVolume = volume;
            devices.push_back(std::move(described));
        }
    }
    return devices;
}

// Works from a name alone, so card and device keep their initial values unless the caller sets
// them, as playbackDevices() does.
AlsaPlaybackDevice AlsaDeviceCatalog::describe(const QString& pcmName)
{
    AlsaPlaybackDevice device;
    device.pcmName = pcmName;
    device.name = pcmName;
    readParameters(device);
    // A PCM the configuration names may come with a control device of the same name.
    device.hasHardwareVolume = AlsaMixerVolume::forPcm(pcmName) != nullptr;
    return device;
}

// Any step that fails counts as no hardware volume.
bool AlsaDeviceCatalog::hasHardwareVolume(int card)
{
    snd_mixer_t* opened = nullptr;
    if (snd_mixer_open(&opened, 0) < 0)
        return false;
    const std::unique_ptr<snd_mixer_t, MixerCloser> mixer(opened);
    // The order matters: attach the card, register the simple element class, then load. The mixer
    // has no elements to walk before the load.
    if (snd_mixer_attach(opened, QStringLiteral("hw:%1").arg(card).toLatin1().constData()) < 0
        || snd_mixer_selem_register(opened, nullptr, nullptr) < 0 || snd_mixer_load(opened) < 0)
        return false;
    // One active element with a playback volume is enough; an element with only a mute switch does
    // not count.
    for (snd_mixer_elem_t* element = snd_mixer_first_elem(opened); element; element = snd_mixer_elem_next(element)) {
        if (snd_mixer_selem_is_active(element) && snd_mixer_selem_has_playback_volume(element))
            return true;
    }
    return false;
}
