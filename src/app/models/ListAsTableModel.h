#pragma once

#include <QAbstractTableModel>
#include <QPointer>

#include <functional>

// A list model laid out as a table of `columns` columns, filled row by row, for views that reuse their
// cells (Qt Quick's TableView) where a grid of the list would not. Cell (row, column) is item
// row × columns + column of the list; the cells after the list's last item give each role an empty value
// of the role's type (as its first item has it), so that a delegate's typed properties take them
// quietly. Follows the list's resets, insertions, removals and changes.
class ListAsTableModel : public QAbstractTableModel {
    Q_OBJECT
    Q_PROPERTY(QAbstractItemModel* list READ list WRITE setList NOTIFY listChanged)
    Q_PROPERTY(int columns READ columns WRITE setColumns NOTIFY columnsChanged)

public:
    using QAbstractTableModel::QAbstractTableModel;

    QAbstractItemModel* list() const { return m_list; }
    void setList(QAbstractItemModel* list);
    int columns() const { return m_columns; }
    void setColumns(int columns);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

Q_SIGNALS:
    void listChanged();
    void columnsChanged();

private:
    int itemCount() const;
    void resetWith(const std::function<void()>& change);

    QPointer<QAbstractItemModel> m_list;
    int m_columns = 1;
    QList<QMetaObject::Connection> m_connections;
};
