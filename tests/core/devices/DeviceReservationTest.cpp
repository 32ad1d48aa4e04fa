/*
 * Exercises the D-Bus reservation of a sound card on a private session bus, where owning a
 * well-known name stands for holding the card. A Python script plays a rival program that gives
 * the card up or refuses, and a second connection asks our side to let go. Both sides depend on
 * this thread's event loop, so waits process events instead of blocking. The last tests cover the
 * keeper, which times the release around playback, and the reading of card numbers from PCM names.
 */
#include "core/devices/DeviceReservation.h"
#include "core/devices/DeviceReservationKeeper.h"
#include "support/PrivateSessionBus.h"

#include <QCoreApplication>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QElapsedTimer>
#include <QProcess>

#include <gtest/gtest.h>

#include <memory>

namespace {

const QString holderScript = QStringLiteral(ZORV_DEVICES_FIXTURES "/reserve-device-holder.py");
const QString service = QStringLiteral("org.freedesktop.ReserveDevice1.Audio1");

// The condition is tried once more at the time limit, so success in the last slice still counts.
// With a condition that is always false it serves as a pause during which timers and D-Bus calls
// go on working.
bool processEventsUntil(const std::function<bool()>& done, int timeoutMs = 10'000)
{
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > timeoutMs)
            return done();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}

// Another program holding Audio1 (the fake sound server of reserve-device-holder.py); stopped by its id.
class FakeHolder {
public:
    FakeHolder(const QString& busAddress, const char* answer)
    {
        // Only the child's environment is changed, so the script joins the private bus while this
        // process keeps its own settings.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), busAddress);
        m_process.setProcessEnvironment(environment);
        // Debian's python3, which has the D-Bus bindings.
        m_process.start(QStringLiteral("/usr/bin/python3"), {holderScript, QStringLiteral("Audio1"), QString::fromLatin1(answer)});
        EXPECT_TRUE(m_process.waitForStarted());
        // The test must not go on before the script says it is ready, or it could try to reserve
        // the card ahead of the holder.
        EXPECT_TRUE(waitForLine("ready")) << m_process.readAllStandardError().toStdString();
    }
    // Asks politely first and kills after five seconds. The last wait makes sure the process has
    // ended before its QProcess is destroyed.
    ~FakeHolder()
    {
        m_process.terminate();
        if (!m_process.waitForFinished(5000))
            m_process.kill();
        m_process.waitForFinished();
    }

    // Whether the holder printed `line`, waiting up to a few seconds for it.
    bool waitForLine(const QByteArray& line)
    {
        // Output is gathered over all calls, because one read may bring several lines: "lost" can
        // arrive together with the "asked" line an earlier call was waiting for, and is still
        // found later.
        return processEventsUntil([&] {
            m_output += m_process.readAllStandardOutput();
            return m_output.split('\n').contains(line);
        }, 5000);
    }

private:
    QProcess m_process;
    QByteArray m_output;
};

class DeviceReservationTest : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        static int argc = 1;
        static char name[] = "device_reservation_tests";
        static char* argv[] = {name, nullptr};
        if (!QCoreApplication::instance())
            new QCoreApplication(argc, argv);
    }

    void SetUp() override { ASSERT_TRUE(m_bus.isRunning()); }
    void TearDown() override
    {
        // The reservation goes first, while the connection it was given is still open.
        m_reservation.reset();
        QDBusConnection::disconnectFromBus(connectionName());
    }

    // The fixture's address makes the name unique among live fixtures. Qt keeps connections by
    // name, so repeated calls to connection() share one link and ourName() stays the same
    // throughout a test.
    QString connectionName() const { return QStringLiteral("reservation%1").arg(reinterpret_cast<quintptr>(this)); }
    QDBusConnection connection() { return QDBusConnection::connectToBus(m_bus.address(), connectionName()); }
    // Created at first use, which lets a test start a FakeHolder before our side exists.
    DeviceReservation& reservation()
    {
        if (!m_reservation)
            m_reservation = std::make_unique<DeviceReservation>(connection(), QStringLiteral("Audio1"), QStringLiteral("hw:1,0"));
        return *m_reservation;
    }
    QString owner() { return connection().interface()->serviceOwner(service).value(); }
    QString ourName() { return connection().baseService(); }

    // Asks our reservation to let go as another program would, while our event loop answers.
    std::optional<bool> askToRelease(int priority)
    {
        // A connection of its own gives the request a different sender on the bus, as another
        // program would have.
        QDBusConnection other = QDBusConnection::connectToBus(m_bus.address(), QStringLiteral("other"));
        QDBusMessage call = QDBusMessage::createMethodCall(service, QStringLiteral("/org/freedesktop/ReserveDevice1/Audio1"),
                                                           QStringLiteral("org.freedesktop.ReserveDevice1"),
                                                           QStringLiteral("RequestRelease"));
        call << priority;
        // The call must not block: the reservation that answers lives in this same thread, and
        // only the event loop below lets it do so.
        QDBusPendingReply<bool> reply = other.asyncCall(call);
        processEventsUntil([&] { return reply.isFinished(); });
        QDBusConnection::disconnectFromBus(QStringLiteral("other"));
        // An error or a missing reply is kept apart from a refusal, so comparing the result with
        // false does not accept a call that failed.
        if (!reply.isValid())
            return std::nullopt;
        return reply.value();
    }

    PrivateSessionBus m_bus;
    std::unique_ptr<DeviceReservation> m_reservation;
};

} // namespace

