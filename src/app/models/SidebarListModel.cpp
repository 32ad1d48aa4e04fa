/*
 * Presents the sidebar rows and the current selection, which are stored apart: the selection is a
 * destination key, not a row number, so it outlives a replacement of the rows. setRows compares
 * old and new rows to choose between a full reset and per-row updates, while
 * setSelectedDestination announces only the rows that lose or gain the mark.
 */
#include "app/models/SidebarListModel.h"

namespace {

QString kindName(SidebarListModel::RowKind kind)
{
    switch (kind) {
    case SidebarListModel::RowKind::section: return QStringLiteral("section");
    case SidebarListModel::RowKind::destination: return QStringLiteral("destination");
    case SidebarListModel::RowKind::note: return QStringLiteral("note");
    }
    return {};
}

// Rows have the same shape when kind and destination agree position by position; titles, symbols,
// badges and add buttons may differ.
bool sameShape(const QList<SidebarListModel::Row>& a, const QList<SidebarListModel::Row>& b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i)
        if (a[i].kind != b[i].kind || a[i].destination != b[i].destination)
            return false;
    return true;
}

} // namespace

int SidebarListModel::rowCount(const QModelIndex& parent) const
{
    // A flat list has no children, so a valid parent must answer 0.
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

QVariant SidebarListModel::data(const QModelIndex& index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const Row& row = m_rows[index.row()];
    switch (role) {
    case KindRole: return kindName(row.kind);
    case Qt::DisplayRole:
    case TitleRole: return row.title;
    case SymbolRole: return row.symbol;
    case DestinationRole: return row.destination;
    case BadgeRole: return row.badge;
    case HasAddButtonRole: return row.hasAddButton;
    case IsSelectedRole: return row.kind == RowKind::destination && row.destination == m_selectedDestination;
    default: return {};
    }
}

QHash<int, QByteArray> SidebarListModel::roleNames() const
{
    return {{KindRole, "kind"},       {TitleRole, "title"},   {SymbolRole, "symbol"},
            {DestinationRole, "destination"}, {BadgeRole, "badge"}, {HasAddButtonRole, "hasAddButton"},
            {IsSelectedRole, "isSelected"}};
}

void SidebarListModel::setRows(const QList<Row>& rows)
{
    if (rows == m_rows)
        return;
    if (!sameShape(rows, m_rows)) {
        beginResetModel();
        m_rows = rows;
        endResetModel();
        return;
    }
    for (qsizetype i = 0; i < rows.size(); ++i) {
        if (rows[i] == m_rows[i])
            continue;
        m_rows[i] = rows[i];
        const QModelIndex changed = index(static_cast<int>(i));
        // Kind and destination are left out because sameShape proved them equal, and the selection
        // mark depends on nothing else in the row.
        Q_EMIT dataChanged(changed, changed, {TitleRole, SymbolRole, BadgeRole, HasAddButtonRole});
    }
}

void SidebarListModel::setSelectedDestination(const QString& destinationKey)
{
    if (destinationKey == m_selectedDestination)
        return;
    const QString previous = m_selectedDestination;
    // Stored before either signal, because views may read IsSelectedRole again while handling
    // dataChanged and must see the new key.
    m_selectedDestination = destinationKey;
    announceSelection(previous);
    announceSelection(destinationKey);
}

void SidebarListModel::announceSelection(const QString& destinationKey)
{
    // A key that no destination row carries announces nothing.
    if (const Row* row = rowLeadingTo(destinationKey)) {
        // The pointer's distance from the first element is the row number: the third row gives 2.
        const QModelIndex changed = index(static_cast<int>(row - m_rows.constData()));
        Q_EMIT dataChanged(changed, changed, {IsSelectedRole});
    }
}

QString SidebarListModel::badgeFor(qsizetype count)
{
    return count == 0 ? QString() : QString::number(count);
}

const SidebarListModel::Row* SidebarListModel::rowLeadingTo(const QString& destinationKey) const
{
    for (const Row& row : m_rows)
        if (row.kind == RowKind::destination && row.destination == destinationKey)
            return &row;
    return nullptr;
}
