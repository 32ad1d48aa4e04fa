#include "kit/format/ZorvByteFormatter.h"

#include <algorithm>
#include <cmath>

// QString::asprintf always formats with the C locale, so the decimal separator is a point whatever the
// user's locale.
QString ZorvByteFormatter::format(std::int64_t bytes)
{
    const std::int64_t value = std::max<std::int64_t>(bytes, 0);
    const double v = static_cast<double>(value);
    if (value <= 999)
        return QString::asprintf("%lld B", static_cast<long long>(value));
    if (value <= 999'999)
        return QString::asprintf("%.1f KB", v / 1e3);
    if (value <= 999'999'999)
        return QString::asprintf("%.1f MB", v / 1e6);
    if (value <= 999'999'999'999)
        return QString::asprintf("%.2f GB", v / 1e9);
    return QString::asprintf("%.2f TB", v / 1e12);
}

QString ZorvByteFormatter::formatDuration(double seconds)
{
    // std::round rounds halves away from zero. Non-finite input has no meaningful duration; show 00:00.
    const double rounded = std::isfinite(seconds) ? std::round(seconds) : 0.0;
    const long long n = rounded <= 0 ? 0 : static_cast<long long>(std::min(rounded, 9.0e15));
    const long long h = n / 3600, m = (n % 3600) / 60, s = n % 60;
    if (n < 3600)
        return QString::asprintf("%02lld:%02lld", m, s);
    return QString::asprintf("%lld:%02lld:%02lld", h, m, s);
}
