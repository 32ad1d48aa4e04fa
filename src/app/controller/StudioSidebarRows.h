#pragma once

#include "app/models/SidebarListModel.h"
#include "core/model/UserPlaylist.h"
#include "kit/text/ZorvLanguage.h"

#include <QList>

// The sidebar's sections, rows and badges for the library as it stands, in `language`.
struct StudioSidebarCounts {
    qsizetype tracks = 0;
    qsizetype albums = 0;
    qsizetype artists = 0;
    qsizetype hiResTracks = 0;
    qsizetype queuedTracks = 0;
};

struct MusicSidebarDestination;

// The track table's heading for `destination`.
QString trackWorkspaceTitle(const MusicSidebarDestination& destination, const QList<UserPlaylist>& playlists,
                            ZorvLanguage language);

QList<SidebarListModel::Row> studioSidebarRows(const StudioSidebarCounts& counts, const QList<UserPlaylist>& playlists,
                                               ZorvLanguage language);
