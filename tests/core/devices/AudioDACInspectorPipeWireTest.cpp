/*
 * Forces sample rates on a PipeWire graph through the inspector service and the rate follower,
 * then reads the outcome back with pw-metadata, independently of both. The fixture starts a
 * private server for each test and points PULSE_SERVER and PIPEWIRE_RUNTIME_DIR at it, so the
 * classes, the command-line tools and a spawned player meet on that server and not on the
 * desktop's. One test kills the player to see the rate return without its help.
 */
#include "core/devices/AudioDACInspectorService.h"
#include "core/devices/PipeWireRateFollower.h"
#include "support/EnvironmentOverride.h"
#include "support/ExternalTool.h"
#include "support/PrivatePipeWireServer.h"
#include "support/TemporaryHome.h"
#include "support/WaitFor.h"

#include <QProcess>

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

namespace {

// Only PipeWire can lock an output's rate; these tests run against a PipeWire of their own.
class AudioDACInspectorPipeWireTest : public ::testing::Test {
protected:
    // GTEST_SKIP and a failed ASSERT return from here at once, and gtest then leaves out the test
    // body. The server has to run before the overrides are made, because their values come from
    // it.
    void SetUp() override
    {
        const QString missing = PrivatePipeWireServer::missingProgram();
        if (!missing.isEmpty())
            GTEST_SKIP() << missing.toStdString() << " is not installed (packages pipewire, pipewire-bin, "
                         << "pipewire-pulse, wireplumber): the PipeWire rate lock is not tested";
        m_server.emplace();
        ASSERT_TRUE(m_server->isRunning()) << m_server->startError().toStdString();
        m_pulseServer.emplace("PULSE_SERVER", m_server->pulseServer());
        m_runtime.emplace("PIPEWIRE_RUNTIME_DIR", m_server->runtimeDirectory());
    }

    // Lists the outputs afresh, so the copy returned shows the server as it is at this call. An
    // unknown uid records a failure and yields a default-constructed device, which lets the test
    // go on without touching the end iterator.
    AudioDACDevice device(const QString& uid) const
    {
        const std::vector<AudioDACDevice> devices = inspector.listOutputDevices();
        const auto found = std::find_if(devices.begin(), devices.end(), [&](const AudioDACDevice& d) { return d.uid == uid; });
        EXPECT_NE(found, devices.end()) << uid.toStdString();
        return found == devices.end() ? AudioDACDevice() : *found;
    }

    // The graph's forced rate as PipeWire's settings show it; empty while none is forced.
    static QString forcedRate()
    {
        const ExternalToolRun run = runExternalTool(QStringLiteral("pw-metadata"), {QStringLiteral("-n"), QStringLiteral("settings")});
        EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
        // For a line with key:'clock.force-rate' value:'96000' the first section keeps what
        // follows the opening quote of the value, and the second cuts it at the closing quote,
        // leaving 96000.
        for (const QString& line : run.out.split(u'\n')) {
            if (line.contains(QStringLiteral("key:'clock.force-rate'")))
                return line.section(QStringLiteral("value:'"), 1).section(u'\'', 0, 0);
        }
        // Reached when no line names the key. A rate that was forced and then given up is expected
        // to read "0" instead, as the restoring tests below compare it.
        return {};
    }

