#pragma once

#include "core/lyrics/ParsedLyrics.h"

#include "kit/files/ZorvFilePath.h"

#include <QString>

// Reads and writes LRC lyrics and their sidecar files ("song.lrc" beside "song.flac").
// Stateless; every operation may be called from any thread.
class LyricsParserEngine {
public:
    // Never fails: malformed tags are ignored and text without timestamps gives no lines.
    static ParsedLyrics parse(const QString& text, std::optional<QUrl> sourceURL = std::nullopt);
    // LRC text that parses back to the same line times and texts. A non-zero offset is kept as an
    // "[offset:…]" tag with the times written without it, unless a line would then need a negative time.
    static QString serialize(const ParsedLyrics& lyrics);

    // "[mm:ss.xx]", "[mm:ss]" or "[mm:ss:fff]" without brackets, in seconds; none for anything else.
    static std::optional<double> parseTimestampToken(QStringView token);

    // The audio file's path with ".lrc" (or else ".LRC") for its extension, when such a file exists.
    static std::optional<ZorvFilePath> findSidecarPath(const ZorvFilePath& audioPath);
    // The sidecar parsed; none when it is missing, unreadable or not UTF-8.
    static std::optional<ParsedLyrics> loadSidecar(const ZorvFilePath& audioPath);
    // Writes `text` atomically as UTF-8 to the audio file's path with ".lrc" for its extension and
    // returns that path. Throws ZorvFileError; the previous file survives a failure.
    static ZorvFilePath saveSidecar(const QString& text, const ZorvFilePath& audioPath);
};
