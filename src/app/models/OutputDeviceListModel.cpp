/*
 * Serves the stored output devices to a view, one row each, and formats the line that sums up a
 * device's rates. setDevices stores the list and the active device together, data answers roles
 * from those two, and roleNames ties the roles to the names QML delegates use.
 */
#include "app/models/OutputDeviceListModel.h"

#include "core/devices/SignalPathEvaluation.h"

#include <QStringList>

QVariant OutputDeviceListModel::data(const QModelIndex& index, int role) const
{
    if (!isRow(index))
        return {};
    const AudioDACDevice& device = m_devices[static_cast<std::size_t>(index.row())];
    switch (role) {
    case DeviceIDRole: return static_cast<qulonglong>(device.id);
    case UIDRole: return device.uid;
    case Qt::DisplayRole:
    case NameRole: return device.name;
    case TransportSymbolRole: return device.transport.symbolName();
    case TransportLabelRole: return device.transport.label();
    case RatesTextRole: return ratesText(device);
    case IsDefaultRole: return device.isDefaultOutput;
    // Matched by id alone, so the row is found even if its other fields differ from the stored
    // active device; without an active device the answer is false.
    case IsActiveRole: return m_active && m_active->id == device.id;
    case SupportsHiResRole: return device.supportsHiRes();
    default: return {};
    }
}

QHash<int, QByteArray> OutputDeviceListModel::roleNames() const
{
    return {{DeviceIDRole, "deviceID"},
            {UIDRole, "uid"},
            {NameRole, "name"},
            {TransportSymbolRole, "transportSymbol"},
            {TransportLabelRole, "transportLabel"},
            {RatesTextRole, "ratesText"},
            {IsDefaultRole, "isDefault"},
            {IsActiveRole, "isActive"},
            {SupportsHiResRole, "supportsHiRes"}};
}

void OutputDeviceListModel::setDevices(const std::vector<AudioDACDevice>& devices, const std::optional<AudioDACDevice>& active)
{
    // A new active device alone is enough for a reset, since IsActiveRole depends on it; an
    // identical refresh leaves the view undisturbed.
    if (devices == m_devices && active == m_active)
        return;
    resetWith([&] {
        m_devices = devices;
        m_active = active;
    });
}

std::optional<AudioDACDevice> OutputDeviceListModel::device(int row) const
{
    if (row < 0 || row >= count())
        return std::nullopt;
    return m_devices[static_cast<std::size_t>(row)];
}

QString OutputDeviceListModel::ratesText(const AudioDACDevice& device)
{
    QStringList supported;
    for (const double rate : device.supportedSampleRates)
        supported.append(SignalPathEvaluation::formatKHz(rate));
    // Each arg fills the lowest-numbered marker left, so the calls must keep the order of %1 to
    // %4. With no supported rates nothing follows “Supported: ”.
    return QStringLiteral("%1 / %2-bit · %3 ch · Supported: %4")
        .arg(SignalPathEvaluation::formatKHz(device.nominalSampleRate))
        .arg(device.bitDepth)
        .arg(device.outputChannels)
        .arg(supported.join(QStringLiteral(" · ")));
}
