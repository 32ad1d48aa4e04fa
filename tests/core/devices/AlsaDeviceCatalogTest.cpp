#include "core/audio/output/alsa/AlsaMixerVolume.h"
#include "core/devices/AlsaDeviceCatalog.h"
#include "core/devices/AudioDACInspectorService.h"
#include "support/EnvironmentOverride.h"
#include "support/ExternalTool.h"
#include "support/TestAlsaDevices.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

// The test devices are alsa-lib's own plugins: what they take is what alsa-lib says of them.
TEST(AlsaDeviceCatalogTest, describesWhatAPcmTakesWithoutConversion)
{
    TestAlsaDevices devices;
    const AlsaPlaybackDevice fixed = AlsaDeviceCatalog::describe(QStringLiteral("zm_48k_s32"));
    EXPECT_EQ(fixed.uid(), QStringLiteral("alsa:zm_48k_s32"));
    EXPECT_EQ(fixed.sampleRates, std::vector<double> {48000});
    EXPECT_EQ(fixed.minimumRate, 48000);
    EXPECT_EQ(fixed.maximumRate, 48000);
    EXPECT_EQ(fixed.sampleFormats, QStringList {QStringLiteral("S32_LE")});
    EXPECT_FALSE(fixed.isBusy);
    EXPECT_EQ(fixed.problem, QString());
    EXPECT_EQ(fixed.card, -1);

    const AlsaPlaybackDevice open = AlsaDeviceCatalog::describe(QStringLiteral("zm_any"));
    EXPECT_EQ(open.sampleFormats,
              (QStringList {QStringLiteral("S16_LE"), QStringLiteral("S24_3LE"), QStringLiteral("S24_LE"), QStringLiteral("S32_LE")}));
    EXPECT_EQ(open.sampleRates.front(), 8000);
    EXPECT_EQ(open.sampleRates.back(), 768000);
    EXPECT_GE(open.maximumChannels, 8);
    EXPECT_TRUE(devices.capturedFiles(QStringLiteral("zm_any")).isEmpty()) << "describing played something";
}

TEST(AlsaDeviceCatalogTest, aPcmThatCannotBeOpenedIsListedWithTheReason)
{
    TestAlsaDevices devices;
    const AlsaPlaybackDevice missing = AlsaDeviceCatalog::describe(QStringLiteral("zm_missing"));
    EXPECT_FALSE(missing.isBusy);
    EXPECT_EQ(missing.problem, QStringLiteral("The audio device “zm_missing” cannot be opened: there is no device of that name."))
        << missing.problem.toStdString();
    EXPECT_TRUE(missing.sampleRates.empty());
}

// The cards' devices come first (none on the test machines), then the PCMs the environment names, in its order.
TEST(AlsaDeviceCatalogTest, theInspectorListsThePcmsTheEnvironmentNamesAfterTheCards)
{
    TestAlsaDevices devices;
    const std::size_t cards = AlsaDeviceCatalog::playbackDevices().size();
    const EnvironmentOverride named(AudioDACInspectorService::namedPcmsVariable, " zm_s24_le,,zm_missing , ");
    const std::vector<AlsaPlaybackDevice> listed = AudioDACInspectorService().directOutputDevices();
    ASSERT_EQ(listed.size(), cards + 2);
    EXPECT_EQ(listed[cards], AlsaDeviceCatalog::describe(QStringLiteral("zm_s24_le")));
    EXPECT_EQ(listed[cards].sampleFormats, QStringList {QStringLiteral("S24_LE")});
    EXPECT_EQ(listed[cards + 1].pcmName, QStringLiteral("zm_missing"));
    EXPECT_FALSE(listed[cards + 1].problem.isEmpty());
}

// A PCM's volume control: a card's mixer for a card's device, else the control device of the PCM's own
// name. zm_mixer's is the tests' sound server's default sink's volume, so what the control is set to
// shows there.
TEST(AlsaMixerVolumeTest, aPcmsOwnVolumeControlIsFoundAndTurned)
{
    const struct {
        const char* pcm;
        const char* control;
    } names[] = {{"hw:1,0", "hw:1"}, {"plughw:2,0", "hw:2"}, {"hw:3", "hw:3"}, {"zm_mixer", "zm_mixer"}, {"default", "default"}};
    for (const auto& name : names)
        EXPECT_EQ(AlsaMixerVolume::controlNameForPcm(QString::fromLatin1(name.pcm)), QString::fromLatin1(name.control)) << name.pcm;

    TestAlsaDevices devices;
    EXPECT_EQ(AlsaMixerVolume::forPcm(QStringLiteral("zm_any")), nullptr) << "no control device of that name";
    EXPECT_EQ(AlsaMixerVolume::forPcm(QStringLiteral("hw:97,0")), nullptr) << "no such card";
    EXPECT_FALSE(AlsaDeviceCatalog::describe(QStringLiteral("zm_any")).hasHardwareVolume);
    EXPECT_TRUE(AlsaDeviceCatalog::describe(QStringLiteral("zm_mixer")).hasHardwareVolume);

    // The server's other tests compare samples at full volume: it is put back however this one ends.
    struct FullVolumeAtTheEnd {
        ~FullVolumeAtTheEnd()
        {
            runExternalTool(QStringLiteral("pactl"), {QStringLiteral("set-sink-volume"), QStringLiteral("@DEFAULT_SINK@"), QStringLiteral("100%")});
        }
    } const fullVolumeAtTheEnd;
    const std::unique_ptr<AlsaMixerVolume> volume = AlsaMixerVolume::forPcm(QStringLiteral("zm_mixer"));
    ASSERT_NE(volume, nullptr);
    EXPECT_EQ(volume->controlName(), QStringLiteral("Master"));
    const auto serverVolume = [] {
        const ExternalToolRun run = runExternalTool(QStringLiteral("pactl"), {QStringLiteral("get-sink-volume"), QStringLiteral("@DEFAULT_SINK@")});
        EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
        return run.out.section(u'/', 1, 1).trimmed();
    };
    for (const float share : {0.5f, 0.25f, 1.0f}) {
        ASSERT_TRUE(volume->setVolume(share));
        ASSERT_TRUE(volume->volume().has_value());
        EXPECT_NEAR(*volume->volume(), share, 0.001);
        EXPECT_EQ(serverVolume(), QStringLiteral("%1%").arg(std::lround(share * 100)));
    }
}
