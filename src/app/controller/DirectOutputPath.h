#pragma once

#include "core/audio/output/AudioStreamFormat.h"

#include <QString>

#include <optional>

// What the player knows of the direct output it plays to, for the signal path: a plain value.
struct DirectOutputPath {
    // The sample rates of the two tracks between which the device had to be opened again.
    struct Reopening {
        double fromRateHz = 0;
        double toRateHz = 0;
        bool operator==(const Reopening&) const = default;
    };

    QString uid; // "alsa:hw:1,0"
    // What the device runs at while a stream is open; none before the first track plays.
    std::optional<AudioStreamFormat> deviceFormat;
    QString resamplerName; // the device lacks the track's rate: "soxr (very high quality)"; empty otherwise
    // The last change of track needed the device reopened, so it was not gapless.
    std::optional<Reopening> reopened;

    bool operator==(const DirectOutputPath&) const = default;
};
