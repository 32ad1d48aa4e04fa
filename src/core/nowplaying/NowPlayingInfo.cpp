/*
 * Builds the desktop's description of a track from the track's data and the timing the caller
 * hands in.
 */
#include "core/nowplaying/NowPlayingInfo.h"

namespace {

QString orFallback(const QString& text, const QString& fallback)
{
    return text.trimmed().isEmpty() ? fallback : text;
}

} // namespace

NowPlayingInfo NowPlayingInfo::describing(const AudioTrack& track, PlaybackState state, double duration, double elapsedTime)
{
    NowPlayingInfo info;
    info.trackID = track.id;
    info.url = track.url;
    info.title = track.title;
    info.artist = orFallback(track.artist, QStringLiteral("Unknown Artist"));
    info.album = orFallback(track.album, QStringLiteral("Unknown Album"));
    info.duration = duration;
    info.elapsedTime = elapsedTime;
    // Paused and stopped both give 0; only state tells them apart.
    info.playbackRate = state == PlaybackState::playing ? 1.0 : 0.0;
    info.state = state;
    // artworkFilePath is still empty here; the engine fills it in.
    return info;
}
