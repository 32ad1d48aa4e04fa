/*
 * Runs the now-playing service on a private session bus and looks at it as other programs would:
 * by reading its properties, collecting its signals and calling its methods. Service, follower and
 * callers have connections of their own but share one thread, so nothing is answered unless the
 * event loop runs. The tests therefore wait through processEventsUntil or make calls that keep the
 * loop going.
 */
#include "PlaybackFixtures.h"

#include "core/nowplaying/MprisNowPlayingService.h"
#include "kit/files/ZorvFilePath.h"
#include "support/PrivateSessionBus.h"

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusPendingCall>
#include <QDBusMessage>
#include <QDBusReply>

#include <gtest/gtest.h>

namespace {

const QString mprisObject = QStringLiteral("/org/mpris/MediaPlayer2");
const QString playerInterface = QStringLiteral("org.mpris.MediaPlayer2.Player");
const QString propertiesInterface = QStringLiteral("org.freedesktop.DBus.Properties");

// Collects the signals a follower of the player sees on the bus.
class Follower : public QObject {
    Q_OBJECT

public:
    // An empty service name accepts the signals from any sender, so the follower needs no
    // knowledge of the name the player registered.
    explicit Follower(QDBusConnection bus) : m_bus(std::move(bus))
    {
        // Connected by the text of the signature, so the slot's parameter types must match it; the
        // moc file included at the end supplies the slots.
        m_bus.connect(QString(), mprisObject, propertiesInterface, QStringLiteral("PropertiesChanged"), this,
            SLOT(onPropertiesChanged(QString, QVariantMap, QStringList)));
        m_bus.connect(QString(), mprisObject, playerInterface, QStringLiteral("Seeked"), this, SLOT(onSeeked(qlonglong)));
    }

    // One entry for each PropertiesChanged signal of the player interface, holding only the
    // properties that signal named.
    std::vector<QVariantMap> changes;
    std::vector<qlonglong> seeks;

public Q_SLOTS:
    void onPropertiesChanged(const QString& interface, const QVariantMap& changed, const QStringList&)
    {
        // The signal is shared by all interfaces of the object and names the one concerned in its
        // first argument.
        if (interface == playerInterface)
            changes.push_back(changed);
    }
    void onSeeked(qlonglong position) { seeks.push_back(position); }

private:
    QDBusConnection m_bus;
};

class MprisNowPlayingServiceTest : public testing::Test {
protected:
    static void SetUpTestSuite() { ensureCoreApplication(); }

    // Connection names are process-wide: each test gets its own and closes them at the end.
    QDBusConnection connection(const QString& name)
    {
        // The address of the fixture makes the name differ from those of other live fixtures.
        // Asking twice for the same name in one test gives the same connection, so it is noted
        // only once for closing.
        const QString unique = name + QString::number(reinterpret_cast<quintptr>(this));
        if (!m_names.contains(unique))
            m_names.push_back(unique);
        return QDBusConnection::connectToBus(bus.address(), unique);
    }
    void TearDown() override
    {
        // Runs before the members are destroyed, so the connections are closed while the bus is
        // still up.
        for (const QString& name : m_names)
            QDBusConnection::disconnectFromBus(name);
    }
    // Reads a property over the bus through the standard Get call, and not from the service
    // object, so that the conversion to D-Bus types is tested too. An error reply carries no such
    // value, and the caller then gets an invalid QVariant.
    QVariant property(const QString& name)
    {
        QDBusMessage call = QDBusMessage::createMethodCall(QString::fromLatin1(MprisNowPlayingService::serviceName), mprisObject,
            propertiesInterface, QStringLiteral("Get"));
        call << playerInterface << name;
        // The player answers from this thread's event loop, which must keep running while we wait.
        const QDBusMessage reply = connection(QStringLiteral("reader")).call(call, QDBus::BlockWithGui);
        return reply.arguments().value(0).value<QDBusVariant>().variant();
    }
    static NowPlayingInfo info(PlaybackState state, double elapsed)
    {
        AudioTrack track = trackFor(QStringLiteral("/music/Song.flac"));
        track.url = ZorvFilePath::fromNative("/m\xfasica/caf\xe9 Song.flac").toUrl(); // a name that is not UTF-8
        // A fixed id makes the track's object path predictable for the tests below.
        track.id = QUuid(QStringLiteral("{6A1F0000-0000-4000-8000-000000000001}"));
        track.title = QStringLiteral("Song");
        track.artist = QStringLiteral("Singer");
        return NowPlayingInfo::describing(track, state, 200.5, elapsed);
    }

