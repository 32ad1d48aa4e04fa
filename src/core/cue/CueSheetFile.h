#pragma once

#include "core/cue/CueSheet.h"
#include "core/cue/CueSheetText.h"
#include "kit/files/ZorvFilePath.h"

#include <QDateTime>

#include <optional>

// A .cue file read and parsed, with the encoding its text was in (kept when the sheet is written).
struct CueSheetFile {
    // Sheets are a few kilobytes; anything larger is not one.
    static constexpr qint64 maximumBytes = 1024 * 1024;

    ZorvFilePath path;
    CueSheet sheet;
    CueSheetText text;
    std::optional<QDateTime> modified; // the file's, as it was read

    // Throws CueSheetError when the file cannot be read, is too large or does not parse.
    static CueSheetFile read(const ZorvFilePath& path);
};
