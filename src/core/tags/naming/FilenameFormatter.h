#pragma once

#include "core/model/AudioTrack.h"
#include "core/tags/FilenameTemplate.h"

#include <QString>

// File names built from a track's tags after a template. Pure; any thread.
class FilenameFormatter {
public:
    // A name component without the characters file systems or shells trip over, single-spaced, without
    // blanks or dots at either end; "Untitled" when nothing is left.
    static QString sanitizeComponent(const QString& text);
    // "04 - Band - Song.FLAC": the template's parts and the current file's extension, unchanged.
    static QString format(const AudioTrack& track, FilenameTemplate filenameTemplate);
};
