/*
 * Sends and receives named notifications as D-Bus signals, over the connection given at
 * construction or else the session bus. Posting waits for the bus daemon to catch up, while
 * subscribing and unsubscribing install and remove a match on the signal's first argument. No
 * subscription is recorded here, so the caller has to repeat the same name, receiver and slot to
 * end one.
 */
#include "kit/suite/ZorvSuiteNotificationCenter.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>

namespace {

const QString busDaemon = QStringLiteral("org.freedesktop.DBus");
const QString busDaemonPath = QStringLiteral("/org/freedesktop/DBus");
const QString signalSignature = QStringLiteral("s");

} // namespace

QDBusConnection ZorvSuiteNotificationCenter::connection() const
{
    return m_bus.value_or(QDBusConnection::sessionBus());
}

bool ZorvSuiteNotificationCenter::post(const QString& name) const
{
    QDBusConnection bus = connection();
    if (!bus.isConnected())
        return false;
    QDBusMessage notification = QDBusMessage::createSignal(QString::fromLatin1(objectPath), QString::fromLatin1(interfaceName),
                                                           QString::fromLatin1(signalName));
    // The name is the signal's only argument, which matches the signature "s" that subscribers ask
    // for.
    notification << name;
    if (!bus.send(notification))
        return false;
    // The bus daemon handles one connection's messages in order: once it answers a call sent after the
    // signal, the signal has been routed to every subscriber.
    const QDBusMessage roundTrip = QDBusMessage::createMethodCall(busDaemon, busDaemonPath, busDaemon, QStringLiteral("GetId"));
    // Blocks the calling thread without running its event loop. An error or a timeout gives false
    // although the signal was already handed over, so false does not prove that no listener got
    // it.
    return bus.call(roundTrip, QDBus::Block).type() == QDBusMessage::ReplyMessage;
}

bool ZorvSuiteNotificationCenter::subscribe(const QString& name, QObject* receiver, const char* slot) const
{
    // The empty service name accepts the signal from any sender. The list holding the name becomes
    // the match on the first argument.
    return connection().connect(QString(), QString::fromLatin1(objectPath), QString::fromLatin1(interfaceName),
                                QString::fromLatin1(signalName), QStringList{name}, signalSignature, receiver, slot);
}

void ZorvSuiteNotificationCenter::unsubscribe(const QString& name, QObject* receiver, const char* slot) const
{
    // Every argument must equal the one used to connect, or the subscription stays in place.
    connection().disconnect(QString(), QString::fromLatin1(objectPath), QString::fromLatin1(interfaceName),
                            QString::fromLatin1(signalName), QStringList{name}, signalSignature, receiver, slot);
}

bool ZorvSuiteNotificationCenter::isNameOwned(const QString& busName) const
{
    const QDBusConnection bus = connection();
    // Without a connection there is no daemon to ask, and every name counts as not owned.
    const QDBusConnectionInterface* daemon = bus.isConnected() ? bus.interface() : nullptr;
    return daemon && daemon->isServiceRegistered(busName).value();
}
