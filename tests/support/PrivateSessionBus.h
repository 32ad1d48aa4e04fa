#pragma once

#include <QString>
#include <QTemporaryDir>

#include <sys/types.h>

// A D-Bus session bus of the test's own (dbus-daemon with a minimal configuration: no activatable
// services), so that no test reaches the user's real session bus. Stopped by its process id.
class PrivateSessionBus {
public:
    PrivateSessionBus();
    ~PrivateSessionBus();
    PrivateSessionBus(const PrivateSessionBus&) = delete;
    PrivateSessionBus& operator=(const PrivateSessionBus&) = delete;

    bool isRunning() const { return m_pid > 0 && !m_address.isEmpty(); }
    const QString& address() const { return m_address; }

private:
    QTemporaryDir m_directory;
    QString m_address;
    pid_t m_pid = 0;
};
