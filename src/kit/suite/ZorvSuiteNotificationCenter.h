#pragma once

#include <QDBusConnection>
#include <QString>

#include <optional>

class QObject;

// The suite's distributed notifications: the signal Notification(s name) on the object path
// /com/zorvantis/suite, interface com.zorvantis.suite, broadcast on the user's session bus. A
// notification carries nothing but its name; what it announces lies in the suite's files, which the
// receivers check themselves.
//
// Threads: post() and isNameOwned() may be called from any thread (Qt D-Bus connections are
// thread-safe). Subscribed slots run on the thread of their receiver, which needs a Qt event loop.
class ZorvSuiteNotificationCenter {
public:
    static constexpr auto objectPath = "/com/zorvantis/suite";
    static constexpr auto interfaceName = "com.zorvantis.suite";
    static constexpr auto signalName = "Notification";

    // The user's session bus, connected on first use (the process must have a QCoreApplication by then).
    ZorvSuiteNotificationCenter() = default;
    explicit ZorvSuiteNotificationCenter(QDBusConnection bus) : m_bus(std::move(bus)) {}

    QDBusConnection connection() const;

    // Broadcasts the notification and returns once the bus has taken it, so that it is on its way to
    // every listener even when the process exits right after. False without a bus.
    bool post(const QString& name) const;

    // Calls `slot` (a Q_SLOT taking const QString&: the name) of `receiver` for every notification
    // named `name`. The bus filters by name; the receiver sees no other notification.
    bool subscribe(const QString& name, QObject* receiver, const char* slot) const;
    void unsubscribe(const QString& name, QObject* receiver, const char* slot) const;

    // Whether some connection owns the bus name: how the suite tells that an application runs.
    bool isNameOwned(const QString& busName) const;

private:
    std::optional<QDBusConnection> m_bus;
};
