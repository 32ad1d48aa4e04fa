#pragma once

#include "core/model/AudioTrack.h"
#include "core/model/UserPlaylist.h"

#include <QList>

// The content of the library file: every track in library order and the playlists in sidebar order.
struct MusicLibrarySnapshot {
    QList<AudioTrack> tracks;
    QList<UserPlaylist> playlists;
    std::optional<QDateTime> lastScannedAt;

    bool operator==(const MusicLibrarySnapshot&) const = default;
};
