#pragma once

#include "core/audio/output/AudioSampleFormat.h"

#include <QString>

#include <optional>
#include <vector>

// Which sample format and rate to open a device in for a stream, from what the device takes. Pure
// functions; callable from any thread.
class AlsaFormatChoice {
public:
    // The integer formats a direct output may open a device in, as ALSA names them.
    static constexpr AudioSampleFormat deviceFormats[] = {AudioSampleFormat::signed16, AudioSampleFormat::signed24,
                                                         AudioSampleFormat::signed24in32, AudioSampleFormat::signed32};

    // The first format the device takes (`taken`) that carries every bit of `source`, the smallest
    // first: S16_LE, S24_3LE, S24_LE, S32_LE for 16 bits, the 24-bit ones and S32_LE for 24 bits (the
    // samples padded with zeros below), S32_LE for 32 bits. Sources without an integer depth (float32:
    // lossy codecs) take the deepest format. When no format carries every bit, the deepest one taken;
    // none when the device takes none of the four.
    static std::optional<AudioSampleFormat> formatFor(AudioSampleFormat source,
                                                      const std::vector<AudioSampleFormat>& taken);

    // `fileRate` when the device takes it; else the lowest rate taken above it (nothing is lost), else the
    // highest taken; none when `taken` is empty. `taken` is ascending.
    static std::optional<double> rateFor(double fileRate, const std::vector<double>& taken);

    // "S16_LE", "S24_3LE", "S24_LE", "S32_LE", "FLOAT_LE".
    static QString alsaName(AudioSampleFormat format);
};
