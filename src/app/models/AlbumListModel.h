/*
 * Presents albums as list rows with one role per field, from a copy of its own that setAlbums()
 * replaces as a whole.
 */
#pragma once

#include "app/controller/LibraryIndex.h"

#include "app/models/CountedListModel.h"

// The album groups for the album grid, in display order.
class AlbumListModel : public CountedListModel {
    Q_OBJECT

public:
    // Starting above Qt::UserRole keeps clear of Qt's own roles. A new role needs a case in data()
    // and a name in roleNames().
    enum Role { AlbumIDRole = Qt::UserRole + 1, TitleRole, ArtistRole, YearRole, TrackCountRole, DurationRole,
                ArtworkKeyRole, IsHiResRole };
    Q_ENUM(Role)

    using CountedListModel::CountedListModel;

    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    int count() const override { return static_cast<int>(m_albums.size()); }
    const std::vector<LibraryIndex::Album>& albums() const { return m_albums; }
    void setAlbums(const std::vector<LibraryIndex::Album>& albums);

private:
    std::vector<LibraryIndex::Album> m_albums;
};
