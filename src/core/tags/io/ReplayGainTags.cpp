/*
 * Matches a tag entry's key, parses its value and stores the result in the field for that key.
 * Which entry wins depends on what is already stored, so the entries of one file go into the same
 * object.
 */
#include "core/tags/io/ReplayGainTags.h"

#include <QString>

#include <cmath>

namespace {

// R128 gains are relative to −23 LUFS, ReplayGain's to −18 LUFS.
constexpr double r128ToReplayGainReference = 5.0;

// "-6.54 dB", "+1.20 dB", "0.988": the number, whatever the unit after it.
std::optional<double> numberOf(QStringView value)
{
    QStringView text = value.trimmed();
    // Trimming again removes the blank before the unit: "-6.54 dB" becomes "-6.54".
    if (text.endsWith(u"dB", Qt::CaseInsensitive))
        text = text.chopped(2).trimmed();
    bool ok = false;
    const double number = text.toDouble(&ok);
    // Text such as "nan" or "inf" can parse as a double but is no usable level.
    return ok && std::isfinite(number) ? std::optional(number) : std::nullopt;
}

} // namespace

bool ReplayGainTags::take(QStringView key, QStringView value)
{
    const auto is = [&](const char* name) { return key.compare(QLatin1StringView(name), Qt::CaseInsensitive) == 0; };
    const std::optional<double> number = numberOf(value);
    if (is("REPLAYGAIN_TRACK_GAIN")) {
        // An occupied gain stays, which also protects an R128 gain stored earlier.
        if (number && !trackGain)
            trackGain = number;
    } else if (is("REPLAYGAIN_ALBUM_GAIN")) {
        if (number && !albumGain)
            albumGain = number;
    } else if (is("REPLAYGAIN_TRACK_PEAK")) {
        if (number)
            trackPeak = number;
    } else if (is("REPLAYGAIN_ALBUM_PEAK")) {
        if (number)
            albumPeak = number;
    } else if (is("R128_TRACK_GAIN") || is("R128_ALBUM_GAIN")) {
        bool ok = false;
        const int q78 = value.trimmed().toInt(&ok);
        // The value has to fit a signed 16-bit integer. For "-512" the gain is -512 / 256 + 5 = 3
        // dB, stored over whatever was there.
        if (ok && q78 >= -32768 && q78 <= 32767) {
            (is("R128_TRACK_GAIN") ? trackGain : albumGain) = q78 / 256.0 + r128ToReplayGainReference;
        }
    } else {
        return false;
    }
    // The key was recognised, even if its value was not used.
    return true;
}