    PrivateSessionBus bus;
    QStringList m_names;
};

TEST_F(MprisNowPlayingServiceTest, publishesMetadataStatusAndAnnouncesEveryChange)
{
    ASSERT_TRUE(bus.isRunning());
    MprisNowPlayingService service(connection(QStringLiteral("player")));
    ASSERT_TRUE(service.isRegistered()) << service.failure().toStdString();
    EXPECT_EQ(service.registeredName(), QString::fromLatin1(MprisNowPlayingService::serviceName));
    // Connected before the first publish, so that the follower sees its signal.
    Follower follower(connection(QStringLiteral("follower")));
    // The position comes from this callback at the time of reading, not from the elapsed time
    // published. MPRIS counts in microseconds: 42.25 s reads as 42,250,000.
    service.setPositionProvider([] { return 42.25; });

    service.publish(info(PlaybackState::playing, 0));
    ASSERT_TRUE(processEventsUntil([&] { return !follower.changes.empty(); }));
    const QVariantMap first = follower.changes.back();
    EXPECT_EQ(first.value(QStringLiteral("PlaybackStatus")).toString(), QStringLiteral("Playing"));
    EXPECT_TRUE(first.contains(QStringLiteral("Metadata")));

    EXPECT_EQ(property(QStringLiteral("PlaybackStatus")).toString(), QStringLiteral("Playing"));
    EXPECT_EQ(property(QStringLiteral("Position")).toLongLong(), 42'250'000);
    EXPECT_EQ(property(QStringLiteral("Rate")).toDouble(), 1.0);
    EXPECT_TRUE(property(QStringLiteral("CanControl")).toBool());
    QVariantMap metadata;
    // A map inside a variant arrives still marshalled, as a QDBusArgument, and has to be unpacked
    // by hand.
    property(QStringLiteral("Metadata")).value<QDBusArgument>() >> metadata;
    EXPECT_EQ(metadata.value(QStringLiteral("xesam:title")).toString(), QStringLiteral("Song"));
    EXPECT_EQ(metadata.value(QStringLiteral("xesam:artist")).toStringList(), QStringList {QStringLiteral("Singer")});
    // The track was given no album, so the placeholder is published.
    EXPECT_EQ(metadata.value(QStringLiteral("xesam:album")).toString(), QStringLiteral("Unknown Album"));
    EXPECT_EQ(metadata.value(QStringLiteral("mpris:length")).toLongLong(), 200'500'000);
    EXPECT_EQ(metadata.value(QStringLiteral("xesam:url")).toString(), QStringLiteral("file:///m%FAsica/caf%E9%20Song.flac"));
    // The id appears in lower case without braces and dashes, because a D-Bus object path allows
    // only letters, digits and underscores between its slashes.
    EXPECT_EQ(metadata.value(QStringLiteral("mpris:trackid")).value<QDBusObjectPath>().path(),
        QStringLiteral("/com/zorvantis/zorvmusic/track/6a1f0000000040008000000000000001"));

    // A pause changes the status only; publishing the same again announces nothing.
    service.publish(info(PlaybackState::paused, 10));
    ASSERT_TRUE(processEventsUntil([&] { return follower.changes.size() == 2; }));
    // The published elapsed time went from 0 to 10 as well, yet the signal names the status alone.
    EXPECT_EQ(follower.changes.back().keys(), QStringList {QStringLiteral("PlaybackStatus")});
    service.publish(info(PlaybackState::paused, 10));
    // The seek also serves as a marker: signals from one sender arrive in order, so once it is
    // seen, a change announced by the repeated publish would have arrived too, and the count below
    // can be trusted to be final.
    service.notifySeeked(12.5);
    ASSERT_TRUE(processEventsUntil([&] { return !follower.seeks.empty(); }));
    EXPECT_EQ(follower.seeks, (std::vector<qlonglong> {12'500'000}));
    EXPECT_EQ(follower.changes.size(), 2u);

    // Publishing nothing means that playback has ended, which followers see as Stopped.
    service.publish(std::nullopt);
    ASSERT_TRUE(processEventsUntil([&] { return follower.changes.size() == 3; }));
    EXPECT_EQ(follower.changes.back().value(QStringLiteral("PlaybackStatus")).toString(), QStringLiteral("Stopped"));
}

TEST_F(MprisNowPlayingServiceTest, methodCallsBecomeRemoteCommands)
{
    ASSERT_TRUE(bus.isRunning());
    MprisNowPlayingService service(connection(QStringLiteral("player")));
    ASSERT_TRUE(service.isRegistered());
    std::vector<std::pair<RemoteCommand, double>> commands;
    // Records each command with its position; commands without a position report 0.
    service.setCommandHandler([&](RemoteCommand command, double position) { commands.emplace_back(command, position); });
    service.publish(info(PlaybackState::playing, 0));

    QDBusConnection remote = connection(QStringLiteral("remote"));
    const auto call = [&](const QString& method, const QVariantList& arguments = {}) {
        QDBusMessage message = QDBusMessage::createMethodCall(QString::fromLatin1(MprisNowPlayingService::serviceName), mprisObject,
            playerInterface, method);
        message.setArguments(arguments);
        // Sent without waiting: the service answers from this same thread, so a plain blocking
        // call would hold up its own reply.
        remote.asyncCall(message);
    };
    const QDBusObjectPath current(QStringLiteral("/com/zorvantis/zorvmusic/track/6a1f0000000040008000000000000001"));
    for (const char* method : {"Play", "Pause", "PlayPause", "Next", "Previous", "Stop"})
        call(QString::fromLatin1(method));
    // Of the three positions only the first is valid: 95.5 s lies within the 200.5 s of the
    // current track. The second names another track, as a late call after a track change would,
    // and the third asks for 900 s.
    call(QStringLiteral("SetPosition"), {QVariant::fromValue(current), qlonglong(95'500'000)});
    call(QStringLiteral("SetPosition"), {QVariant::fromValue(QDBusObjectPath(QStringLiteral("/other/track"))), qlonglong(5'000'000)});
    call(QStringLiteral("SetPosition"), {QVariant::fromValue(current), qlonglong(900'000'000)});
    ASSERT_TRUE(processEventsUntil([&] { return commands.size() >= 6; }));
    // Six commands are expected; the extra 200 ms give an unwanted seventh the chance to arrive
    // before the lists are compared.
    processEventsUntil([] { return false; }, 200);
    const std::vector<std::pair<RemoteCommand, double>> expected = {{RemoteCommand::play, 0}, {RemoteCommand::pause, 0},
        {RemoteCommand::togglePlayPause, 0}, {RemoteCommand::nextTrack, 0}, {RemoteCommand::previousTrack, 0},
        {RemoteCommand::changePlaybackPosition, 95.5}};
    EXPECT_EQ(commands, expected) << "Stop, another track's position and a position past the end must do nothing";
}

TEST_F(MprisNowPlayingServiceTest, aSecondPlayerTakesTheInstanceNameAndNoBusIsReported)
{
    ASSERT_TRUE(bus.isRunning());
    MprisNowPlayingService first(connection(QStringLiteral("first")));
    MprisNowPlayingService second(connection(QStringLiteral("second")));
    ASSERT_TRUE(second.isRegistered());
    // The first service holds the plain name, so the second adds .instance and the process id to
    // it. For process 1234 the name would end in .instance1234.
    EXPECT_EQ(second.registeredName(), QString::fromLatin1(MprisNowPlayingService::serviceName) + QStringLiteral(".instance") + QString::number(getpid()));

    // Nothing listens at this path, so the service starts without a bus and has to report that as
    // its failure.
    MprisNowPlayingService unconnected(QDBusConnection::connectToBus(QStringLiteral("unix:path=/nonexistent/bus"), QStringLiteral("none")));
    EXPECT_FALSE(unconnected.isRegistered());
    EXPECT_TRUE(unconnected.failure().startsWith(QStringLiteral("No session bus is available")));
    unconnected.publish(info(PlaybackState::playing, 0)); // harmless without a bus
}

} // namespace

#include "MprisNowPlayingServiceTest.moc"
