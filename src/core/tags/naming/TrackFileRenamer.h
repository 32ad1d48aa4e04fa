#pragma once

#include "core/model/AudioTrack.h"
#include "core/tags/FilenameTemplate.h"

#include <QUrl>

// Renames a track's file in its folder after a template. Runs on the caller's thread.
class TrackFileRenamer {
public:
    // The new location. Never overwrites: throws AudioTagError::destinationAlreadyExists when another
    // file has the new name, and ZorvFileError with the platform's reason when the move fails.
    static QUrl rename(const AudioTrack& track, FilenameTemplate filenameTemplate);
};
