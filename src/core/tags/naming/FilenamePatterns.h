#pragma once

#include <QRegularExpression>

// The three expressions of file-name parsing and sanitising, compiled once on first use (thread-safe).
// \d and \s see Unicode digits and blanks. An expression that failed to compile never matches: callers
// check isValid().
class FilenamePatterns {
public:
    // "1-03 - Title": disc, track, rest.
    static const QRegularExpression& discAndTrack();
    // "03. Title": track, rest.
    static const QRegularExpression& trackOnly();
    // Two or more blanks in a row.
    static const QRegularExpression& collapseSpaces();
};
