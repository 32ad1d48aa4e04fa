#pragma once

#include "app/controller/LibraryIndex.h"
#include "app/controller/MusicSidebarDestination.h"
#include "core/model/AlbumGroup.h"
#include "core/model/AudioTrack.h"
#include "core/model/UserPlaylist.h"

#include <QDateTime>
#include <QList>

#include <optional>

// The list the studio's workspace shows: the destination's tracks, in their own order, filtered by the
// search query. Pure; the controller hands in what it holds.
class DisplayedTrackList {
public:
    struct Sources {
        const QList<AudioTrack>& tracks;
        const LibraryIndex& index; // built from `tracks`
        const QList<UserPlaylist>& playlists;
        const QList<AudioTrack>& playQueue;
        const std::optional<AlbumGroup>& selectedAlbum;
        QDateTime now; // for the smart playlists that look at dates
    };

    static QList<AudioTrack> build(const MusicSidebarDestination& destination, const QString& searchQuery,
                                   const Sources& sources);
    static QList<AudioTrack> baseList(const MusicSidebarDestination& destination, const Sources& sources);
};
