#pragma once

#include "app/controller/LibraryIndex.h"

#include <QAbstractListModel>

// The artist groups for the artist view, in display order.
class ArtistListModel : public QAbstractListModel {
    Q_OBJECT
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    enum Role { ArtistIDRole = Qt::UserRole + 1, NameRole, TrackCountRole, AlbumCountRole, ArtworkKeyRole };
    Q_ENUM(Role)

    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    int count() const { return static_cast<int>(m_artists.size()); }
    const std::vector<LibraryIndex::Artist>& artists() const { return m_artists; }
    void setArtists(const std::vector<LibraryIndex::Artist>& artists);

Q_SIGNALS:
    void countChanged();

private:
    std::vector<LibraryIndex::Artist> m_artists;
};
