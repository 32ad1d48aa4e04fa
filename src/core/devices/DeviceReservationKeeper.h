#pragma once

#include "core/devices/DeviceReservation.h"

#include <QObject>
#include <QTimer>

#include <chrono>
#include <memory>

// When a direct output holds its card: reserved as playback starts, kept through short stops (the
// next track, a seek) and given back once playback has stayed stopped for a while, on pause when the
// user asks for that, and at quit, so that the sound server can have the card again.
//
// Lives on the thread that made it (the controlling one), like the reservation it owns.
class DeviceReservationKeeper final : public QObject {
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds defaultIdleRelease {30'000};

    DeviceReservationKeeper(QDBusConnection bus, QString deviceName, QString applicationDeviceName,
                            std::chrono::milliseconds idleRelease = defaultIdleRelease, QObject* parent = nullptr);
    ~DeviceReservationKeeper() override;

    // Reserves the card unless it is held; false with the reason in *failure when it cannot be had.
    bool playbackStarting(QString* failure = nullptr);
    // Playback paused: given back at once when `releaseOnPause`, else as when stopped.
    void playbackPaused(bool releaseOnPause);
    // Playback stopped: given back once the idle time has passed without a start.
    void playbackStopped();
    // Given back now (quit).
    void releaseNow();

    bool isHeld() const { return m_reservation.isHeld(); }

Q_SIGNALS:
    // The card was given back (idle, pause, or another program's higher-priority request).
    void released();

private:
    DeviceReservation m_reservation;
    QTimer m_idleRelease;
};
