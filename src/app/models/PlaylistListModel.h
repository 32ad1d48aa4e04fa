/*
 * Keeps the playlists in one list, from which both the row count and the role answers are read,
 * and which setPlaylists replaces as a whole.
 */
#pragma once

#include "core/model/UserPlaylist.h"

#include "app/models/CountedListModel.h"

// The user's playlists for the sidebar, in sidebar order.
class PlaylistListModel : public CountedListModel {
    Q_OBJECT

public:
    // Custom roles start above Qt::UserRole, since Qt keeps the lower numbers for itself.
    enum Role { PlaylistIDRole = Qt::UserRole + 1, NameRole, TrackCountRole };
    Q_ENUM(Role)

    using CountedListModel::CountedListModel;

    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    int count() const override { return static_cast<int>(m_playlists.size()); }
    const QList<UserPlaylist>& playlists() const { return m_playlists; }
    void setPlaylists(const QList<UserPlaylist>& playlists);

private:
    QList<UserPlaylist> m_playlists;
};
