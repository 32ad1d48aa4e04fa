#pragma once

#include "core/model/AudioTrack.h"
#include "core/playback/PlaybackState.h"

#include <QString>
#include <QUrl>
#include <QUuid>

#include <optional>

// What the desktop shows about the playing track.
struct NowPlayingInfo {
    QUuid trackID;
    QUrl url; // the track's file
    QString title;
    QString artist;  // "Unknown Artist" when the track has none
    QString album;   // "Unknown Album" when the track has none
    double duration = 0;    // seconds
    double elapsedTime = 0; // seconds, at the moment of writing
    double playbackRate = 0; // 1 while playing, else 0
    PlaybackState state = PlaybackState::stopped;
    std::optional<QString> artworkFilePath; // a thumbnail file, when one is ready

    // Artist and album are kept as they are (spaces included) unless they hold nothing but white space.
    static NowPlayingInfo describing(const AudioTrack& track, PlaybackState state, double duration, double elapsedTime);

    bool operator==(const NowPlayingInfo&) const = default;
};
