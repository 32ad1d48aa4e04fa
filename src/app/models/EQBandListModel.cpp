/*
 * Presents a fixed set of equaliser bands whose row count never changes; only gains do. setGains()
 * compares the incoming gains with the stored ones and emits dataChanged per differing band, after
 * which views read the number and its text through data().
 */
#include "app/models/EQBandListModel.h"

int EQBandListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : EQPreset::bandCount;
}

QVariant EQBandListModel::data(const QModelIndex& index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const auto band = static_cast<std::size_t>(index.row());
    switch (role) {
    case BandRole: return index.row();
    case Qt::DisplayRole:
    case LabelRole: return EQPreset::bandLabels()[band];
    case GainDBRole: return static_cast<double>(m_gains[band]);
    case ValueTextRole: return valueText(m_gains[band]);
    default: return {};
    }
}

QHash<int, QByteArray> EQBandListModel::roleNames() const
{
    return {{BandRole, "band"}, {LabelRole, "label"}, {GainDBRole, "gainDB"}, {ValueTextRole, "valueText"}};
}

void EQBandListModel::setGains(const std::vector<float>& gainsDB)
{
    for (std::size_t band = 0; band < m_gains.size(); ++band) {
        // Bands beyond the end of the input fall back to 0 dB; with 3 gains given, band 3 and
        // later become 0.
        const float gain = band < gainsDB.size() ? gainsDB[band] : 0.0f;
        if (gain == m_gains[band])
            continue;
        // Stored before the signal, since views call data() in response to it.
        m_gains[band] = gain;
        const QModelIndex changed = index(static_cast<int>(band));
        Q_EMIT dataChanged(changed, changed);
    }
}

QString EQBandListModel::valueText(double gainDB)
{
    // The plus flag prints a sign for positive gains too: 3.5 gives "+3.5", and -0.04 gives
    // "-0.0", which is corrected below.
    const QString text = QString::asprintf("%+.1f", gainDB);
    // A gain that rounds to zero from below reads as zero, not as a negative zero.
    return text == QLatin1String("-0.0") ? QStringLiteral("+0.0") : text;
}
