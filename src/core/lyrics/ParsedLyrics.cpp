/*
 * Tells timed lyrics from untimed ones and finds the line for a playback time, relying on lines
 * being sorted.
 */
#include "core/lyrics/ParsedLyrics.h"

#include <algorithm>

bool ParsedLyrics::isSynced() const
{
    return lines.size() >= 2 || (lines.size() == 1 && lines.first().timestamp > 0);
}

std::optional<qsizetype> ParsedLyrics::activeLineIndex(double seconds) const
{
    // With lines at 0, 5, 5 and 9, a time of 5 finds the 9, giving index 2.
    const auto after = std::upper_bound(lines.cbegin(), lines.cend(), seconds,
                                        [](double time, const LyricLine& line) { return time < line.timestamp; });
    if (after == lines.cbegin())
        return std::nullopt;
    return (after - lines.cbegin()) - 1;
}
