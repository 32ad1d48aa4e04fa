/*
 * Follows a suite command from the file a sender writes to the handler of a listening player. A
 * command lies in one file per target application, and a notification or the listener's start-up
 * check makes the player take it. The tests cover the file alone through enqueue, peek and
 * consume, then files that must be refused, then delivery through a running listener. They share a
 * temporary home and a private bus, on which the connections "player" and "sender" stand for two
 * processes.
 */
#include "SuiteBusFixture.h"

#include "kit/suite/ZorvSuiteCommandListener.h"
#include "kit/suite/ZorvSuiteFiles.h"
#include "support/ExternalTool.h"
#include "support/FileFixtures.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// Another user's id, for files planted by someone else (chown works as root).
constexpr uid_t otherUser = 65534;

// lstat looks at the entry itself, so a symbolic link counts as present even when its target is
// gone, and a FIFO is seen without being opened.
bool entryExists(const QString& path)
{
    struct stat status {};
    return ::lstat(QFile::encodeName(path).constData(), &status) == 0;
}

// A file that cannot be opened reads as empty, so callers compare with content that is not empty.
QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Each helper builds a new command bus on the same connection, so nothing is remembered in a bus
// object between calls. What lasts is the file in the commands folder and the list of handled
// commands.
class ZorvSuiteCommandBusTest : public SuiteBusTest {
protected:
    ZorvSuiteCommandBus bus() { return commandBus(QStringLiteral("player")); }
    QString pendingPath() { return bus().pendingCommandPath(ZorvSuiteApp::zorvMusic); }
    // Takes the command with the listener's own age limit and the present time, and removes the
    // file whether or not the command is accepted.
    std::optional<ZorvSuiteCommandEnvelope> consume()
    {
        return bus().consumePendingCommand(ZorvSuiteApp::zorvMusic, QDateTime::currentDateTimeUtc(),
                                           ZorvSuiteCommandBus::listenerMaxAgeSeconds);
    }
    std::optional<ZorvSuiteCommandEnvelope> peek()
    {
        return bus().peekPendingCommand(ZorvSuiteApp::zorvMusic, QDateTime::currentDateTimeUtc(),
                                        ZorvSuiteCommandBus::listenerMaxAgeSeconds);
    }
    // Listens as the running player would, on its own connection, recording what it is handed.
    std::unique_ptr<ZorvSuiteCommandListener> listen()
    {
        // The caller owns the listener, and dropping it stops the listening. The handler writes to
        // this fixture, so the listener must not outlive it. The tests hold it in a local
        // variable.
        return bus().startListening(ZorvSuiteApp::zorvMusic,
                                    [this](const ZorvSuiteCommandEnvelope& envelope) { handled.push_back(envelope); });
    }
    // Everything in the commands folder, hidden entries included.
    QStringList folderEntries() { return QDir(bus().commandsDirectory()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot); }

    std::vector<ZorvSuiteCommandEnvelope> handled;
};

TEST_F(ZorvSuiteCommandBusTest, enqueueWritesTheTargetsFileWhichAConsumerTakesOnce)
{
    const ZorvSuiteCommandEnvelope command = commandAged(0);
    ASSERT_TRUE(bus().enqueue(command));
    EXPECT_EQ(pendingPath(), baseDirectory() + QStringLiteral("/Commands/zorvmusic-cmd.json"));
    EXPECT_EQ(readAll(pendingPath()), command.toJson());

    EXPECT_EQ(peek(), command);
    EXPECT_TRUE(entryExists(pendingPath())) << "peeking leaves the file";
    EXPECT_EQ(consume(), command);
    EXPECT_EQ(consume(), std::nullopt);
    // The listing includes hidden entries, so a temporary file left over from writing or taking
    // the command would show here.
    EXPECT_EQ(folderEntries(), QStringList()) << "nothing of the command is left behind";
}

