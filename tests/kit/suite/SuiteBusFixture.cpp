/*
 * Provides the surroundings for tests that talk over a private D-Bus session bus. SetUp makes sure
 * an application object exists and points the session address at the private bus, and TearDown
 * closes the named connections and puts the old address back. The bus helpers take a connection
 * name, so one test can play several processes. Signals arrive through the event loop, which the
 * two waiting functions at the end run.
 */
#include "SuiteBusFixture.h"

#include "kit/suite/ZorvSuiteFiles.h"
#include "kit/suite/ZorvSuiteNotificationCenter.h"

#include <QCoreApplication>
#include <QDBusError>
#include <QElapsedTimer>

namespace {

constexpr int eventWaitLimitMs = 10'000;
// Upper bound for one round of event handling, after which the waiting functions look at their
// condition or the clock again.
constexpr int eventSliceMs = 20;
const char* const busAddressVariable = "DBUS_SESSION_BUS_ADDRESS";

// QCoreApplication keeps referring to argc and argv for as long as it lives, so they are static.
// An application that already exists is used as it is.
QCoreApplication& application()
{
    static int argc = 1;
    static char name[] = "suite_tests";
    static char* argv[] = {name, nullptr};
    if (!QCoreApplication::instance())
        new QCoreApplication(argc, argv); // lives for the rest of the test program
    return *QCoreApplication::instance();
}

} // namespace

// The empty first argument accepts signals from any sender. The slot is found by its text
// signature, so record must remain a slot taking a QString.
NotificationRecorder::NotificationRecorder(QDBusConnection bus)
{
    // No name filter: every suite notification.
    bus.connect(QString(), QString::fromLatin1(ZorvSuiteNotificationCenter::objectPath),
                QString::fromLatin1(ZorvSuiteNotificationCenter::interfaceName),
                QString::fromLatin1(ZorvSuiteNotificationCenter::signalName), this, SLOT(record(QString)));
}

void SuiteBusTest::SetUp()
{
    application();
    ASSERT_TRUE(m_bus.isRunning()) << "dbus-daemon could not be started";
    // An unset variable is kept apart from an empty one, so that TearDown can unset it again
    // instead of leaving it empty.
    if (qEnvironmentVariableIsSet(busAddressVariable))
        m_savedAddress = qgetenv(busAddressVariable);
    qputenv(busAddressVariable, m_bus.address().toUtf8());
}

void SuiteBusTest::TearDown()
{
    // Qt keeps connections by name for the whole process. Without this, the next test would get
    // the old connection back under the same name, still tied to this test's bus.
    for (const QString& name : m_connectionNames)
        QDBusConnection::disconnectFromBus(name);
    if (m_savedAddress)
        qputenv(busAddressVariable, *m_savedAddress);
    else
        qunsetenv(busAddressVariable);
}

// Asking again for a name returns the same connection, so the name is listed once for TearDown.
QDBusConnection SuiteBusTest::connection(const QString& name)
{
    if (!m_connectionNames.contains(name))
        m_connectionNames.append(name);
    QDBusConnection bus = QDBusConnection::connectToBus(m_bus.address(), name);
    EXPECT_TRUE(bus.isConnected()) << bus.lastError().message().toStdString();
    return bus;
}

QString SuiteBusTest::baseDirectory()
{
    return ZorvSuiteFiles::defaultBaseDirectory();
}

ZorvSuiteCommandBus SuiteBusTest::commandBus(const QString& connectionName)
{
    return ZorvSuiteCommandBus(baseDirectory(), ZorvSuiteNotificationCenter(connection(connectionName)));
}

ZorvSuiteTelemetryBus SuiteBusTest::telemetryBus(const QString& connectionName)
{
    return ZorvSuiteTelemetryBus(baseDirectory(), ZorvSuiteNotificationCenter(connection(connectionName)));
}

// A negative age gives a time in the future: -30 is dated thirty seconds from now. Fractions of a
// second are cut off.
ZorvSuiteCommandEnvelope SuiteBusTest::commandAged(double ageSeconds, ZorvSuiteCommandKind kind, std::optional<QString> payload)
{
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    return ZorvSuiteCommandEnvelope{
        .id = QUuid::createUuid(),
        .timestamp = QDateTime::fromSecsSinceEpoch(now - static_cast<qint64>(ageSeconds), Qt::UTC),
        .sourceApp = ZorvSuiteApp::zorvMusic,
        .targetApp = ZorvSuiteApp::zorvMusic,
        .kind = kind,
        .payload = std::move(payload),
    };
}

// The condition is checked before the first round and once more at the end, so it is called
// repeatedly and should have no side effects.
bool processEventsUntil(const std::function<bool()>& done)
{
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < eventWaitLimitMs)
        application().processEvents(QEventLoop::AllEvents, eventSliceMs);
    return done();
}

void processEventsFor(int milliseconds)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < milliseconds)
        application().processEvents(QEventLoop::AllEvents, eventSliceMs);
}
