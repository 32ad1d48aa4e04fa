#include "app/models/AlbumListModel.h"

int AlbumListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : count();
}

QVariant AlbumListModel::data(const QModelIndex& index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const LibraryIndex::Album& album = m_albums[static_cast<std::size_t>(index.row())];
    switch (role) {
    case AlbumIDRole: return album.id;
    case Qt::DisplayRole:
    case TitleRole: return album.title;
    case ArtistRole: return album.artist;
    case YearRole: return album.year ? QVariant(*album.year) : QVariant();
    case TrackCountRole: return static_cast<int>(album.trackIndexes.size());
    case DurationRole: return album.totalDuration;
    case ArtworkKeyRole: return album.artworkCacheKey.value_or(QString());
    case IsHiResRole: return album.isHiRes;
    default: return {};
    }
}

QHash<int, QByteArray> AlbumListModel::roleNames() const
{
    return {{AlbumIDRole, "albumID"}, {TitleRole, "title"}, {ArtistRole, "artist"}, {YearRole, "year"},
            {TrackCountRole, "trackCount"}, {DurationRole, "duration"}, {ArtworkKeyRole, "artworkKey"},
            {IsHiResRole, "isHiRes"}};
}

void AlbumListModel::setAlbums(const std::vector<LibraryIndex::Album>& albums)
{
    const int oldCount = count();
    beginResetModel();
    m_albums = albums;
    endResetModel();
    if (count() != oldCount)
        Q_EMIT countChanged();
}
