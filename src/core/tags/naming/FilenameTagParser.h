#pragma once

#include "core/tags/FilenameTagSuggestion.h"

#include <QString>

// Guesses disc, track, artist and title from a file name ("1-03 - Artist - Song.flac"). Never fails;
// any thread.
class FilenameTagParser {
public:
    // `path` may be a bare file name or a full path.
    static FilenameTagSuggestion parse(const QString& path);
};
