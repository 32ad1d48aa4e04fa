#pragma once

#include <QAbstractListModel>
#include <QList>
#include <QString>

// The studio's sidebar as one flat list: each section's title, its destination rows with their badges,
// and the note that stands in for an empty playlist section. The controller hands in fresh rows whenever
// a count, the playlists or the language change; rows that stay where they were are updated in place,
// so the sidebar does not rebuild its items for a new count.
class SidebarListModel : public QAbstractListModel {
    Q_OBJECT

public:
    enum class RowKind { section, destination, note };
    struct Row {
        RowKind kind = RowKind::destination;
        QString title;
        QString symbol;      // destination rows
        QString destination; // destination rows: the destination's key
        QString badge;       // destination rows: empty for none
        bool hasAddButton = false; // section rows: the playlists section's "+"
        bool operator==(const Row&) const = default;
    };
    enum Role { KindRole = Qt::UserRole + 1, TitleRole, SymbolRole, DestinationRole, BadgeRole, HasAddButtonRole,
                IsSelectedRole };
    Q_ENUM(Role)

    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    const QList<Row>& rows() const { return m_rows; }
    void setRows(const QList<Row>& rows);
    void setSelectedDestination(const QString& destinationKey);
    // The badge text for a count: none at zero.
    static QString badgeFor(qsizetype count);

private:
    const Row* rowLeadingTo(const QString& destinationKey) const;
    void announceSelection(const QString& destinationKey);

    QList<Row> m_rows;
    QString m_selectedDestination;
};
