#pragma once

#include <alsa/asoundlib.h>

#include <QString>

#include <memory>

// Owns one open ALSA PCM handle; closing it flushes what plugins still hold (a file plugin's file).
class AlsaPcm {
public:
    AlsaPcm() = default;

    // Opens `name` ("hw:1,0", "hw:CARD=DAC,DEV=0", or any PCM the configuration defines) for playback,
    // blocking writes. Automatic resampling, format and channel conversion in plug layers are switched
    // off: whatever reaches the device is what we write. Throws AudioOutputError naming the PCM and
    // the cause ("another program is using it", "there is no device of that name"). alsa-lib's own
    // messages on stderr are silenced the first time, since these errors say the same.
    static AlsaPcm openForPlayback(const QString& name, bool nonBlocking = false);
    // Silences alsa-lib's own messages on stderr from now on (once is enough): our errors say the same.
    static void quietLibraryMessages();

    snd_pcm_t* get() const { return m_handle.get(); }
    explicit operator bool() const { return static_cast<bool>(m_handle); }
    void reset() { m_handle.reset(); }

private:
    struct Closer {
        void operator()(snd_pcm_t* pcm) const noexcept { snd_pcm_close(pcm); }
    };
    std::unique_ptr<snd_pcm_t, Closer> m_handle;
};

// ALSA's sentence for a negative error code, without a final full stop.
QString alsaErrorText(int error);