TEST_F(ZorvSuiteCommandBusTest, aNewerCommandReplacesOneNotYetTaken)
{
    // Both commands go to the same target and so to the same file. They differ in kind and
    // payload, which lets the check below tell which one survived.
    ASSERT_TRUE(bus().enqueue(commandAged(1, ZorvSuiteCommandKind::musicNextTrack)));
    const ZorvSuiteCommandEnvelope second = commandAged(0, ZorvSuiteCommandKind::musicSetVolume, QStringLiteral("0.2"));
    ASSERT_TRUE(bus().enqueue(second));
    EXPECT_EQ(consume(), second);
    EXPECT_EQ(consume(), std::nullopt);
}

TEST_F(ZorvSuiteCommandBusTest, commandsOlderOrNewerThanTheLimitAreDiscarded)
{
    // The limit of 25 seconds applies in both directions and includes its end: 25 is taken, 30 and
    // -30 are not. A negative age is a command from a sender whose clock runs ahead.
    const struct {
        double ageSeconds;
        bool taken;
    } cases[] = {{20, true}, {-20, true}, {25, true}, {30, false}, {-30, false}, {3600, false}};
    for (const auto& c : cases) {
        // The moment of judging is derived from this timestamp, so the age is exact. At 25 the
        // difference stays 25 even if the clock moves on between writing and reading.
        const ZorvSuiteCommandEnvelope command = commandAged(c.ageSeconds);
        ASSERT_TRUE(bus().enqueue(command));
        // Peek and consume judge the age against the same moment.
        const QDateTime now = command.timestamp.addSecs(static_cast<qint64>(c.ageSeconds));
        EXPECT_EQ(bus().peekPendingCommand(ZorvSuiteApp::zorvMusic, now, 25).has_value(), c.taken) << c.ageSeconds;
        EXPECT_EQ(bus().consumePendingCommand(ZorvSuiteApp::zorvMusic, now, 25).has_value(), c.taken) << c.ageSeconds;
        EXPECT_FALSE(entryExists(pendingPath())) << "a discarded command is deleted too: " << c.ageSeconds;
    }
}

