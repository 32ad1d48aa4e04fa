#pragma once

#include "core/devices/SampleRateRange.h"

#include <QString>
#include <QStringView>

#include <vector>

// The rates an ALSA sound card's hardware offers, as the kernel lists them under /proc/asound: USB
// audio devices in cardN/streamM (one file per PCM device), HD-Audio codecs in cardN/codec#K.
// Pure functions over the file text, plus one that reads the files. Callable from any thread.
class AlsaCardRates {
public:
    // The "Rates:" lines of the Playback section, over all its interfaces and altsets: "44100, 48000"
    // gives one range per rate, "8000 - 96000 (continuous)" one range.
    static std::vector<SampleRateRange> fromUsbStream(QStringView streamText);

    // The "rates [0x…]:" lines of the codec's Audio Output nodes, the digital ones (S/PDIF, HDMI,
    // DisplayPort) or the analog ones; the codec's default PCM rates when such nodes list none. Nothing
    // when the codec has no output of that kind.
    static std::vector<SampleRateRange> fromHdaCodec(QStringView codecText, bool digitalOutputs);

    // The ranges for PCM device `device` of card `card` under `procAsoundRoot` (normally /proc/asound):
    // its USB stream file when there is one, else every codec of the card. Empty when nothing is found.
    static std::vector<SampleRateRange> read(const QString& procAsoundRoot, int card, int device,
                                             bool digitalOutputs);
};
