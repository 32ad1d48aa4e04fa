/*
 * Picks a device's sample format and rate from the lists it accepts, preferring a choice that
 * loses nothing and otherwise the closest one left. The functions keep no state and report an
 * empty choice as nullopt, which the caller must check.
 */
#include "core/audio/output/alsa/AlsaFormatChoice.h"

#include <algorithm>
#include <cmath>

namespace {

// Rates closer than this are one rate.
constexpr double rateToleranceHz = 0.5;

bool contains(const std::vector<AudioSampleFormat>& formats, AudioSampleFormat format)
{
    return std::find(formats.begin(), formats.end(), format) != formats.end();
}

} // namespace

std::optional<AudioSampleFormat> AlsaFormatChoice::formatFor(AudioSampleFormat source,
                                                             const std::vector<AudioSampleFormat>& taken)
{
    const int sourceBits = significantBits(source);
    if (sourceBits > 0) {
        // Relies on deviceFormats running from shallow to deep, so the first match is also the
        // smallest. A 24-bit source on a device taking S16_LE and S32_LE skips the former and gets
        // S32_LE.
        for (AudioSampleFormat format : deviceFormats) {
            if (significantBits(format) >= sourceBits && contains(taken, format))
                return format;
        }
    }
    // Deepest first; S24_3LE before S24_LE only because it is the more common of the two.
    for (AudioSampleFormat format : {AudioSampleFormat::signed32, AudioSampleFormat::signed24,
                                     AudioSampleFormat::signed24in32, AudioSampleFormat::signed16}) {
        if (contains(taken, format))
            return format;
    }
    return std::nullopt;
}

std::optional<double> AlsaFormatChoice::rateFor(double fileRate, const std::vector<double>& taken)
{
    if (taken.empty())
        return std::nullopt;
    // Needs ascending rates, since the first match must be the lowest one. With 44100 and 48000
    // taken, 22050 gives 44100, while 50000 finds nothing and falls back to 48000.
    const auto above = std::find_if(taken.begin(), taken.end(),
                                    [&](double rate) { return rate > fileRate - rateToleranceHz; });
    if (above == taken.end())
        return taken.back();
    // Within the tolerance the file's own rate is returned, not the list's: 44100.3 stays 44100.3
    // when 44100 is taken.
    return std::abs(*above - fileRate) < rateToleranceHz ? fileRate : *above;
}

QString AlsaFormatChoice::alsaName(AudioSampleFormat format)
{
    switch (format) {
    case AudioSampleFormat::float32: return QStringLiteral("FLOAT_LE");
    case AudioSampleFormat::signed16: return QStringLiteral("S16_LE");
    case AudioSampleFormat::signed24: return QStringLiteral("S24_3LE");
    case AudioSampleFormat::signed24in32: return QStringLiteral("S24_LE");
    case AudioSampleFormat::signed32: return QStringLiteral("S32_LE");
    }
    return {};
}
