/*
 * Offers the selectable equaliser presets as rows fixed at construction. Names start in English
 * with no row active; show() then applies the language and the configured preset, and emits
 * dataChanged just for rows that differ. Row order follows EQPreset::allCases(), and no rows are
 * added or removed later.
 */
#include "app/models/EQPresetListModel.h"

EQPresetListModel::EQPresetListModel(QObject* parent) : QAbstractListModel(parent)
{
    for (const EQPreset preset : EQPreset::allCases())
        if (preset != EQPreset::custom)
            m_rows.push_back({preset, preset.localizedName(ZorvLanguage::en), false});
}

int EQPresetListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

QVariant EQPresetListModel::data(const QModelIndex& index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const Row& row = m_rows[static_cast<std::size_t>(index.row())];
    switch (role) {
    case RawValueRole: return row.preset.rawValue();
    case Qt::DisplayRole:
    case NameRole: return row.name;
    case IsActiveRole: return row.isActive;
    default: return {};
    }
}

QHash<int, QByteArray> EQPresetListModel::roleNames() const
{
    return {{RawValueRole, "rawValue"}, {NameRole, "name"}, {IsActiveRole, "isActive"}};
}

void EQPresetListModel::show(ZorvLanguage language, EQPreset configured)
{
    for (std::size_t i = 0; i < m_rows.size(); ++i) {
        Row& row = m_rows[i];
        const QString name = row.preset.localizedName(language);
        // Custom has no row, so when it is the configured preset every row becomes inactive.
        const bool isActive = row.preset == configured;
        // Both parts must match to skip a row: a language switch may alter names alone, while
        // picking another preset alters the mark on two rows, the old one and the new one.
        if (name == row.name && isActive == row.isActive)
            continue;
        row.name = name;
        row.isActive = isActive;
        const QModelIndex changed = index(static_cast<int>(i));
        Q_EMIT dataChanged(changed, changed);
    }
}
