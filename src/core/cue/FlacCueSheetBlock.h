#pragma once

#include "core/cue/CueSheet.h"

#include <QByteArrayView>

// The tracks of a FLAC CUESHEET metadata block, positions in samples. The block has no titles; its
// tracks name no file (they lie in the file that holds the block). Stateless; any thread.
class FlacCueSheetBlock {
public:
    // Throws CueSheetError when the block is cut short, lists no audio track or its offsets go back.
    static CueSheet parse(QByteArrayView body);
};
