#pragma once

#include "kit/files/ZorvFilePath.h"

#include <QString>

#include <optional>

// Changes what a sheet says of one track and of its album, line by line: a changed field's line is
// rewritten in place (its indent kept), a new one goes after the track's TRACK line (or before the first
// FILE for the album), an emptied one is taken out, and every other line, the other tracks' included,
// stays byte for byte. Stateless; any thread.
class CueSheetEditor {
public:
    // Each field: none leaves it as it is, an empty text removes it.
    struct Edit {
        std::optional<QString> title;     // the track's TITLE
        std::optional<QString> performer; // the track's PERFORMER
        std::optional<QString> album;     // the sheet's TITLE
        std::optional<QString> albumPerformer;
        std::optional<QString> genre;     // REM GENRE
        std::optional<QString> date;      // REM DATE

        bool isEmpty() const { return !title && !performer && !album && !albumPerformer && !genre && !date; }
    };

    // Throws CueSheetError when the sheet has no track `trackNumber`.
    static QString edited(const QString& text, int trackNumber, const Edit& edit);
    // Reads the sheet, edits it and replaces it in one step, in the encoding it was in (UTF-8 with a byte
    // order mark where a legacy code page cannot hold a new text). Throws CueSheetError; on failure the
    // sheet is as it was.
    static void write(const ZorvFilePath& sheet, int trackNumber, const Edit& edit);
};