    // Built with the fixture, before SetUp changes the environment, so the tests rely on the
    // service finding its server at each call and not on construction.
    AudioDACInspectorService inspector;

private:
    // Members are destroyed in reverse order, so both overrides end before the server they point
    // to.
    std::optional<PrivatePipeWireServer> m_server;
    std::optional<EnvironmentOverride> m_pulseServer;
    std::optional<EnvironmentOverride> m_runtime;
};

TEST_F(AudioDACInspectorPipeWireTest, locksTheRateOfTheDefaultOutputOnly)
{
    EXPECT_EQ(inspector.soundServer(), SoundServerKind::pipeWire);
    const AudioDACDevice cd = device(QStringLiteral("test_cd44"));
    const AudioDACDevice hiRes = device(QStringLiteral("test_hires96"));
    EXPECT_EQ(cd.transport, DACTransportKind::usb);
    EXPECT_EQ(cd.bitDepth, 32) << "pipewire-pulse shows every sink as float32";
    EXPECT_EQ(cd.nominalSampleRate, 44100);
    ASSERT_TRUE(inspector.setDefaultOutputDevice(cd.id));

    // The sink's own rate is 44100 and 96000 is still accepted: the lock is not limited to the
    // rate the sink reports.
    EXPECT_TRUE(inspector.setNominalSampleRate(96000, cd.id));
    EXPECT_EQ(forcedRate(), QStringLiteral("96000"));
    EXPECT_FALSE(inspector.setNominalSampleRate(88200, hiRes.id)) << "not the default output";
    // Fractions of a hertz and zero are refused. Zero matters because it is how an unforced rate
    // reads, so this call cannot be used to lift the lock.
    EXPECT_FALSE(inspector.setNominalSampleRate(48000.5, cd.id));
    EXPECT_FALSE(inspector.setNominalSampleRate(0, cd.id));
    EXPECT_EQ(forcedRate(), QStringLiteral("96000")) << "refusals leave the forced rate alone";
    EXPECT_TRUE(inspector.setNominalSampleRate(44100, cd.id));
    EXPECT_EQ(forcedRate(), QStringLiteral("44100"));
}

TEST_F(AudioDACInspectorPipeWireTest, followingTheFilesRateForcesItAndRestoresWhatWasForcedBefore)
{
    const struct {
        const char* before; // forced before following; empty: nothing
    } cases[] = {{""}, {"48000"}};
    // The unforced case has to come first: both share one server, and the second leaves 48000
    // forced on it.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.before);
        const QString before = QString::fromLatin1(c.before);
        if (!before.isEmpty()) {
            // The 0 is the subject id in the metadata, followed by the key and its value.
            ASSERT_EQ(runExternalTool(QStringLiteral("pw-metadata"), {QStringLiteral("-n"), QStringLiteral("settings"), QStringLiteral("0"),
                                                                       QStringLiteral("clock.force-rate"), before}).exitCode, 0);
        }
        const QString expectedAfter = before.isEmpty() ? QStringLiteral("0") : before;
        {
            // The inner scope destroys the follower before the last check. Going from 96000 to
            // 44100 without a restore between them shows that the rate to return to is the one
            // found before following began, not the one followed last.
            PipeWireRateFollower follower;
            EXPECT_FALSE(follower.follow(44100.5)) << "not a whole rate";
            EXPECT_FALSE(follower.isFollowing());
            ASSERT_TRUE(follower.follow(96000));
            EXPECT_EQ(forcedRate(), QStringLiteral("96000"));
            ASSERT_TRUE(follower.follow(44100));
            EXPECT_EQ(forcedRate(), QStringLiteral("44100"));
            follower.restore();
            EXPECT_FALSE(follower.isFollowing());
            EXPECT_EQ(forcedRate(), expectedAfter);
            // Following once more after the restore leaves a rate forced for the destructor to
            // undo.
            ASSERT_TRUE(follower.follow(88200));
        }
        EXPECT_EQ(forcedRate(), expectedAfter) << "restored when the follower goes away";
    }
}

// The player is killed outright while the rate is forced: its guardian still puts the rate back.
TEST_F(AudioDACInspectorPipeWireTest, aPlayerThatDiesDoesNotLeaveTheDesktopAtItsRate)
{
    const TemporaryHome home;
    const QString file = home.filePath(QStringLiteral("long.flac"));
    // Twenty seconds of tone outlast the ten-second wait below, so the player cannot reach the end
    // of the file and tidy up by itself before it is killed.
    ASSERT_EQ(runExternalTool(QStringLiteral("sox"), {QStringLiteral("-n"), QStringLiteral("-r"), QStringLiteral("96000"), QStringLiteral("-b"),
                                                      QStringLiteral("24"), QStringLiteral("-c"), QStringLiteral("2"), file, QStringLiteral("synth"),
                                                      QStringLiteral("20"), QStringLiteral("sine"), QStringLiteral("440")}).exitCode, 0);
    QProcess player;
    player.start(QStringLiteral(ZORV_CLI_PATH), {QStringLiteral("play"), QStringLiteral("--output"), QStringLiteral("pulse"),
                                                 QStringLiteral("--follow-rate"), file});
    ASSERT_TRUE(player.waitForStarted());
    EXPECT_TRUE(waitFor([] { return forcedRate() == QStringLiteral("96000"); }, std::chrono::seconds(10)))
        << player.readAllStandardError().toStdString();
    // On Linux this is SIGKILL: no destructor or signal handler of the player runs, so the rate
    // can only be put back from outside that process.
    player.kill();
    player.waitForFinished();
    // Its output pipes closed with it, as when a player's reader goes away first.
    player.close();
    EXPECT_TRUE(waitFor([] { return forcedRate() == QStringLiteral("0"); }, std::chrono::seconds(10))) << forcedRate().toStdString();
}

TEST_F(AudioDACInspectorPipeWireTest, upsamplingBadgeNamesPipeWire)
{
    // A 44100 track on a 96000 device has to be raised in rate, which gives the upsampling state;
    // the server kind passed to the label supplies its first word.
    AudioTrack track;
    track.codec = AudioCodecKind::flac;
    track.sampleRate = 44100;
    const SignalPathEvaluation evaluation = inspector.evaluateSignalPath(track, false, 1, device(QStringLiteral("test_hires96")));
    EXPECT_EQ(evaluation.state, SignalPathMatchState::upsampling);
    EXPECT_EQ(evaluation.state.badgeLabel(ZorvLanguage::en, inspector.soundServer()), QStringLiteral("PipeWire Upsampling"));
}

} // namespace
