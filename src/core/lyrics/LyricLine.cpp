/*
 * Clamps a lyric line's time and prints it from a rounded count of hundredths, so 59.999 becomes
 * 6000 and reads "01:00.00", not "00:60.00".
 */
#include "core/lyrics/LyricLine.h"

#include <cmath>

LyricLine::LyricLine(double timestamp, QString text)
    : timestamp(timestamp > 0 ? timestamp : 0.0)
    , text(std::move(text))
{
}

QString LyricLine::formattedTimestamp() const
{
    return formatTimestamp(timestamp);
}

QString LyricLine::formatTimestamp(double seconds)
{
    const double hundredths = std::round(seconds * 100);
    // NaN fails this comparison and never reaches the cast.
    const long long c = hundredths > 0 ? static_cast<long long>(hundredths) : 0;
    return QString::asprintf("%02lld:%02lld.%02lld", c / 6000, (c % 6000) / 100, c % 100);
}
