#pragma once

#include "kit/suite/ZorvSuiteCommandBus.h"
#include "kit/suite/ZorvSuiteTelemetryBus.h"
#include "support/PrivateSessionBus.h"
#include "support/TemporaryHome.h"

#include <QDBusConnection>
#include <QObject>
#include <QStringList>

#include <gtest/gtest.h>

#include <functional>
#include <optional>

// Every suite notification seen on one connection, by name, in order of arrival.
class NotificationRecorder : public QObject {
    Q_OBJECT

public:
    explicit NotificationRecorder(QDBusConnection bus);

    QStringList names;

public Q_SLOTS:
    void record(const QString& name) { names.append(name); }
};

// A temporary home and a private session bus, which DBUS_SESSION_BUS_ADDRESS points at for the
// programs the test starts (dbus-send, zorvmusic-cli); the test itself reaches it through named
// connections, one per simulated process.
class SuiteBusTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // A connection of its own to the private bus, as another process would have.
    QDBusConnection connection(const QString& name);
    // The suite folder under the temporary home.
    static QString baseDirectory();
    ZorvSuiteCommandBus commandBus(const QString& connectionName);
    ZorvSuiteTelemetryBus telemetryBus(const QString& connectionName);

    // A command for the player dated `ageSeconds` before now (whole seconds).
    static ZorvSuiteCommandEnvelope commandAged(double ageSeconds, ZorvSuiteCommandKind kind = ZorvSuiteCommandKind::musicNextTrack,
                                                std::optional<QString> payload = {});

    TemporaryHome m_home;
    PrivateSessionBus m_bus;

private:
    QStringList m_connectionNames;
    std::optional<QByteArray> m_savedAddress;
};

// Runs the event loop until `done` or ten seconds.
bool processEventsUntil(const std::function<bool()>& done);
// Runs the event loop for a while, for what may still arrive.
void processEventsFor(int milliseconds);
