#pragma once

#include "kit/suite/ZorvSuiteCommandBus.h"

#include <QObject>
#include <QTimer>

// Takes one application's commands from the suite command bus for as long as it lives; made by
// ZorvSuiteCommandBus::startListening, which describes what it does.
//
// Threads: lives on the thread that made it, which must run a Qt event loop; notifications, the
// start-up check and the handler all run there, one at a time. Destroy it on that thread.
class ZorvSuiteCommandListener : public QObject {
    Q_OBJECT

public:
    ZorvSuiteCommandListener(ZorvSuiteCommandBus bus, ZorvSuiteApp app, ZorvSuiteCommandBus::Handler handler);
    ~ZorvSuiteCommandListener() override;

    ZorvSuiteApp app() const { return m_app; }
    // Whether the notifications reach this listener (false without a session bus).
    bool isSubscribed() const { return m_subscribed; }
    // Whether this process took the application's bus name; another running copy may hold it.
    bool ownsBusName() const { return m_ownsBusName; }

private Q_SLOTS:
    void onNotification(const QString& name);

private:
    void consumeAndHandle();

    const ZorvSuiteCommandBus m_bus;
    const ZorvSuiteApp m_app;
    const ZorvSuiteCommandBus::Handler m_handler;
    QTimer m_startUpCheck;
    bool m_subscribed = false;
    bool m_ownsBusName = false;
};
