#pragma once

#include "core/playlists/SmartPlaylistKind.h"

#include <QString>
#include <QUuid>

#include <optional>

// What the studio shows: a smart playlist, a user playlist, or one of the fixed workspaces. Two
// destinations are equal when their kinds and payloads are.
struct MusicSidebarDestination {
    enum class Kind {
        smartPlaylist,
        userPlaylist,
        allTracks,
        albums,
        artists,
        hiResLossless,
        favorites,
        queue,
        lyrics,
        batchTagEditor,
        duplicateFinder,
        dacAndEQ,
        settings,
    };

    Kind kind = Kind::allTracks;
    std::optional<SmartPlaylistKind> smartPlaylist; // with smartPlaylist only
    QUuid playlistID;                              // with userPlaylist only

    static MusicSidebarDestination of(Kind kind) { return {kind, std::nullopt, {}}; }
    static MusicSidebarDestination smart(SmartPlaylistKind playlist) { return {Kind::smartPlaylist, playlist, {}}; }
    static MusicSidebarDestination userPlaylist(QUuid id) { return {Kind::userPlaylist, std::nullopt, id}; }

    bool operator==(const MusicSidebarDestination&) const = default;

    // A stable text form for QML and the log: "allTracks", "smartPlaylist:favorites",
    // "userPlaylist:{uuid}" (upper case).
    QString key() const;
    static std::optional<MusicSidebarDestination> fromKey(const QString& key);
};
