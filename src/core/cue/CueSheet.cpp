/*
 * Converts sheet positions to sample frames and collects the tracks' file names.
 */
#include "core/cue/CueSheet.h"

#include <cmath>

std::int64_t CueSheet::Position::frameAt(double sampleRate) const
{
    if (inSamples)
        return value;
    // Rounds to nearest: CD frame 1 at 32 kHz is 426.67, giving 427.
    return static_cast<std::int64_t>(std::llround(static_cast<double>(value) * sampleRate / cdFramesPerSecond));
}

QStringList CueSheet::files() const
{
    QStringList names;
    for (const Track& track : tracks) {
        if (!names.contains(track.file))
            names.append(track.file);
    }
    return names;
}
