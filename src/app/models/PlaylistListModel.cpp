#include "app/models/PlaylistListModel.h"

int PlaylistListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : count();
}

QVariant PlaylistListModel::data(const QModelIndex& index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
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
    if (playlists == m_playlists)
        return;
    const int oldCount = count();
    beginResetModel();
    m_playlists = playlists;
    endResetModel();
    if (count() != oldCount)
        Q_EMIT countChanged();
}
