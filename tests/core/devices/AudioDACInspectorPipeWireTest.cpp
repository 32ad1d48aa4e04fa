#include "core/devices/AudioDACInspectorService.h"
#include "support/EnvironmentOverride.h"
#include "support/ExternalTool.h"
#include "support/PrivatePipeWireServer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

namespace {

// Only PipeWire can lock an output's rate; these tests run against a PipeWire of their own.
class AudioDACInspectorPipeWireTest : public ::testing::Test {
protected:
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
        for (const QString& line : run.out.split(u'\n')) {
            if (line.contains(QStringLiteral("key:'clock.force-rate'")))
                return line.section(QStringLiteral("value:'"), 1).section(u'\'', 0, 0);
        }
        return {};
    }

    AudioDACInspectorService inspector;

private:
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

    EXPECT_TRUE(inspector.setNominalSampleRate(96000, cd.id));
    EXPECT_EQ(forcedRate(), QStringLiteral("96000"));
    EXPECT_FALSE(inspector.setNominalSampleRate(88200, hiRes.id)) << "not the default output";
    EXPECT_FALSE(inspector.setNominalSampleRate(48000.5, cd.id));
    EXPECT_FALSE(inspector.setNominalSampleRate(0, cd.id));
    EXPECT_EQ(forcedRate(), QStringLiteral("96000")) << "refusals leave the forced rate alone";
    EXPECT_TRUE(inspector.setNominalSampleRate(44100, cd.id));
    EXPECT_EQ(forcedRate(), QStringLiteral("44100"));
}

TEST_F(AudioDACInspectorPipeWireTest, upsamplingBadgeNamesPipeWire)
{
    AudioTrack track;
    track.codec = AudioCodecKind::flac;
    track.sampleRate = 44100;
    const SignalPathEvaluation evaluation = inspector.evaluateSignalPath(track, false, 1, device(QStringLiteral("test_hires96")));
    EXPECT_EQ(evaluation.state, SignalPathMatchState::upsampling);
    EXPECT_EQ(evaluation.state.badgeLabel(ZorvLanguage::en, inspector.soundServer()), QStringLiteral("PipeWire Upsampling"));
}

} // namespace