TEST_F(DeviceReservationTest, aFreeDeviceIsReservedAndGivenBack)
{
    QString failure;
    ASSERT_TRUE(reservation().acquire(&failure)) << failure.toStdString();
    EXPECT_TRUE(reservation().isHeld());
    EXPECT_EQ(owner(), ourName());
    reservation().release();
    EXPECT_FALSE(reservation().isHeld());
    EXPECT_FALSE(connection().interface()->isServiceRegistered(service).value());
}

TEST_F(DeviceReservationTest, aHolderThatReleasesIsAskedWithOurPriorityAndLosesTheName)
{
    FakeHolder holder(m_bus.address(), "release");
    ASSERT_NE(owner(), ourName());
    QString failure;
    ASSERT_TRUE(reservation().acquire(&failure)) << failure.toStdString();
    EXPECT_TRUE(holder.waitForLine("asked " + QByteArray::number(DeviceReservation::defaultPriority)));
    EXPECT_TRUE(holder.waitForLine("lost"));
    EXPECT_EQ(owner(), ourName());
}

TEST_F(DeviceReservationTest, aHolderThatRefusesKeepsTheDeviceAndTheReasonIsClear)
{
    FakeHolder holder(m_bus.address(), "refuse");
    const QString holderName = owner();
    QString failure;
    EXPECT_FALSE(reservation().acquire(&failure));
    EXPECT_EQ(failure, QStringLiteral("The program holding the device Audio1 refused to release it."));
    EXPECT_TRUE(holder.waitForLine("asked " + QByteArray::number(DeviceReservation::defaultPriority)));
    EXPECT_FALSE(reservation().isHeld());
    EXPECT_EQ(owner(), holderName);
}

TEST_F(DeviceReservationTest, weLetGoOnlyToAHigherPriorityAndWhenTheHandlerAgrees)
{
    // Three conditions are tried in turn: an equal priority is refused, a higher one is refused
    // while no handler is set, and the same higher one succeeds once a handler returns true.
    ASSERT_TRUE(reservation().acquire());
    EXPECT_EQ(askToRelease(DeviceReservation::defaultPriority), false) << "an equal priority";
    EXPECT_EQ(askToRelease(100), false) << "no handler: playback is not cut off";
    bool asked = false;
    reservation().setReleaseHandler([&] {
        asked = true;
        return true;
    });
    EXPECT_EQ(askToRelease(100), true);
    EXPECT_TRUE(asked);
    EXPECT_FALSE(reservation().isHeld());
    EXPECT_FALSE(connection().interface()->isServiceRegistered(service).value());
}

// The keeper holds the card through a short stop, gives it back once stopped for its idle time, at
// once on pause when asked, and takes it again at the next start.
TEST_F(DeviceReservationTest, theKeeperGivesTheCardBackAfterAnIdleStopOrOnAPauseWhenAsked)
{
    using namespace std::chrono_literals;
    // The idle time is 300 ms, and the pauses below are chosen around it.
    DeviceReservationKeeper keeper(connection(), QStringLiteral("Audio1"), QStringLiteral("hw:1,0"), 300ms);
    int releases = 0;
    QObject::connect(&keeper, &DeviceReservationKeeper::released, [&] { ++releases; });
    QString failure;
    ASSERT_TRUE(keeper.playbackStarting(&failure)) << failure.toStdString();
    EXPECT_EQ(owner(), ourName());

    keeper.playbackStopped();
    // 100 ms is well inside the idle time, so the card is still held when playback starts again.
    processEventsUntil([] { return false; }, 100);
    ASSERT_TRUE(keeper.playbackStarting()) << "started again within the idle time";
    // By now at least 500 ms have passed since the stop, so an idle timer that had not been
    // cancelled would have fired.
    processEventsUntil([] { return false; }, 400);
    EXPECT_TRUE(keeper.isHeld()) << "a start cancels the idle release";
    EXPECT_EQ(releases, 0);

    keeper.playbackStopped();
    EXPECT_TRUE(processEventsUntil([&] { return !keeper.isHeld(); }, 2000));
    EXPECT_EQ(releases, 1);
    EXPECT_FALSE(connection().interface()->isServiceRegistered(service).value());

    ASSERT_TRUE(keeper.playbackStarting());
    keeper.playbackPaused(false);
    EXPECT_TRUE(keeper.isHeld()) << "a pause keeps it for the idle time unless asked";
    // The second pause asks for release at once and does not wait for the idle time the first one
    // began.
    keeper.playbackPaused(true);
    EXPECT_FALSE(keeper.isHeld());
    EXPECT_EQ(releases, 2);
    // With nothing held this does nothing: the count stays at 2, so `released` is emitted for real
    // releases only.
    keeper.releaseNow();
    EXPECT_EQ(releases, 2) << "nothing more to give back";
}

TEST(DeviceReservationNamesTest, findsTheCardOfAPcmName)
{
    // Only the card number is taken: device and subdevice are dropped, so "hw:3,0,1" gives 3. A
    // card given by a name the system does not have yields nothing, and text after a valid start
    // spoils the whole name: "hw:1,0;rm -rf" is not read as card 1.
    const struct {
        const char* pcm;
        std::optional<int> card;
    } cases[] = {
        {"hw:1,0", 1}, {"hw:0", 0}, {"plughw:2,0", 2}, {"hw:3,0,1", 3},
        {"default", std::nullopt}, {"zm_any", std::nullopt}, {"hw:CARD=NoSuchCard,DEV=0", std::nullopt},
        {"hw:1,0;rm -rf", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DeviceReservation::cardOfPcm(QString::fromLatin1(c.pcm)), c.card) << c.pcm;
    EXPECT_EQ(DeviceReservation::deviceNameForCard(1), QStringLiteral("Audio1"));
}