// Files a sender of ours never writes: each is removed unread (a symbolic link as a link, its target
// untouched) and hands over nothing, while peeking leaves them in place.
TEST_F(ZorvSuiteCommandBusTest, untrustedFilesAreDeletedAndIgnored)
{
    // The link's target is a valid, fresh command. If the link were followed, the command would be
    // handed over and the test would fail.
    const QString outside = writeFixtureFile(m_home.filePath(QStringLiteral("victim.json")), commandAged(0).toJson());
    const QByteArray outsideBytes = readAll(outside);
    // The payload's 70,000 characters alone exceed 64 KiB, which is 65,536 bytes. Apart from its
    // size the command is valid.
    QByteArray oversized = commandAged(0, ZorvSuiteCommandKind::musicSetVolume, QString(70'000, u'1')).toJson();

    const struct {
        const char* name;
        std::function<void(const QString&)> plant;
    } cases[] = {
        {"broken JSON", [](const QString& path) { writeFixtureFile(path, "{\"id\": \"6F9619FF"); }},
        {"not JSON at all", [](const QString& path) { writeFixtureFile(path, "\x89PNG\r\n"); }},
        {"another application", [](const QString& path) {
             // Everything but the target is valid. The replacement relies on toJson writing no
             // space after the colon; otherwise it would change nothing and an acceptable command
             // would be planted.
             QByteArray json = commandAged(0).toJson();
             writeFixtureFile(path, json.replace("\"targetApp\":\"ZorvMusic\"", "\"targetApp\":\"ZorvNotes\""));
         }},
        {"over 64 KiB", [&oversized](const QString& path) { writeFixtureFile(path, oversized); }},
        {"stale", [](const QString& path) { writeFixtureFile(path, commandAged(30).toJson()); }},
        {"symbolic link", [&outside](const QString& path) {
             // symlink does not create missing folders, so the commands folder has to be there
             // first.
             QDir().mkpath(QFileInfo(path).path());
             ASSERT_EQ(::symlink(QFile::encodeName(outside).constData(), QFile::encodeName(path).constData()), 0);
         }},
        {"FIFO", [](const QString& path) {
             // Opening a FIFO for reading normally waits for a writer, and none ever comes here,
             // so an ordinary open would hang instead of failing.
             QDir().mkpath(QFileInfo(path).path());
             ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.plant(pendingPath());
        EXPECT_EQ(peek(), std::nullopt);
        // Besides showing that peeking removes nothing, this confirms that the entry was really
        // planted.
        EXPECT_TRUE(entryExists(pendingPath()));
        EXPECT_EQ(consume(), std::nullopt);
        // An empty folder is also what the next case needs, since it plants its own entry at the
        // same path.
        EXPECT_EQ(folderEntries(), QStringList());
    }
    EXPECT_EQ(readAll(outside), outsideBytes) << "the link's target is neither read into a command nor removed";
}

TEST_F(ZorvSuiteCommandBusTest, aFileOwnedByAnotherUserIsDeletedAndIgnored)
{
    if (::getuid() != 0)
        GTEST_SKIP() << "giving a file to another user needs root";
    // The command is valid and fresh when written, so after the change of owner nothing but the
    // owner can be the reason for refusing it.
    ASSERT_TRUE(bus().enqueue(commandAged(0)));
    ASSERT_EQ(::chown(QFile::encodeName(pendingPath()).constData(), otherUser, otherUser), 0);
    EXPECT_EQ(peek(), std::nullopt);
    EXPECT_EQ(consume(), std::nullopt);
    EXPECT_EQ(folderEntries(), QStringList());
}

TEST_F(ZorvSuiteCommandBusTest, writingReplacesASymbolicLinkInsteadOfWritingThroughIt)
{
    const QString victim = writeFixtureFile(m_home.filePath(QStringLiteral("notes.txt")), "keep me");
    // Nothing has been enqueued yet in this test, so the folder must be made before a link can be
    // placed in it.
    QDir().mkpath(bus().commandsDirectory());
    ASSERT_EQ(::symlink(QFile::encodeName(victim).constData(), QFile::encodeName(pendingPath()).constData()), 0);
    const ZorvSuiteCommandEnvelope command = commandAged(0);
    ASSERT_TRUE(bus().enqueue(command));
    EXPECT_EQ(readAll(victim), QByteArray("keep me"));
    // isFile follows links and would be true for a link to a file as well, so the second condition
    // is what proves that the link was replaced.
    EXPECT_TRUE(QFileInfo(pendingPath()).isFile() && !QFileInfo(pendingPath()).isSymLink());
    EXPECT_EQ(consume(), command);
}

TEST_F(ZorvSuiteCommandBusTest, startUpCheckRunsACommandLeftBeforeListening)
{
    // The command goes on ageing while the start-up check waits, so 20 seconds leaves some room
    // below the limit and 30 is already past it.
    const struct {
        double ageSeconds;
        bool runs;
    } cases[] = {{20, true}, {30, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ageSeconds);
        // All cases run in one fixture, so commands handled in the previous round must be
        // forgotten.
        handled.clear();
        const ZorvSuiteCommandEnvelope command = commandAged(c.ageSeconds);
        ASSERT_TRUE(bus().enqueue(command));

        // Started before listening begins, so the measured time cannot come out shorter than the
        // listener's own wait.
        QElapsedTimer sinceListening;
        sinceListening.start();
        const auto listener = listen();
        QCoreApplication::processEvents();
        EXPECT_TRUE(handled.empty()) << "the check waits before it looks";
        // The file disappears in both cases, because a command that is too old is deleted without
        // calling the handler. What was handled tells the cases apart afterwards.
        ASSERT_TRUE(processEventsUntil([this] { return !entryExists(pendingPath()); }));
        EXPECT_GE(sinceListening.elapsed(), ZorvSuiteCommandBus::startUpCheckDelay.count());
        EXPECT_EQ(handled, c.runs ? std::vector{command} : std::vector<ZorvSuiteCommandEnvelope>{});
    }
}

TEST_F(ZorvSuiteCommandBusTest, aNotificationFromDbusSendDeliversTheCommandOnce)
{
    const auto listener = listen();
    ASSERT_TRUE(listener->isSubscribed());
    // Twice the delay makes sure the start-up check is over, so the delivery below can be due to
    // nothing but the notification.
    processEventsFor(2 * ZorvSuiteCommandBus::startUpCheckDelay.count()); // the start-up check found nothing

    const ZorvSuiteCommandEnvelope command = commandAged(0, ZorvSuiteCommandKind::musicSetVolume, QStringLiteral("0.35"));
    ASSERT_TRUE(bus().enqueue(command));
    // Path, interface and name are written out instead of taken from the code's constants, so a
    // change to what outside programs must send would fail here. The option --session finds the
    // private bus through the address set in SetUp.
    const QStringList signal = {QStringLiteral("--session"), QStringLiteral("--type=signal"), QStringLiteral("/com/zorvantis/suite"),
                                QStringLiteral("com.zorvantis.suite.Notification"),
                                QStringLiteral("string:com.zorvantis.suite.command.zorvmusic")};
    const ExternalToolRun sent = runExternalTool(QStringLiteral("dbus-send"), signal);
    ASSERT_EQ(sent.exitCode, 0) << sent.err.toStdString();
    ASSERT_TRUE(processEventsUntil([this] { return !handled.empty(); }));
    EXPECT_EQ(handled, std::vector{command});
    EXPECT_FALSE(entryExists(pendingPath()));

    // The same notification again finds nothing: each command runs at most once.
    ASSERT_EQ(runExternalTool(QStringLiteral("dbus-send"), signal).exitCode, 0);
    // There is no event to wait for when nothing should happen, so the test gives a second
    // delivery a fixed time to turn up.
    processEventsFor(ZorvSuiteCommandBus::startUpCheckDelay.count());
    EXPECT_EQ(handled.size(), 1U);
}

TEST_F(ZorvSuiteCommandBusTest, notificationsForOtherApplicationsLeaveTheCommandAlone)
{
    const auto listener = listen();
    processEventsFor(2 * ZorvSuiteCommandBus::startUpCheckDelay.count());
    // Heard on the player's own connection: once it has arrived there, the listener has had its chance.
    NotificationRecorder recorder(connection(QStringLiteral("player")));
    // Enqueuing writes the file without notifying anyone, so the command stays until a
    // notification for the player arrives.
    ASSERT_TRUE(bus().enqueue(commandAged(0)));

    const ZorvSuiteNotificationCenter sender(connection(QStringLiteral("sender")));
    ASSERT_TRUE(sender.post(QStringLiteral("com.zorvantis.suite.command.zorvnotes")));
    ASSERT_TRUE(processEventsUntil([&recorder] { return !recorder.names.isEmpty(); }));
    // One more round handles what may still be queued behind the notification just recorded.
    QCoreApplication::processEvents();
    EXPECT_TRUE(handled.empty());
    EXPECT_TRUE(entryExists(pendingPath()));
}

TEST_F(ZorvSuiteCommandBusTest, sendHandsTheCommandToTheRunningPlayerOnly)
{
    const ZorvSuiteCommandBus sender = commandBus(QStringLiteral("sender"));
    // The calls differ in the process id alone, so each refusal below comes from the id or from
    // the player not running.
    const auto sendVolume = [&sender](std::optional<qint32> targetPID) {
        return sender.send(ZorvSuiteCommandKind::musicSetVolume, ZorvSuiteApp::zorvMusic, ZorvSuiteApp::zorvMusic, targetPID,
                           QStringLiteral("ZorvMusic"), QStringLiteral("0.4"));
    };

    EXPECT_FALSE(sender.isRunning(ZorvSuiteApp::zorvMusic));
    EXPECT_FALSE(sendVolume(std::nullopt));
    EXPECT_FALSE(entryExists(pendingPath())) << "nothing is written for a player that does not run";

    auto listener = listen();
    // Owning the bus name is what makes the player count as running for the sender, which sits on
    // another connection.
    ASSERT_TRUE(listener->ownsBusName());
    EXPECT_TRUE(sender.isRunning(ZorvSuiteApp::zorvMusic));
    // Process 1 is the system's first process, and zero and negative numbers name no single
    // process, so send refuses them even while the player runs.
    for (const qint32 impossiblePID : {1, 0, -5})
        EXPECT_FALSE(sendVolume(impossiblePID)) << impossiblePID;
    EXPECT_FALSE(entryExists(pendingPath()));

    // Timestamps are compared in whole seconds, so the start is taken in seconds too. With
    // milliseconds, a command sent within the same second could seem older than the start.
    const qint64 before = QDateTime::currentSecsSinceEpoch();
    // The listener runs inside the test program, so the player's process id is the test's own.
    ASSERT_TRUE(sendVolume(::getpid()));
    ASSERT_TRUE(processEventsUntil([this] { return !handled.empty(); }));
    ASSERT_EQ(handled.size(), 1U);
    const ZorvSuiteCommandEnvelope& received = handled.front();
    EXPECT_EQ(received.kind, ZorvSuiteCommandKind::musicSetVolume);
    EXPECT_EQ(received.payload, QStringLiteral("0.4"));
    EXPECT_EQ(received.targetPID, ::getpid());
    EXPECT_EQ(received.targetName, QStringLiteral("ZorvMusic"));
    EXPECT_FALSE(received.id.isNull());
    EXPECT_GE(received.timestamp.toSecsSinceEpoch(), before);
    EXPECT_LE(received.timestamp.toSecsSinceEpoch(), QDateTime::currentSecsSinceEpoch());

    // Stopping releases the name: the player no longer counts as running.
    listener.reset();
    EXPECT_FALSE(sender.isRunning(ZorvSuiteApp::zorvMusic));
    EXPECT_FALSE(sendVolume(std::nullopt));
}

TEST_F(ZorvSuiteCommandBusTest, aStoppedListenerTakesNothing)
{
    // The listener stops before its start-up check is due, so the pending check has to be dropped
    // along with the subscription.
    listen().reset();
    const ZorvSuiteCommandEnvelope command = commandAged(0);
    ASSERT_TRUE(bus().enqueue(command));
    ASSERT_TRUE(ZorvSuiteNotificationCenter(connection(QStringLiteral("sender"))).post(ZorvSuiteCommandBus::notificationName(ZorvSuiteApp::zorvMusic)));
    // Long enough for both ways of delivery, the start-up check and the notification just posted.
    processEventsFor(2 * ZorvSuiteCommandBus::startUpCheckDelay.count());
    EXPECT_TRUE(handled.empty());
    EXPECT_EQ(peek(), command);
}

TEST_F(ZorvSuiteCommandBusTest, aHandlerMayStopItsOwnListener)
{
    std::unique_ptr<ZorvSuiteCommandListener> listener;
    int calls = 0;
    // The handler runs from the event loop, not from within startListening, so the variable is
    // already assigned when the handler resets it.
    listener = bus().startListening(ZorvSuiteApp::zorvMusic, [&](const ZorvSuiteCommandEnvelope&) {
        ++calls;
        // This destroys the listener while it is still calling the handler, so the listener must
        // not touch its own members once the handler returns.
        listener.reset();
    });
    // No notification is posted, so it is the start-up check that finds this command.
    ASSERT_TRUE(bus().enqueue(commandAged(0)));
    ASSERT_TRUE(processEventsUntil([&listener] { return !listener; }));
    EXPECT_EQ(calls, 1);
}

} // namespace
