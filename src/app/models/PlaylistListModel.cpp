/*
 * Answers a view's questions about the stored playlists, giving ids as upper-case text without
 * braces and the track count as the number of paths held.
 */
#include "app/models/PlaylistListModel.h"

QVariant PlaylistListModel::data(const QModelIndex& index, int role) const
{
    if (!isRow(index))
        return {};
    const UserPlaylist& playlist = m_playlists[index.row()];
    switch (role) {
    case PlaylistIDRole: return playlist.id.toString(QUuid::WithoutBraces).toUpper();
    case Qt::DisplayRole:
    case NameRole: return playlist.name;
    case TrackCountRole: return static_cast<int>(playlist.trackPaths.size());
    default: return {};
    }
}

QHash<int, QByteArray> PlaylistListModel::roleNames() const
{
    return {{PlaylistIDRole, "playlistID"}, {NameRole, "name"}, {TrackCountRole, "trackCount"}};
}

void PlaylistListModel::setPlaylists(const QList<UserPlaylist>& playlists)
{
    // An equal list causes no reset, so views keep their current items.
    if (playlists == m_playlists)
        return;
    resetWith([&] { m_playlists = playlists; });
}
