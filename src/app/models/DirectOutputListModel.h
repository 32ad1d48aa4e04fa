#pragma once

#include "core/devices/AlsaPlaybackDevice.h"
#include "kit/text/ZorvLanguage.h"

#include "app/models/CountedListModel.h"

#include <vector>

// The direct outputs the device studio lists beside the sound server's: each ALSA playback device with
// what its hardware takes, whether it has a volume control of its own and whether another program holds
// it. Replaced whole whenever the controller lists the devices again or the language changes.
class DirectOutputListModel : public CountedListModel {
    Q_OBJECT

public:
    enum Role {
        UIDRole = Qt::UserRole + 1,
        NameRole,
        RatesTextRole,
        FormatsTextRole,
        HasHardwareVolumeRole,
        IsBusyRole,
        StatusTextRole,
        IsSelectedRole,
    };
    Q_ENUM(Role)

    using CountedListModel::CountedListModel;

    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    int count() const override { return static_cast<int>(m_devices.size()); }
    void setDevices(const std::vector<AlsaPlaybackDevice>& devices, ZorvLanguage language);
    const std::vector<AlsaPlaybackDevice>& devices() const { return m_devices; }
    // The row of this uid is the one the player plays to (empty: none, the sound server plays).
    void setSelectedUID(const QString& uid);
    const QString& selectedUID() const { return m_selectedUID; }

    // "44.1 kHz · 48 kHz · 96 kHz", or "8 – 768 kHz" for a device that takes a long run of rates;
    // empty when its parameters are unknown.
    static QString ratesText(const AlsaPlaybackDevice& device);
    // "S16_LE · S24_3LE".
    static QString formatsText(const AlsaPlaybackDevice& device);
    // Busy, the reason its parameters are unknown, or whether it has a hardware volume control; a device
    // the player itself holds (`isSelected`) is not called busy.
    static QString statusText(const AlsaPlaybackDevice& device, bool isSelected, ZorvLanguage language);

private:
    std::vector<AlsaPlaybackDevice> m_devices;
    ZorvLanguage m_language = ZorvLanguage::en;
    QString m_selectedUID;
};
