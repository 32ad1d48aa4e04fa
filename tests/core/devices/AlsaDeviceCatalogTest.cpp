#include "core/devices/AlsaDeviceCatalog.h"
#include "core/devices/AudioDACInspectorService.h"
#include "support/EnvironmentOverride.h"
#include "support/TestAlsaDevices.h"

#include <gtest/gtest.h>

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
