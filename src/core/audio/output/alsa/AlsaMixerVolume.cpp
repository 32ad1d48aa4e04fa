/*
 * Finds one mixer element for a PCM name and maps volumes between 0…1 and that element's integer
 * range. forPcm() does all the steps that can fail before constructing, so an object always has a
 * loaded mixer and an element with playback volume. The range is read once, in the constructor,
 * and both setVolume() and volume() scale by it.
 */
#include "core/audio/output/alsa/AlsaMixerVolume.h"

#include "core/audio/output/alsa/AlsaPcm.h"
#include "core/devices/DeviceReservation.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

// The controls that carry a card's main playback volume, most likely first.
constexpr std::array<const char*, 5> preferredControls {"Master", "PCM", "Speaker", "Headphone", "Digital"};

bool isPlaybackVolume(snd_mixer_elem_t* element)
{
    return snd_mixer_selem_is_active(element) && snd_mixer_selem_has_playback_volume(element);
}

snd_mixer_elem_t* mainPlaybackVolume(snd_mixer_t* mixer)
{
    // Names form the outer loop so that their ranking beats the card's element order: a card
    // listing Speaker before Master still yields Master.
    for (const char* name : preferredControls) {
        for (snd_mixer_elem_t* element = snd_mixer_first_elem(mixer); element; element = snd_mixer_elem_next(element)) {
            if (isPlaybackVolume(element) && qstrcmp(snd_mixer_selem_get_name(element), name) == 0)
                return element;
        }
    }
    for (snd_mixer_elem_t* element = snd_mixer_first_elem(mixer); element; element = snd_mixer_elem_next(element)) {
        if (isPlaybackVolume(element))
            return element;
    }
    return nullptr;
}

} // namespace

QString AlsaMixerVolume::controlNameForPcm(const QString& pcmName)
{
    if (const std::optional<int> card = DeviceReservation::cardOfPcm(pcmName))
        return QStringLiteral("hw:%1").arg(*card);
    return pcmName;
}

std::unique_ptr<AlsaMixerVolume> AlsaMixerVolume::forPcm(const QString& pcmName)
{
    AlsaPcm::quietLibraryMessages();
    snd_mixer_t* opened = nullptr;
    if (snd_mixer_open(&opened, 0) < 0)
        return nullptr;
    // Takes ownership at once, so every early return below closes the mixer.
    std::unique_ptr<snd_mixer_t, Closer> mixer(opened);
    // The order matters: elements exist only after a control device is attached, the simple
    // element class registered and the mixer loaded.
    if (snd_mixer_attach(opened, controlNameForPcm(pcmName).toUtf8().constData()) < 0
        || snd_mixer_selem_register(opened, nullptr, nullptr) < 0 || snd_mixer_load(opened) < 0)
        return nullptr;
    snd_mixer_elem_t* element = mainPlaybackVolume(opened);
    if (!element)
        return nullptr;
    // The element pointer stays valid because the move transfers ownership of the mixer without
    // closing it.
    return std::unique_ptr<AlsaMixerVolume>(new AlsaMixerVolume(std::move(mixer), element));
}

AlsaMixerVolume::AlsaMixerVolume(std::unique_ptr<snd_mixer_t, Closer> mixer, snd_mixer_elem_t* element)
    : m_mixer(std::move(mixer))
    , m_element(element)
    , m_name(QString::fromUtf8(snd_mixer_selem_get_name(element)))
{
    snd_mixer_selem_get_playback_volume_range(m_element, &m_minimum, &m_maximum);
}

AlsaMixerVolume::~AlsaMixerVolume() = default;

bool AlsaMixerVolume::setVolume(float volume)
{
    // NaN would pass through std::clamp and has no meaningful rounding, so it becomes the minimum.
    const double share = std::isnan(volume) ? 0.0 : std::clamp(static_cast<double>(volume), 0.0, 1.0);
    // Rounds to the nearest step: 0.5 over a range of 0 to 87 writes 44, which volume() reads back
    // as about 0.506.
    const long value = m_minimum + std::lround(share * static_cast<double>(m_maximum - m_minimum));
    return snd_mixer_selem_set_playback_volume_all(m_element, value) == 0;
}

std::optional<float> AlsaMixerVolume::volume() const
{
    // Another program may have moved it: the driver's value, not ours.
    snd_mixer_handle_events(m_mixer.get());
    long value = 0;
    // An empty range has no position to report and would divide by zero below.
    if (m_maximum <= m_minimum
        || snd_mixer_selem_get_playback_volume(m_element, SND_MIXER_SCHN_FRONT_LEFT, &value) < 0)
        return std::nullopt;
    return static_cast<float>(static_cast<double>(value - m_minimum) / static_cast<double>(m_maximum - m_minimum));
}
