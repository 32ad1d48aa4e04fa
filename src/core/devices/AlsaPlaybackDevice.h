#pragma once

#include <QString>
#include <QStringList>

#include <vector>

// One ALSA PCM a direct output can play to, as its hardware parameters showed it when it was
// described: a plain snapshot.
struct AlsaPlaybackDevice {
    static constexpr const char* uidPrefix = "alsa:";

    QString pcmName;   // "hw:1,0", or the PCM name it was described by
    QString name;      // "USB DAC: USB Audio" for a card's device; the PCM name otherwise
    int card = -1;     // the card's index, −1 for a PCM that is not one card's device
    int device = -1;
    std::vector<double> sampleRates; // the usual rates it takes without conversion, ascending
    double minimumRate = 0;
    double maximumRate = 0;
    QStringList sampleFormats;       // of S16_LE, S24_3LE, S24_LE, S32_LE the ones it takes
    int minimumChannels = 0;
    int maximumChannels = 0;
    bool hasHardwareVolume = false;  // the card has a playback volume control
    // Another program (usually the sound server) holds the device, so its parameters are unknown.
    bool isBusy = false;
    QString problem; // why the parameters are unknown, when they are; empty otherwise

    // "alsa:hw:1,0": how outputs and the command line name it.
    QString uid() const { return QString::fromLatin1(uidPrefix) + pcmName; }

    bool operator==(const AlsaPlaybackDevice&) const = default;
};
