#pragma once

#include "core/devices/AlsaPlaybackDevice.h"

#include <vector>

// The ALSA PCMs a direct output can play to: every playback device of every sound card ("hw:N,D"),
// and any PCM described by name. Each call opens and closes what it reads; callable from any thread.
// A device the sound server holds cannot be opened to read its parameters and is listed busy.
class AlsaDeviceCatalog {
public:
    // Every card's playback devices, by card and device; empty on a machine without sound cards.
    static std::vector<AlsaPlaybackDevice> playbackDevices();

    // What `pcmName` takes, read from its hardware parameters with conversions off, and whether its
    // control device (AlsaMixerVolume) has a playback volume.
    static AlsaPlaybackDevice describe(const QString& pcmName);

    // Whether card `card`'s mixer has a playback volume control.
    static bool hasHardwareVolume(int card);
};
