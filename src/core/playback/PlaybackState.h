#pragma once

#include <QString>

#include <optional>

// What the engine is doing. Raw values "stopped", "playing", "paused".
enum class PlaybackState {
    stopped,
    playing,
    paused,
};

QString rawValue(PlaybackState state);
std::optional<PlaybackState> playbackStateFromRawValue(QStringView raw);
