#pragma once

#include "core/duplicates/DuplicateTrackGroup.h"

#include "app/models/CountedListModel.h"

#include <optional>
#include <vector>

class DuplicateTrackListModel;

// The groups of the last duplicate scan, in the scan's order, one card each: how the group was found,
// why, what trashing its extra copies gives back, and its copies as a list of their own (the `tracks`
// role, made when a card first asks for it: a scan can find thousands of groups, and the window shows a
// few). Replaced whole after every scan.
class DuplicateGroupListModel : public CountedListModel {
    Q_OBJECT

public:
    enum Role {
        GroupIDRole = Qt::UserRole + 1,
        KindRole,
        KindBadgeRole,
        MatchReasonRole,
        ReclaimableTextRole,
        TracksRole,
    };
    Q_ENUM(Role)

    using CountedListModel::CountedListModel;

    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;
    int count() const override { return static_cast<int>(m_groups.size()); }

    void setGroups(const QList<DuplicateTrackGroup>& groups);
    // The group in `row`; none outside the list.
    std::optional<DuplicateTrackGroup> group(int row) const;

    // "EXACT SHA-256" or "FUZZY MATCH".
    static QString kindBadge(DuplicateMatchKind kind);

private:
    QList<DuplicateTrackGroup> m_groups;
    // Children of this model, one per group once asked for; none before.
    mutable std::vector<DuplicateTrackListModel*> m_trackLists;
};
