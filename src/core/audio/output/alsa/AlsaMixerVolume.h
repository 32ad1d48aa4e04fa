#pragma once

#include <alsa/asoundlib.h>

#include <QString>

#include <memory>
#include <optional>

// The playback volume control of the card a direct output plays to: how the sound is turned down
// without touching a sample. A card's device uses the card's mixer ("hw:1" for "hw:1,0"); any other
// PCM name uses the control device of the same name, as ALSA's configuration pairs them ("default",
// "pulse", one the user defines). Of the card's controls the first of Master, PCM, Speaker, Headphone
// and Digital is taken, else the first that has a playback volume.
//
// Threads: one (the controlling one); each call talks to the driver and returns at once.
class AlsaMixerVolume {
public:
    // None when the PCM's control device cannot be opened or has no playback volume.
    static std::unique_ptr<AlsaMixerVolume> forPcm(const QString& pcmName);
    // "hw:1" for "hw:1,0", "plughw:1,0" and "hw:CARD=DAC,DEV=0"'s card; the PCM's own name otherwise.
    static QString controlNameForPcm(const QString& pcmName);

    ~AlsaMixerVolume();
    AlsaMixerVolume(const AlsaMixerVolume&) = delete;
    AlsaMixerVolume& operator=(const AlsaMixerVolume&) = delete;

    // "Master", "PCM", …
    const QString& controlName() const { return m_name; }
    // 0…1 over the control's own range, on every channel; false when the driver refuses.
    bool setVolume(float volume);
    // The first channel's volume, 0…1; none when it cannot be read.
    std::optional<float> volume() const;

private:
    struct Closer {
        void operator()(snd_mixer_t* mixer) const noexcept { snd_mixer_close(mixer); }
    };
    AlsaMixerVolume(std::unique_ptr<snd_mixer_t, Closer> mixer, snd_mixer_elem_t* element);

    std::unique_ptr<snd_mixer_t, Closer> m_mixer;
    snd_mixer_elem_t* m_element; // owned by m_mixer
    QString m_name;
    long m_minimum = 0;
    long m_maximum = 0;
};
