/*
 * Checks the JSON form of the app's settings in both directions, comparing whole MusicAppConfig
 * values and, for the output, the text itself. Reading has two outcomes: a configuration in which
 * missing members hold their defaults, or an empty optional when a member has the wrong type or
 * the text is no complete JSON object. Since the default music folder depends on the environment,
 * the fixture's temporary home must exist before a test body first builds or decodes a
 * configuration.
 */
#include "core/library/ConfigFileCodec.h"

#include "support/TemporaryHome.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace {

// The music folder of the default configuration comes from the environment; keep it away from the real one.
class ConfigFileCodecTest : public ::testing::Test {
protected:
    // googletest builds a new fixture for each test, so this member is constructed before the body
    // runs and a file written under it by one test is not meant to reach the next.
    TemporaryHome m_home;
};

TEST_F(ConfigFileCodecTest, emptyObjectReadsAsTheDefaults)
{
    const std::optional<MusicAppConfig> config = ConfigFileCodec::decode("{}");
    ASSERT_TRUE(config);
    EXPECT_EQ(*config, MusicAppConfig());
    // Comparing with MusicAppConfig() alone would still pass if a default changed on both sides,
    // so the literal values are pinned as well. This test writes no user-dirs.dirs, hence the
    // plain "Music" folder.
    EXPECT_EQ(config->watchedFolders, QStringList{m_home.filePath(QStringLiteral("Music"))});
    EXPECT_TRUE(config->gaplessEnabled);
    EXPECT_FLOAT_EQ(config->volume, 0.85f);
    EXPECT_TRUE(config->showMiniBarOnMinimize);
    EXPECT_EQ(config->visualizerStyle, SpectrumVisualizerStyle::neonBars);
}

TEST_F(ConfigFileCodecTest, musicFolderFollowsTheXdgSetting)
{
    QFile dirs(m_home.filePath(QStringLiteral(".config/user-dirs.dirs")));
    ASSERT_TRUE(dirs.open(QIODevice::WriteOnly));
    // $HOME goes into the file literally and has to be expanded by the reader. The close() below
    // flushes QFile's buffer; without it the reader could find an empty file.
    dirs.write("XDG_MUSIC_DIR=\"$HOME/Müzik\"\n");
    dirs.close();
    EXPECT_EQ(MusicAppConfig::defaultMusicFolderPath(), m_home.filePath(QStringLiteral("Müzik")));
}

TEST_F(ConfigFileCodecTest, volumeIsClampedWhenRead)
{
    // Out-of-range numbers are corrected, not refused: 1.7 becomes 1.0 and -0.2 becomes 0.0. A
    // null counts as a missing member and gives the default 0.85.
    const struct {
        const char* json;
        float volume;
    } cases[] = {
        {R"({"volume": 1.7})", 1.0f},
        {R"({"volume": -0.2})", 0.0f},
        {R"({"volume": 0.5})", 0.5f},
        {R"({"volume": 1})", 1.0f},
        {R"({"volume": null})", 0.85f},
    };
    for (const auto& c : cases) {
        const auto config = ConfigFileCodec::decode(c.json);
        ASSERT_TRUE(config) << c.json;
        EXPECT_FLOAT_EQ(config->volume, c.volume) << c.json;
    }
}

TEST_F(ConfigFileCodecTest, oneBadMemberMakesTheWholeFileUnreadable)
{
    // A bad member must not fall back to its default, which would hide the damage. Inside eqConfig
    // the rules are stricter than at the top level: a missing or null preampDB is refused, while a
    // null volume is accepted.
    for (const char* json : {
             R"({"repeatMode": "shuffle"})",
             R"({"visualizerStyle": "lava"})",
             R"({"gaplessEnabled": "yes"})",
             R"({"volume": "loud"})",
             R"({"watchedFolders": "/music"})",
             R"({"watchedFolders": ["/music", 3]})",
             R"({"preferredOutputDeviceUID": 7})",
             R"({"eqConfig": {"isEnabled": true, "preset": "flat", "bandsDB": []}})",
             R"({"eqConfig": {"isEnabled": true, "preset": "loud", "bandsDB": [], "preampDB": 0}})",
             R"({"eqConfig": {"isEnabled": true, "preset": "flat", "bandsDB": ["1"], "preampDB": 0}})",
             R"({"eqConfig": {"isEnabled": true, "preset": "flat", "bandsDB": [], "preampDB": null}})",
             R"({"eqConfig": []})",
             R"([])",
             R"({"volume": 0.5)",
             "",
         })
        EXPECT_FALSE(ConfigFileCodec::decode(json).has_value()) << json;
}

