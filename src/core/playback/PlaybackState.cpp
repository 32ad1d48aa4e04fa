/*
 * Maps playback states to their text form and back; the reverse lookup compares against the
 * forward mapping, so the strings are spelled once and matching is case-sensitive.
 */
#include "core/playback/PlaybackState.h"

QString rawValue(PlaybackState state)
{
    switch (state) {
    case PlaybackState::stopped: return QStringLiteral("stopped");
    case PlaybackState::playing: return QStringLiteral("playing");
    case PlaybackState::paused: return QStringLiteral("paused");
    }
    return {};
}

std::optional<PlaybackState> playbackStateFromRawValue(QStringView raw)
{
    for (PlaybackState state : {PlaybackState::stopped, PlaybackState::playing, PlaybackState::paused})
        if (raw == rawValue(state))
            return state;
    return std::nullopt;
}
