#pragma once

#include "core/model/AudioTrack.h"

#include <QString>

#include <optional>

// The SHA-256 of a track's decoded samples: its stretch of the image for a track of a CUE sheet, else its
// whole file. The same music decodes to the same samples whatever holds it (an image, a file of its
// own, another lossless format). Any thread.
class AudioContentDigest {
public:
    // Nothing when the file cannot be opened.
    static std::optional<QString> of(const AudioTrack& track);
};
