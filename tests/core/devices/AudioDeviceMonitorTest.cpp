/*
 * Checks that changes on a sound server reach Qt code as signals of the device monitor. Signals
 * are recorded into vectors while the test itself runs the event loop, so nothing is noticed
 * unless a wait is processing events. One test alters the shared test server, one stops and
 * restarts a server of its own, and one starts with no server.
 */
#include "core/devices/AudioDeviceMonitor.h"
#include "support/EnvironmentOverride.h"
#include "support/PrivateSoundServer.h"
#include "support/SoundServerTest.h"
#include "support/SoundServerTools.h"

#include <QCoreApplication>
#include <QDeadlineTimer>

#include <gtest/gtest.h>

namespace {

// Call it before creating a monitor. QCoreApplication keeps references to argc and argv, hence the
// statics; the object is left alive for the rest of the process, so later tests reuse it.
void ensureCoreApplication()
{
    static int argc = 1;
    static char name[] = "devices_tests";
    static char* argv[] = {name, nullptr};
    if (!QCoreApplication::instance())
        new QCoreApplication(argc, argv);
}

// Every value a signal carried, in order.
template <typename Value>
struct Recorded {
    std::vector<Value> values;
    qsizetype count() const { return static_cast<qsizetype>(values.size()); }
};

// Runs the event loop until `record` holds more than `count` values.
template <typename Value>
bool waitForMore(const Recorded<Value>& record, qsizetype count, int timeoutMs = 5000)
{
    // `count` is the number of values already seen: 0 waits for the first, 1 for the second.
    QDeadlineTimer deadline(timeoutMs);
    while (record.count() <= count && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return record.count() > count;
}

// Adds sinks to the server and switches its default: only ever the tests' own server.
class AudioDeviceMonitorTest : public SoundServerTest {};

TEST_F(AudioDeviceMonitorTest, reportsSinksComingAndGoingAndTheDefaultChanging)
{
    ensureCoreApplication();
    AudioDeviceMonitor monitor;
    ASSERT_TRUE(monitor.isConnected());
    // Handles events left from connecting before the recorder is attached, so they are not counted
    // as changes.
    QCoreApplication::processEvents();
    Recorded<bool> changes;
    QObject::connect(&monitor, &AudioDeviceMonitor::devicesChanged, [&] { changes.values.push_back(true); });

    // pactl prints the index of the loaded module, which is needed to unload it below.
    const QString module = pactl({QStringLiteral("load-module"), QStringLiteral("module-null-sink"),
        QStringLiteral("sink_name=test_monitor_added"), QStringLiteral("norewinds=1")});
    ASSERT_TRUE(waitForMore(changes, 0)) << "adding a sink was not reported";
    // The several events of one addition arrive as one notice.
    QDeadlineTimer settle(300);
    // Runs the full 300 ms, since a second notice could come after the first.
    while (!settle.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_EQ(changes.count(), 1);

    {
        DefaultSinkSwitch switched(QStringLiteral("test_monitor_added"));
        ASSERT_TRUE(waitForMore(changes, 1)) << "a new default sink was not reported";
    }
    // Read here and not assumed to be 2, because switching the default may bring several notices.
    const qsizetype before = changes.count();
    pactl({QStringLiteral("unload-module"), module});
    EXPECT_TRUE(waitForMore(changes, before)) << "removing a sink was not reported";
}

TEST_F(AudioDeviceMonitorTest, followsTheServerGoingAwayAndComingBack)
{
    ensureCoreApplication();
    PrivateSoundServer server;
    ASSERT_TRUE(server.start());
    // The address is taken once, so the restarted server has to come back at the same one.
    EnvironmentOverride address("PULSE_SERVER", server.address());
    AudioDeviceMonitor monitor;
    ASSERT_TRUE(monitor.isConnected());
    Recorded<bool> availability;
    QObject::connect(&monitor, &AudioDeviceMonitor::serverAvailabilityChanged, [&](bool connected) { availability.values.push_back(connected); });

    ASSERT_TRUE(server.stop());
    ASSERT_TRUE(waitForMore(availability, 0));
    EXPECT_EQ(availability.values.back(), false);
    EXPECT_FALSE(monitor.isConnected());

    ASSERT_TRUE(server.start());
    // The loss was value one, so this waits for a second, allowing three reconnect intervals.
    ASSERT_TRUE(waitForMore(availability, 1, AudioDeviceMonitor::reconnectIntervalMs * 3));
    EXPECT_EQ(availability.values.back(), true);
    EXPECT_TRUE(monitor.isConnected());
}

TEST_F(AudioDeviceMonitorTest, startsWithoutAServerAndSaysSo)
{
    ensureCoreApplication();
    EnvironmentOverride address("PULSE_SERVER", "unix:/nonexistent/zorvmusic/native");
    AudioDeviceMonitor monitor;
    // No events are processed first: the answer has to be right as soon as the constructor
    // returns.
    EXPECT_FALSE(monitor.isConnected());
}

} // namespace