TEST_F(ConfigFileCodecTest, storedValuesAreTakenAsTheyAre)
{
    // Unlike the volume, equalizer values are not clamped, and two bands are accepted as they
    // stand. An empty folder list stays empty and does not turn into the default music folder.
    const auto config = ConfigFileCodec::decode(R"({
        "watchedFolders": [],
        "eqConfig": {"isEnabled": true, "preset": "custom", "bandsDB": [20, -1.5], "preampDB": -30},
        "unknownKey": {"nested": true},
        "preferredOutputDeviceUID": "alsa_output.usb-DAC"
    })");
    ASSERT_TRUE(config);
    EXPECT_TRUE(config->watchedFolders.isEmpty());
    EXPECT_EQ(config->eqConfig.bandsDB, (std::vector<float>{20, -1.5f}));
    EXPECT_EQ(config->eqConfig.preampDB, -30);
    EXPECT_EQ(config->eqConfig.preset, EQPreset::custom);
    EXPECT_EQ(config->preferredOutputDeviceUID, QStringLiteral("alsa_output.usb-DAC"));
}

TEST_F(ConfigFileCodecTest, roundTripsEveryField)
{
    EQConfiguration eq(true, EQPreset::vocalClarity, {}, 2.5f);
    eq.apply(EQPreset::vocalClarity);
    // A field lost by the codec would come back as its default, so values that differ from it,
    // such as volume 0.3 against 0.85, make the loss visible.
    const MusicAppConfig config({QStringLiteral("/music/a"), QStringLiteral("/müzik/b")}, false, eq, 0.3f, true,
                                RepeatMode::one, true, true, QStringLiteral("sink-7"),
                                SpectrumVisualizerStyle::dotMatrix, false);
    EXPECT_EQ(ConfigFileCodec::decode(ConfigFileCodec::encode(config)), config);

    MusicAppConfig withoutDevice = config;
    withoutDevice.preferredOutputDeviceUID.reset();
    // An unset optional is written by leaving its key out, not as null.
    const QByteArray json = ConfigFileCodec::encode(withoutDevice);
    EXPECT_FALSE(json.contains("preferredOutputDeviceUID"));
    EXPECT_EQ(ConfigFileCodec::decode(json), withoutDevice);
}

TEST_F(ConfigFileCodecTest, writesSortedPrettyJsonWithShortFloats)
{
    const QByteArray json = ConfigFileCodec::encode(MusicAppConfig());
    const QList<QByteArray> lines = json.split('\n');
    EXPECT_GT(lines.size(), 12) << "one member per line";

    // Top-level keys appear in alphabetical order.
    QStringList keys;
    for (const QByteArray& line : lines) {
        // Four spaces and a quote mark a top-level key; nested ones are indented further.
        // Splitting `"volume": 0.85` at the quotes puts the key at index 1.
        if (line.startsWith("    \"") && !line.startsWith("        "))
            keys.append(QString::fromUtf8(line.trimmed().split('"').value(1)));
    }
    QStringList sorted = keys;
    sorted.sort();
    EXPECT_EQ(keys, sorted);
    EXPECT_EQ(keys.size(), 10);
    // 0.85f widened to double is about 0.8500000238, so the encoder has to shorten floats for this
    // text to appear.
    EXPECT_TRUE(json.contains("\"volume\": 0.85")) << json.toStdString();
    EXPECT_TRUE(json.contains("\"repeatMode\": \"off\""));
    EXPECT_TRUE(json.contains("\"visualizerStyle\": \"neonBars\""));
}

} // namespace
