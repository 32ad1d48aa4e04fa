#pragma once

#include "core/model/UserPlaylist.h"

#include <QAbstractListModel>

// The user's playlists for the sidebar, in sidebar order.
class PlaylistListModel : public QAbstractListModel {
    Q_OBJECT
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    enum Role { PlaylistIDRole = Qt::UserRole + 1, NameRole, TrackCountRole };
    Q_ENUM(Role)

    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    int count() const { return static_cast<int>(m_playlists.size()); }
    const QList<UserPlaylist>& playlists() const { return m_playlists; }
    void setPlaylists(const QList<UserPlaylist>& playlists);

Q_SIGNALS:
    void countChanged();

private:
    QList<UserPlaylist> m_playlists;
};
