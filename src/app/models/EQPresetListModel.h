#pragma once

#include "core/config/EQPreset.h"
#include "kit/text/ZorvLanguage.h"

#include <QAbstractListModel>

#include <vector>

// The equaliser presets a listener can pick, in their order: every preset but Custom, which only marks
// bands moved by hand. The configured one is active.
class EQPresetListModel : public QAbstractListModel {
    Q_OBJECT

public:
    enum Role { RawValueRole = Qt::UserRole + 1, NameRole, IsActiveRole };
    Q_ENUM(Role)

    explicit EQPresetListModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    // Names in `language`, `configured` active; rows whose name or mark changes are announced in place.
    void show(ZorvLanguage language, EQPreset configured);

private:
    struct Row {
        EQPreset preset;
        QString name;
        bool isActive = false;
    };
    std::vector<Row> m_rows;
};
