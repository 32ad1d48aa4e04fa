/*
 * Ties a card's reservation to playback through a single-shot timer: a start cancels the countdown
 * and acquires, a stop begins it, and its timeout gives the card back.
 */
#include "core/devices/DeviceReservationKeeper.h"

DeviceReservationKeeper::DeviceReservationKeeper(QDBusConnection bus, QString deviceName, QString applicationDeviceName,
                                                 std::chrono::milliseconds idleRelease, QObject* parent)
    : QObject(parent), m_reservation(std::move(bus), std::move(deviceName), std::move(applicationDeviceName))
{
    m_idleRelease.setSingleShot(true);
    m_idleRelease.setInterval(idleRelease);
    connect(&m_idleRelease, &QTimer::timeout, this, &DeviceReservationKeeper::releaseNow);
}

DeviceReservationKeeper::~DeviceReservationKeeper()
{
    // Releases directly instead of through releaseNow(), so destruction emits no signal.
    m_reservation.release();
}

bool DeviceReservationKeeper::playbackStarting(QString* failure)
{
    m_idleRelease.stop();
    return m_reservation.acquire(failure);
}

void DeviceReservationKeeper::playbackPaused(bool releaseOnPause)
{
    if (releaseOnPause)
        releaseNow();
    else
        playbackStopped();
}

void DeviceReservationKeeper::playbackStopped()
{
    // Starting a running timer restarts it, so the idle time counts from the latest stop.
    if (m_reservation.isHeld())
        m_idleRelease.start();
}

void DeviceReservationKeeper::releaseNow()
{
    m_idleRelease.stop();
    if (!m_reservation.isHeld())
        return;
    m_reservation.release();
    Q_EMIT released();
}
