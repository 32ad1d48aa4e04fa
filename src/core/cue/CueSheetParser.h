#pragma once

#include "core/cue/CueSheet.h"

#include <QString>

// Reads the text of a CUE sheet. Commands it does not use (CATALOG, FLAGS, PREGAP…) are passed over;
// data tracks are left out. Stateless; any thread.
class CueSheetParser {
public:
    // Throws CueSheetError, naming the line, when the sheet has no audio track, a track lies before any
    // FILE, lacks its INDEX 01 or begins before the one it follows in the same file, or a number or time
    // is malformed.
    static CueSheet parse(const QString& text);
};
