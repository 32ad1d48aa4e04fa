/*
 * Answers a view's questions about the artists: data() picks one field of one artist by its role,
 * and roleNames() gives the matching QML names.
 */
#include "app/models/ArtistListModel.h"

QVariant ArtistListModel::data(const QModelIndex& index, int role) const
{
    if (!isRow(index))
        return {};
    const LibraryIndex::Artist& artist = m_artists[static_cast<std::size_t>(index.row())];
    switch (role) {
    // The id is derived from the name, so names that differ only in case share one.
    case ArtistIDRole: return artist.name.toLower();
    case Qt::DisplayRole:
    case NameRole: return artist.name;
    case TrackCountRole: return static_cast<int>(artist.trackIndexes.size());
    case AlbumCountRole: return artist.albumCount;
    // An artist without artwork gives an empty string, not an invalid value.
    case ArtworkKeyRole: return artist.artworkCacheKey.value_or(QString());
    default: return {};
    }
}

QHash<int, QByteArray> ArtistListModel::roleNames() const
{
    return {{ArtistIDRole, "artistID"}, {NameRole, "name"}, {TrackCountRole, "trackCount"},
            {AlbumCountRole, "albumCount"}, {ArtworkKeyRole, "artworkKey"}};
}

void ArtistListModel::setArtists(const std::vector<LibraryIndex::Artist>& artists)
{
    resetWith([&] { m_artists = artists; });
}
