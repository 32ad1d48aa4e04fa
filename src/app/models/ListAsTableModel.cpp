/*
 * Maps a flat list model onto a grid without copying its items: data() turns a cell into an item
 * number and asks the list. Row and column counts are computed from the list's current size.
 * Structural changes in the list become a full reset here, while dataChanged is translated cell by
 * cell.
 */
#include "app/models/ListAsTableModel.h"

#include <algorithm>

void ListAsTableModel::setList(QAbstractItemModel* list)
{
    if (list == m_list)
        return;
    resetWith([&] {
        // Without this, a list no longer shown would go on resetting the table.
        for (const QMetaObject::Connection& connection : std::as_const(m_connections))
            disconnect(connection);
        m_connections.clear();
        m_list = list;
        if (!list)
            return;
        // Any change of the list's rows moves cells between rows, so each is taken as a reset; the lists
        // shown this way are replaced whole anyway.
        const auto reset = [this] { resetWith([] {}); };
        m_connections = {
            connect(list, &QAbstractItemModel::modelReset, this, reset),
            connect(list, &QAbstractItemModel::rowsInserted, this, reset),
            connect(list, &QAbstractItemModel::rowsRemoved, this, reset),
            connect(list, &QAbstractItemModel::rowsMoved, this, reset),
            connect(list, &QAbstractItemModel::layoutChanged, this, reset),
            connect(list, &QAbstractItemModel::dataChanged, this,
                    [this](const QModelIndex& from, const QModelIndex& to, const QList<int>& roles) {
                        // A run of items is not a rectangle in the table, so each item gets its
                        // own signal. With 3 columns, items 2 to 4 are cells (0,2), (1,0) and
                        // (1,1).
                        for (int item = from.row(); item <= to.row(); ++item) {
                            const QModelIndex cell = index(item / m_columns, item % m_columns);
                            Q_EMIT dataChanged(cell, cell, roles);
                        }
                    }),
            // By then the list is gone from m_list already: only the table's rows are left to drop.
            connect(list, &QObject::destroyed, this, [this] {
                resetWith([this] { m_connections.clear(); });
                Q_EMIT listChanged();
            }),
        };
    });
    Q_EMIT listChanged();
}

void ListAsTableModel::setColumns(int columns)
{
    // At least one column, because the row and cell arithmetic divides by this number.
    columns = std::max(columns, 1);
    if (columns == m_columns)
        return;
    resetWith([&] { m_columns = columns; });
    Q_EMIT columnsChanged();
}

int ListAsTableModel::itemCount() const
{
    return m_list ? m_list->rowCount() : 0;
}

int ListAsTableModel::rowCount(const QModelIndex& parent) const
{
    // Rounds up so that a partly filled last row counts: 7 items in 3 columns give (7 + 2) / 3 = 3
    // rows, and no items give 0.
    return parent.isValid() ? 0 : (itemCount() + m_columns - 1) / m_columns;
}

int ListAsTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() || itemCount() == 0 ? 0 : m_columns;
}

QVariant ListAsTableModel::data(const QModelIndex& index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid) || !m_list)
        return {};
    // With 7 items in 3 columns, cell (2,0) is item 6, the last one; (2,1) would be item 7 and
    // gets a filler value.
    const int item = index.row() * m_columns + index.column();
    if (item < itemCount())
        return m_list->data(m_list->index(item, 0), role);
    // The list has a first item here, since an empty list has no cells to ask about. A QVariant
    // made from a meta type alone holds that type's default value, such as an empty string.
    const QVariant typed = m_list->data(m_list->index(0, 0), role);
    return typed.isValid() ? QVariant(typed.metaType()) : QVariant();
}

QHash<int, QByteArray> ListAsTableModel::roleNames() const
{
    return m_list ? m_list->roleNames() : QAbstractTableModel::roleNames();
}

void ListAsTableModel::resetWith(const std::function<void()>& change)
{
    beginResetModel();
    change();
    endResetModel();
}
