#pragma once

#include <QDateTime>
#include <QString>

#include <cstdint>
#include <optional>

// Where a track of a CUE sheet lies in its image file, in sample frames of the image, and which sheet
// said so.
struct CueTrackPlacement {
    std::int64_t startFrame = 0;
    std::optional<std::int64_t> endFrame; // none: to the end of the image
    std::optional<QString> sheetPath;     // the .cue file as stored text; none when the image carries the sheet
    std::optional<QDateTime> sheetModifiedAt; // the .cue file's, when it was read: a rescan reads it again only after a change

    bool operator==(const CueTrackPlacement&) const = default;
};
