#pragma once

#include "app/controller/LibraryIndex.h"

#include <QAbstractListModel>

// The album groups for the album grid, in display order.
class AlbumListModel : public QAbstractListModel {
    Q_OBJECT
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    enum Role { AlbumIDRole = Qt::UserRole + 1, TitleRole, ArtistRole, YearRole, TrackCountRole, DurationRole,
                ArtworkKeyRole, IsHiResRole };
    Q_ENUM(Role)

    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    int count() const { return static_cast<int>(m_albums.size()); }
    const std::vector<LibraryIndex::Album>& albums() const { return m_albums; }
    void setAlbums(const std::vector<LibraryIndex::Album>& albums);

Q_SIGNALS:
    void countChanged();

private:
    std::vector<LibraryIndex::Album> m_albums;
};
