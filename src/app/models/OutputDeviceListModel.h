#pragma once

#include "core/devices/AudioDACDevice.h"

#include "app/models/CountedListModel.h"

#include <optional>
#include <vector>

// The sound server's output devices as the device studio lists them, in the server's order, with the
// line of rates each row shows. Replaced whole whenever the controller lists the devices again.
class OutputDeviceListModel : public CountedListModel {
    Q_OBJECT

public:
    enum Role {
        DeviceIDRole = Qt::UserRole + 1,
        UIDRole,
        NameRole,
        TransportSymbolRole,
        TransportLabelRole,
        RatesTextRole,
        IsDefaultRole,
        IsActiveRole,
        SupportsHiResRole,
    };
    Q_ENUM(Role)

    using CountedListModel::CountedListModel;

    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    int count() const override { return static_cast<int>(m_devices.size()); }
    // `active`: the device the player uses (the default, else the first), when there is one.
    void setDevices(const std::vector<AudioDACDevice>& devices, const std::optional<AudioDACDevice>& active);
    // The device in `row`; none outside the list.
    std::optional<AudioDACDevice> device(int row) const;

    // "96 kHz / 24-bit · 2 ch · Supported: 44.1 kHz · 48 kHz · 96 kHz".
    static QString ratesText(const AudioDACDevice& device);

private:
    std::vector<AudioDACDevice> m_devices;
    std::optional<AudioDACDevice> m_active;
};
