/*
 * Presents artists as list rows with one role per field, from a copy of its own that setArtists()
 * replaces as a whole.
 */
#pragma once

#include "app/controller/LibraryIndex.h"

#include "app/models/CountedListModel.h"

// The artist groups for the artist view, in display order.
class ArtistListModel : public CountedListModel {
    Q_OBJECT

public:
    enum Role { ArtistIDRole = Qt::UserRole + 1, NameRole, TrackCountRole, AlbumCountRole, ArtworkKeyRole };
    Q_ENUM(Role)

    using CountedListModel::CountedListModel;

    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    int count() const override { return static_cast<int>(m_artists.size()); }
    // Row n of the model is element n here, so a row in range serves directly as an index.
    const std::vector<LibraryIndex::Artist>& artists() const { return m_artists; }
    void setArtists(const std::vector<LibraryIndex::Artist>& artists);

private:
    std::vector<LibraryIndex::Artist> m_artists;
};
