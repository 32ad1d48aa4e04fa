/*
 * Shows a fixed set of three stages as a list model. The array exists from construction, so the
 * row count is 3 even before setStages first runs, and later calls rewrite contents without
 * inserting, removing or resetting rows.
 */
#include "app/models/SignalPathStageListModel.h"

int SignalPathStageListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_stages.size());
}

QVariant SignalPathStageListModel::data(const QModelIndex& index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const SignalPathStage& stage = m_stages[static_cast<std::size_t>(index.row())];
    switch (role) {
    case StepLabelRole: return stage.stepLabel;
    case Qt::DisplayRole:
    case TitleRole: return stage.title;
    case SubtitleRole: return stage.subtitle;
    case IsActiveRole: return stage.isActive;
    default: return {};
    }
}

QHash<int, QByteArray> SignalPathStageListModel::roleNames() const
{
    return {{StepLabelRole, "stepLabel"}, {TitleRole, "title"}, {SubtitleRole, "subtitle"}, {IsActiveRole, "isActive"}};
}

void SignalPathStageListModel::setStages(const std::array<SignalPathStage, 3>& stages)
{
    for (std::size_t row = 0; row < stages.size(); ++row) {
        if (stages[row] == m_stages[row])
            continue;
        m_stages[row] = stages[row];
        const QModelIndex changed = index(static_cast<int>(row));
        // Without a role list the signal tells views that every role of the row may have changed.
        // If only the second stage differs, row 1 alone is announced.
        Q_EMIT dataChanged(changed, changed);
    }
}
