#pragma once

#include "core/duplicates/DuplicateTrackGroup.h"

#include "app/models/CountedListModel.h"

// The copies of one duplicate group, best first, as its card lists them: the kept copy marked, each
// with its path, quality pill and size.
class DuplicateTrackListModel : public CountedListModel {
    Q_OBJECT

public:
    enum Role {
        TrackIDRole = Qt::UserRole + 1,
        TitleRole,
        PathRole,
        IsKeptRole,
        IsHiResRole,
        IsLosslessRole,
        QualityPillRole,
        SizeTextRole,
    };
    Q_ENUM(Role)

    DuplicateTrackListModel(const DuplicateTrackGroup& group, QObject* parent);

    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;
    int count() const override { return static_cast<int>(m_tracks.size()); }

private:
    QList<AudioTrack> m_tracks;
    QUuid m_keptID;
};
