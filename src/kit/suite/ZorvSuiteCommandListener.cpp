/*
 * Hands an application's pending commands to a handler. A bus notification and a single start-up
 * timer both lead to the same step, which asks the command bus for the pending envelope, since the
 * notification itself carries only a name. The constructor records which registrations succeeded,
 * and the destructor undoes just those.
 */
#include "kit/suite/ZorvSuiteCommandListener.h"

#include <QDBusConnection>

ZorvSuiteCommandListener::ZorvSuiteCommandListener(ZorvSuiteCommandBus bus, ZorvSuiteApp app,
                                                   ZorvSuiteCommandBus::Handler handler)
    : m_bus(std::move(bus))
    , m_app(app)
    , m_handler(std::move(handler))
{
    const ZorvSuiteNotificationCenter& notifications = m_bus.notifications();
    m_subscribed = notifications.subscribe(ZorvSuiteCommandBus::notificationName(m_app), this,
                                           SLOT(onNotification(QString)));
    QDBusConnection connection = notifications.connection();
    // Registration fails when another connection holds the name. The listener still works then;
    // the flag keeps the destructor from releasing a name it did not take.
    m_ownsBusName = connection.isConnected() && connection.registerService(m_app.busName());

    // A precise timer: a coarse one may fire up to 5 % early.
    m_startUpCheck.setSingleShot(true);
    m_startUpCheck.setTimerType(Qt::PreciseTimer);
    connect(&m_startUpCheck, &QTimer::timeout, this, &ZorvSuiteCommandListener::consumeAndHandle);
    // Checks once for a command that was left before the subscription existed and whose
    // notification therefore went unheard.
    m_startUpCheck.start(ZorvSuiteCommandBus::startUpCheckDelay);
}

ZorvSuiteCommandListener::~ZorvSuiteCommandListener()
{
    const ZorvSuiteNotificationCenter& notifications = m_bus.notifications();
    if (m_subscribed)
        notifications.unsubscribe(ZorvSuiteCommandBus::notificationName(m_app), this, SLOT(onNotification(QString)));
    if (m_ownsBusName)
        notifications.connection().unregisterService(m_app.busName());
}

void ZorvSuiteCommandListener::onNotification(const QString& name)
{
    if (name == ZorvSuiteCommandBus::notificationName(m_app))
        consumeAndHandle();
}

void ZorvSuiteCommandListener::consumeAndHandle()
{
    // Age is measured against the current UTC time at each trigger. With no envelope returned, the
    // handler is not called.
    const std::optional<ZorvSuiteCommandEnvelope> envelope = m_bus.consumePendingCommand(
        m_app, QDateTime::currentDateTimeUtc(), ZorvSuiteCommandBus::listenerMaxAgeSeconds);
    if (!envelope)
        return;
    // The handler may destroy this listener, its own copy included: it runs from a copy, and nothing of
    // the listener is touched afterwards.
    const ZorvSuiteCommandBus::Handler handler = m_handler;
    handler(*envelope);
}
