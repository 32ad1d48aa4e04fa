/*
 * Serves a copied list of ALSA devices to views, one row each, and works out a row's texts
 * whenever a role is read instead of storing them. setDevices swaps devices and language together
 * under a reset, while setSelectedUID keeps the rows and announces only the roles the selection
 * affects.
 */
#include "app/models/DirectOutputListModel.h"

#include "core/devices/SignalPathEvaluation.h"
#include "kit/text/ZorvText.h"

#include <QStringList>

namespace {

// More rates than this are shown as their span: a list of a dozen rates says less than its ends.
constexpr std::size_t listedRatesLimit = 6;

} // namespace

QVariant DirectOutputListModel::data(const QModelIndex& index, int role) const
{
    if (!isRow(index))
        return {};
    const AlsaPlaybackDevice& device = m_devices[static_cast<std::size_t>(index.row())];
    switch (role) {
    case UIDRole: return device.uid();
    case Qt::DisplayRole:
    case NameRole: return device.name;
    case RatesTextRole: return ratesText(device);
    case FormatsTextRole: return formatsText(device);
    case HasHardwareVolumeRole: return device.hasHardwareVolume;
    case IsBusyRole: return device.isBusy;
    case StatusTextRole: return statusText(device, device.uid() == m_selectedUID, m_language);
    case IsSelectedRole: return device.uid() == m_selectedUID;
    default: return {};
    }
}

QHash<int, QByteArray> DirectOutputListModel::roleNames() const
{
    return {{UIDRole, "uid"},
            {NameRole, "name"},
            {RatesTextRole, "ratesText"},
            {FormatsTextRole, "formatsText"},
            {HasHardwareVolumeRole, "hasHardwareVolume"},
            {IsBusyRole, "isBusy"},
            {StatusTextRole, "statusText"},
            {IsSelectedRole, "isSelected"}};
}

void DirectOutputListModel::setDevices(const std::vector<AlsaPlaybackDevice>& devices, ZorvLanguage language)
{
    // A new language alone also resets the rows, because the status texts depend on it.
    if (devices == m_devices && language == m_language)
        return;
    resetWith([&] {
        m_devices = devices;
        m_language = language;
    });
}

void DirectOutputListModel::setSelectedUID(const QString& uid)
{
    if (uid == m_selectedUID)
        return;
    m_selectedUID = uid;
    // An empty list has no first or last row to announce; the uid is kept and applies once devices
    // arrive. Announcing the whole range covers both the old and the new selection without looking
    // either up.
    if (!m_devices.empty())
        Q_EMIT dataChanged(index(0), index(count() - 1), {IsSelectedRole, StatusTextRole});
}

QString DirectOutputListModel::ratesText(const AlsaPlaybackDevice& device)
{
    if (device.sampleRates.empty())
        return {};
    // Six rates are still listed, seven become a span. The span takes the first and last entries,
    // so it relies on the rates being in ascending order.
    if (device.sampleRates.size() > listedRatesLimit) {
        const QString low = SignalPathEvaluation::formatKHz(device.sampleRates.front());
        const QString high = SignalPathEvaluation::formatKHz(device.sampleRates.back());
        // The four characters cut are the space and "kHz", so "8 kHz" becomes "8".
        return QStringLiteral("%1 – %2").arg(low.chopped(4), high); // "8 – 768 kHz": the unit once
    }
    QStringList rates;
    for (const double rate : device.sampleRates)
        rates << SignalPathEvaluation::formatKHz(rate);
    return rates.join(QStringLiteral(" · "));
}

QString DirectOutputListModel::formatsText(const AlsaPlaybackDevice& device)
{
    return device.sampleFormats.join(QStringLiteral(" · "));
}

QString DirectOutputListModel::statusText(const AlsaPlaybackDevice& device, bool isSelected, ZorvLanguage language)
{
    // The order decides which text wins: a busy device says so even if it also has a problem, and
    // a problem hides the volume text. Selection matters only while the device is busy.
    if (device.isBusy && isSelected)
        return zorvText(QStringLiteral("Playing here"), QStringLiteral("Burada çalıyor"), {}, language);
    if (device.isBusy)
        return zorvText(QStringLiteral("Busy: another program is using it"),
                        QStringLiteral("Meşgul: başka bir program kullanıyor"), {}, language);
    if (!device.problem.isEmpty())
        return device.problem;
    return device.hasHardwareVolume
        ? zorvText(QStringLiteral("Hardware volume"), QStringLiteral("Donanım ses denetimi var"), {}, language)
        : zorvText(QStringLiteral("No hardware volume: plays at 100%"), QStringLiteral("Donanım ses denetimi yok: %100 çalar"),
                   {}, language);
}
