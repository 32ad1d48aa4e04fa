#pragma once

#include "app/controller/SignalPathCard.h"

#include <QAbstractListModel>

// The signal path's three stages for the device studio's stage row. The rows stay; a stage whose
// texts change is announced in place.
class SignalPathStageListModel : public QAbstractListModel {
    Q_OBJECT

public:
    enum Role { StepLabelRole = Qt::UserRole + 1, TitleRole, SubtitleRole, IsActiveRole };
    Q_ENUM(Role)

    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    void setStages(const std::array<SignalPathStage, 3>& stages);
    const std::array<SignalPathStage, 3>& stages() const { return m_stages; }

private:
    std::array<SignalPathStage, 3> m_stages;
};
