#pragma once

#include "core/lyrics/LyricLine.h"

#include <QList>
#include <QUrl>

#include <optional>

// Lyrics read from LRC text: the tags and the lines sorted by time, with the offset already applied.
struct ParsedLyrics {
    std::optional<QString> title;
    std::optional<QString> artist;
    std::optional<QString> album;
    double offsetSeconds = 0;
    QList<LyricLine> lines;
    std::optional<QUrl> sourceURL;

    bool operator==(const ParsedLyrics&) const = default;

    // Timed lyrics: two lines or more, or one line after the start.
    bool isSynced() const;
    // The line sung at `seconds`: the last line starting at or before it (the last of equal times);
    // none before the first line. A binary search: called on every playback progress report.
    std::optional<qsizetype> activeLineIndex(double seconds) const;
};
