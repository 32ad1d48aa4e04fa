#pragma once

#include "core/config/EQPreset.h"

#include <QAbstractListModel>

#include <array>
#include <vector>

// The ten equaliser bands under their sliders: label, gain and the gain as the slider's text. The rows
// stay while a slider moves; a band whose gain changes is announced in place, so the slider being
// dragged is never rebuilt under the pointer.
class EQBandListModel : public QAbstractListModel {
    Q_OBJECT

public:
    enum Role { BandRole = Qt::UserRole + 1, LabelRole, GainDBRole, ValueTextRole };
    Q_ENUM(Role)

    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    // A list shorter than ten shows 0 dB for the missing bands; one longer is cut at ten.
    void setGains(const std::vector<float>& gainsDB);

    // "+3.5", "-12.0", "+0.0" (never "-0.0").
    static QString valueText(double gainDB);

private:
    std::array<float, EQPreset::bandCount> m_gains {};
};
