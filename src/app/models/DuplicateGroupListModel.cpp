/*
 * Serves duplicate groups as rows, each with a nested model of its copies. The nested models are
 * built inside data() on the first request for a row's tracks role and cached in a vector that
 * runs parallel to the groups. setGroups() replaces both together and retires the old nested
 * models.
 */
#include "app/models/DuplicateGroupListModel.h"

#include "app/models/DuplicateTrackListModel.h"
#include "kit/format/ZorvByteFormatter.h"

QVariant DuplicateGroupListModel::data(const QModelIndex& index, int role) const
{
    if (!isRow(index))
        return {};
    const DuplicateTrackGroup& group = m_groups[index.row()];
    switch (role) {
    case GroupIDRole: return group.id.toString(QUuid::WithoutBraces).toUpper();
    case KindRole: return group.kind.rawValue();
    case KindBadgeRole: return kindBadge(group.kind);
    case Qt::DisplayRole:
    case MatchReasonRole: return group.matchReason;
    case ReclaimableTextRole: return QStringLiteral("+") + ZorvByteFormatter::format(group.reclaimableBytes());
    case TracksRole: {
        // A reference to the row's slot, so the list created below is remembered and later
        // requests get the same object. The const_cast is needed because data() is const while a
        // QObject parent is not.
        DuplicateTrackListModel*& list = m_trackLists[static_cast<std::size_t>(index.row())];
        if (!list)
            list = new DuplicateTrackListModel(group, const_cast<DuplicateGroupListModel*>(this));
        return QVariant::fromValue<QObject*>(list);
    }
    default: return {};
    }
}

QHash<int, QByteArray> DuplicateGroupListModel::roleNames() const
{
    return {{GroupIDRole, "groupID"},         {KindRole, "kind"},
            {KindBadgeRole, "kindBadge"},     {MatchReasonRole, "matchReason"},
            {ReclaimableTextRole, "reclaimableText"}, {TracksRole, "tracks"}};
}

void DuplicateGroupListModel::setGroups(const QList<DuplicateTrackGroup>& groups)
{
    // An unchanged result keeps the existing track lists, so cards already on show are not
    // rebuilt.
    if (groups == m_groups)
        return;
    std::vector<DuplicateTrackListModel*> previous = std::move(m_trackLists);
    resetWith([&] {
        // Groups and slots change within the same reset, one null slot per group, because data()
        // indexes both by row.
        m_groups = groups;
        m_trackLists.assign(static_cast<std::size_t>(m_groups.size()), nullptr);
    });
    // The views let go of the old lists during the reset; delete them once they are done with them.
    for (DuplicateTrackListModel* list : previous)
        if (list)
            list->deleteLater();
}

std::optional<DuplicateTrackGroup> DuplicateGroupListModel::group(int row) const
{
    if (row < 0 || row >= count())
        return std::nullopt;
    return m_groups[row];
}

QString DuplicateGroupListModel::kindBadge(DuplicateMatchKind kind)
{
    return kind == DuplicateMatchKind::exactSHA256 ? QStringLiteral("EXACT SHA-256") : QStringLiteral("FUZZY MATCH");
}
