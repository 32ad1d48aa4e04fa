#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>

// A sound card reserved for us over the freedesktop device reservation protocol: we own
// org.freedesktop.ReserveDevice1.<device> ("Audio1" for card 1) on the session bus, so a sound
// server that honours it leaves the card alone. When another program owns the name, it is asked
// (RequestRelease) to let go first; one that refuses keeps the card.
//
// While held, the reservation answers other programs' RequestRelease at
// /org/freedesktop/ReserveDevice1/<device>: it lets go only when the release handler agrees (none:
// never, since letting go would cut playback off mid-stream) and the asker's priority is higher.
//
// Lives on the thread that made it; acquire() blocks for the holder's answer (bounded by D-Bus's
// timeout).
class DeviceReservation final : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.ReserveDevice1")
    Q_PROPERTY(int Priority READ priority)
    Q_PROPERTY(QString ApplicationName READ applicationName)
    Q_PROPERTY(QString ApplicationDeviceName READ applicationDeviceName)

public:
    // The priority we ask with: above a sound server's own (PulseAudio and PipeWire use 0 or less), as
    // a user's explicit choice of a direct output should be.
    static constexpr int defaultPriority = 10;

    // "Audio1" for card 1; the reservation protocol's name for an audio card.
    static QString deviceNameForCard(int card);
    // The card an ALSA PCM name opens: "hw:1,0", "hw:1", "plughw:1,0", "hw:CARD=DAC,DEV=0" (the card's
    // id is looked up); none for PCMs that are no one card's ("default", a file, a plugin chain).
    static std::optional<int> cardOfPcm(const QString& pcmName);

    DeviceReservation(QDBusConnection bus, QString deviceName, QString applicationDeviceName,
                      int priority = defaultPriority);
    ~DeviceReservation() override;

    // Takes the name, asking its owner to release it when there is one. False with a readable reason
    // in *failure when the owner refuses, does not answer, or the bus is not there.
    bool acquire(QString* failure = nullptr);
    // Gives the name back; harmless when not held.
    void release();
    bool isHeld() const { return m_held; }

    // Asked when another program wants the card and its priority is higher than ours; true lets go
    // (the handler must then stop using the device before it returns).
    void setReleaseHandler(std::function<bool()> handler) { m_releaseHandler = std::move(handler); }

    int priority() const { return m_priority; }
    QString applicationName() const;
    QString applicationDeviceName() const { return m_applicationDeviceName; }

public Q_SLOTS:
    // org.freedesktop.ReserveDevice1.RequestRelease, from another program.
    Q_SCRIPTABLE bool RequestRelease(int priority);

private:
    QString serviceName() const;
    QString objectPath() const;

    QDBusConnection m_bus;
    QString m_deviceName;
    QString m_applicationDeviceName;
    int m_priority;
    bool m_held = false;
    std::function<bool()> m_releaseHandler;
};
