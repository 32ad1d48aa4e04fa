/*
 * Answers a view's questions about the albums: data() picks one field of one album by its role,
 * and roleNames() gives the names by which QML delegates reach those roles.
 */
#include "app/models/AlbumListModel.h"

QVariant AlbumListModel::data(const QModelIndex& index, int role) const
{
    // Must come before the lookup, as the vector's operator[] checks no bounds.
    if (!isRow(index))
        return {};
    const LibraryIndex::Album& album = m_albums[static_cast<std::size_t>(index.row())];
    switch (role) {
    case AlbumIDRole: return album.id;
    case Qt::DisplayRole:
    case TitleRole: return album.title;
    case ArtistRole: return album.artist;
    // Without a year the value is an invalid QVariant, which QML sees as undefined, not as 0.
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
    resetWith([&] { m_albums = albums; });
}
