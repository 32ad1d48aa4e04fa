// The stored configuration field by field: its change signals, its saves, and the settings switches.
#include "app/controller/ConfigPreferenceSwitch.h"
#include "app/controller/StudioSettings.h"
#include "app/fixtures/ManualTaskClock.h"
#include "app/fixtures/StudioTest.h"
#include "core/library/MusicLibraryStore.h"
#include "core/playback/MusicPlaybackEngine.h"

#include "support/TemporaryHome.h"

#include <QMetaMethod>
#include <QSignalSpy>

#include <map>
#include <memory>

namespace {

// The settings on a store of their own in a temporary home, with a clock the test moves.
class StudioSettingsTest : public testing::Test {
protected:
    // The configuration is written through a short-lived store before the settings are built, so
    // that they find a watched folder to load. This is why m_settings is a pointer: a plain member
    // would be constructed before this body runs.
    StudioSettingsTest()
    {
        MusicAppConfig config;
        config.watchedFolders = {QStringLiteral("/music")};
        MusicLibraryStore(directory()).saveConfig(config);
        m_settings = std::make_unique<StudioSettings>(m_store, m_clock);
    }

    QString directory() const { return m_home.filePath(QStringLiteral("library")); }
    QString configPath() const { return QDir(directory()).filePath(QStringLiteral("config.json")); }

    // Flushes first, so that false means no save was requested, not that one is still on its way.
    // The flush does not force a save the settings are still holding back, which the debounce test
    // relies on.
    bool configWritten()
    {
        m_store.flush();
        return QFile::exists(configPath());
    }

    // The flush comes before the removal, since a write still queued could otherwise bring the
    // file back. The file must exist, or the assertion fails.
    void forgetConfigFile()
    {
        m_store.flush();
        ASSERT_TRUE(QFile::remove(configPath()));
    }

    // Loads through a new store on the same directory, so the values come from disk and not from
    // anything m_store holds in memory.
    MusicAppConfig storedConfig()
    {
        m_store.flush();
        return MusicLibraryStore(directory()).loadConfig();
    }

    // One spy on every change signal of the settings, by the signal's name.
    std::map<QByteArray, std::unique_ptr<QSignalSpy>> spyOnEveryChange() const
    {
        std::map<QByteArray, std::unique_ptr<QSignalSpy>> spies;
        const QMetaObject& meta = StudioSettings::staticMetaObject;
        // Starting at methodOffset leaves out the signals inherited from QObject, such as
        // destroyed and objectNameChanged.
        for (int index = meta.methodOffset(); index < meta.methodCount(); ++index) {
            const QMetaMethod method = meta.method(index);
            // The map is keyed by name alone, so overloads of one signal would share a single
            // entry.
            if (method.methodType() == QMetaMethod::Signal)
                spies.emplace(method.name(), std::make_unique<QSignalSpy>(m_settings.get(), method));
        }
        return spies;
    }

    // The order matters: m_store's initializer calls directory(), which needs m_home, and
    // m_settings comes last so that it is destroyed before the store and the clock it was built
    // with.
    TemporaryHome m_home;
    ManualTaskClock m_clock;
    MusicLibraryStore m_store {directory()};
    std::unique_ptr<StudioSettings> m_settings;
};

TEST_F(StudioSettingsTest, eachFieldAnnouncesOnlyItsOwnChange)
{
    // Wraps an edit of one field into a function on the settings, so that configuration fields and
    // the output preferences, which have setters of their own, fit the same table. The inner
    // lambda copies the edit because it runs after this one has returned.
    const auto config = [](std::function<void(MusicAppConfig&)> change) {
        return [change](StudioSettings& settings) { settings.change(change, StudioSettings::Save::now); };
    };
    const struct {
        const char* changed;
        std::function<void(StudioSettings&)> change;
        bool isConfigField; // else one of the output preferences kept beside the configuration
    } cases[] = {
        {"volumeChanged", config([](MusicAppConfig& c) { c.volume = 0.4f; }), true},
        {"shuffleEnabledChanged", config([](MusicAppConfig& c) { c.shuffleEnabled = true; }), true},
        {"repeatModeChanged", config([](MusicAppConfig& c) { c.repeatMode = RepeatMode::one; }), true},
        {"gaplessEnabledChanged", config([](MusicAppConfig& c) { c.gaplessEnabled = false; }), true},
        {"watchedFoldersChanged", config([](MusicAppConfig& c) { c.watchedFolders = {QStringLiteral("/music"), QStringLiteral("/more")}; }), true},
        {"eqConfigChanged", config([](MusicAppConfig& c) { c.eqConfig.preampDB = -3; }), true},
        {"showMiniBarOnMinimizeChanged", config([](MusicAppConfig& c) { c.showMiniBarOnMinimize = false; }), true},
        {"startInMenuBarOnlyChanged", config([](MusicAppConfig& c) { c.startInMenuBarOnly = true; }), true},
        {"hideDockIconChanged", config([](MusicAppConfig& c) { c.hideDockIcon = true; }), true},
        {"preferredOutputDeviceChanged", config([](MusicAppConfig& c) { c.preferredOutputDeviceUID = QStringLiteral("sink"); }), true},
        {"visualizerStyleChanged", config([](MusicAppConfig& c) { c.visualizerStyle = SpectrumVisualizerStyle::dotMatrix; }), true},
        {"directOutputUIDChanged", [](StudioSettings& s) { s.setDirectOutputUID(QStringLiteral("alsa:hw:1,0")); }, false},
        {"softwareVolumeEnabledChanged", [](StudioSettings& s) { s.setSoftwareVolumeEnabled(true); }, false},
        {"followsFileRateChanged", [](StudioSettings& s) { s.setFollowsFileRate(true); }, false},
    };
    auto spies = spyOnEveryChange();
    // Fourteen signals need fourteen rows, so a signal added without a case fails here.
    ASSERT_EQ(spies.size(), std::size(cases)) << "a case for every change signal";
    // The rows share one settings object and their changes add up. Each row must set a value its
    // field does not already have, as watchedFolders does by adding a second folder to the stored
    // one.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.changed);
        for (auto& [name, spy] : spies)
            spy->clear();
        const MusicAppConfig before = m_settings->config();
        c.change(*m_settings);
        // An output preference must leave the configuration equal to its copy from before, which
        // is why the comparison is expected to be false for those rows.
        EXPECT_EQ(m_settings->config() != before, c.isConfigField);
        // Exactly one emission from the named signal and none from the others, so both a doubled
        // signal and a stray one fail.
        for (const auto& [name, spy] : spies)
            EXPECT_EQ(spy->size(), name == c.changed ? 1 : 0) << name.toStdString();


        for (auto& [name, spy] : spies)
            spy->clear();
        // Repeating the change sets the value already held, which must stay silent.
        c.change(*m_settings);
        for (const auto& [name, spy] : spies)
            EXPECT_EQ(spy->size(), 0) << name.toStdString() << " for the same value again";
    }
    // The output preferences are this machine's: kept beside the configuration, not in it.
    const StudioSettings again(m_store, m_clock);
    // The second object is built while m_settings is still alive, so the setters themselves must
    // have stored these values, not the destructor.
    EXPECT_EQ(again.directOutputUID(), QStringLiteral("alsa:hw:1,0"));
    EXPECT_TRUE(again.softwareVolumeEnabled());
    EXPECT_TRUE(again.followsFileRate());
    EXPECT_TRUE(QFile::exists(QDir(directory()).filePath(QStringLiteral("output.ini"))));
}

TEST_F(StudioSettingsTest, theFieldsReadAsTheViewsShowThem)
{
    m_settings->change(
        [](MusicAppConfig& c) {
            c.volume = 0.25f;
            c.repeatMode = RepeatMode::one;
            c.visualizerStyle = SpectrumVisualizerStyle::dotMatrix;
        },
        StudioSettings::Save::now);
    // 0.25 is exact in binary, so it survives the step from float to double. A value such as 0.4f
    // would become about 0.400000006 and fail this comparison.
    EXPECT_DOUBLE_EQ(m_settings->volume(), 0.25);
    EXPECT_EQ(m_settings->repeatModeName(), RepeatMode(RepeatMode::one).rawValue());
    EXPECT_EQ(m_settings->repeatModeSymbol(), RepeatMode(RepeatMode::one).symbolName());
    EXPECT_EQ(m_settings->visualizerStyleName(), QStringLiteral("dotMatrix"));
    EXPECT_EQ(m_settings->watchedFolders(), QStringList {QStringLiteral("/music")}) << "read from the store";
}

TEST_F(StudioSettingsTest, aChangeIsSavedAtOnceOrOnceTheChangesPause)
{
    // The constructor already wrote a configuration, so it is removed first; from here on, a file
    // that exists proves a new save.
    forgetConfigFile();
    m_settings->change([](MusicAppConfig& c) { c.shuffleEnabled = true; }, StudioSettings::Save::now);
    EXPECT_TRUE(configWritten()) << "saved at once";
    EXPECT_TRUE(storedConfig().shuffleEnabled);

    forgetConfigFile();
    // With a pause of d, the changes fall at 0, 0.5d, 1d, 1.5d and 2d, and the clock ends at 2.5d.
    // That is well past d from the first change but only half of d from the last, so nothing is
    // written only if each change restarts the wait.
    for (int step = 1; step <= 5; ++step) {
        m_settings->change([step](MusicAppConfig& c) { c.volume = 0.1f * static_cast<float>(step); }, StudioSettings::Save::afterPause);
        m_clock.advance(StudioSettings::saveDebounceSeconds / 2);
    }
    EXPECT_FALSE(configWritten()) << "not while the changes go on";
    // Now 1.5d have passed since the last change, so the save is due. It holds the final step, 0.1
    // * 5 = 0.5.
    m_clock.advance(StudioSettings::saveDebounceSeconds);
    ASSERT_TRUE(configWritten());
    EXPECT_FLOAT_EQ(storedConfig().volume, 0.5f);

    forgetConfigFile();
    m_settings->change([](MusicAppConfig& c) { c.volume = 0.7f; }, StudioSettings::Save::afterPause);
    m_settings->saveNow();
    // Checks the file directly, because configWritten() would flush the store and hide a write
    // that saveNow had left queued.
    EXPECT_TRUE(QFile::exists(configPath())) << "written before saveNow returns";
    EXPECT_FLOAT_EQ(storedConfig().volume, 0.7f);
    // With the file gone and the clock moved two pauses on, a debounce that saveNow had not
    // cancelled would write it again.
    forgetConfigFile();
    m_clock.advance(StudioSettings::saveDebounceSeconds * 2);
    EXPECT_FALSE(configWritten()) << "the pending save was the one saveNow wrote";
}

TEST(ConfigPreferenceSwitch, namesTheFourSwitchesAndSetsTheirField)
{
    const struct {
        const char* name;
        // A pointer to member lets the loop read and reset the field itself, independently of the
        // switch's own set and isOn.
        bool MusicAppConfig::*field;
    } cases[] = {
        {"gaplessEnabled", &MusicAppConfig::gaplessEnabled},
        {"showMiniBarOnMinimize", &MusicAppConfig::showMiniBarOnMinimize},
        {"startInMenuBarOnly", &MusicAppConfig::startInMenuBarOnly},
        {"hideDockIcon", &MusicAppConfig::hideDockIcon},
    };
    // Together with the rows below this fixes the whole list: a further switch needs a row here.
    ASSERT_EQ(ConfigPreferenceSwitch::names().size(), static_cast<qsizetype>(std::size(cases)));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<ConfigPreferenceSwitch> preference = ConfigPreferenceSwitch::named(QLatin1String(c.name));
        ASSERT_TRUE(preference);
        // Both values are tried because one of them equals the field's default and would pass even
        // if set did nothing.
        for (const bool on : {true, false}) {
            MusicAppConfig config;
            const MusicAppConfig untouched = config;
            preference->set(config, on);
            EXPECT_EQ(config.*c.field, on);
            EXPECT_EQ(preference->isOn(config), on);
            // Puts back the one field the switch may touch, so any remaining difference comes from
            // a field it should have left alone.
            config.*c.field = untouched.*c.field;
            EXPECT_EQ(config, untouched) << "no other field changes";
        }
    }
    // "volume" is a configuration field but not a switch, and "HideDockIcon" differs from a real
    // name only in its first letter, so names match by exact case.
    for (const char* other : {"volume", "HideDockIcon", ""})
        EXPECT_FALSE(ConfigPreferenceSwitch::named(QLatin1String(other))) << other;
}

TEST_F(StudioTest, aPreferenceIsSavedAtOnceAndReachesTheEngineAndTheApplication)
{
    MusicStudioViewModel& studio = start();
    QList<bool> dockIcon;
    studio.onHideDockIconChanged = [&](bool hidden) { dockIcon.append(hidden); };
    StudioSettings& settings = studio.settings();
    // The spies are attached after start(), so signals sent during startup are not counted.
    QSignalSpy dockIconChanges(&settings, &StudioSettings::hideDockIconChanged);
    QSignalSpy gaplessChanges(&settings, &StudioSettings::gaplessEnabledChanged);
    QSignalSpy volumeChanges(&settings, &StudioSettings::volumeChanged);

    EXPECT_TRUE(studio.settings().setPreference(QStringLiteral("hideDockIcon"), true));
    EXPECT_TRUE(studio.settings().setPreference(QStringLiteral("gaplessEnabled"), false));
    // The result tells whether the name is a switch, not whether the value changed, so a repeat
    // still returns true while "volume" returns false.
    EXPECT_TRUE(studio.settings().setPreference(QStringLiteral("hideDockIcon"), true)) << "the same value again";
    EXPECT_FALSE(studio.settings().setPreference(QStringLiteral("volume"), false));

    EXPECT_EQ(dockIcon, QList<bool>{true}) << "told once, when it changed";
    EXPECT_EQ(dockIconChanges.size(), 1);
    EXPECT_EQ(gaplessChanges.size(), 1);
    EXPECT_EQ(volumeChanges.size(), 0) << "each field announces only its own change";
    EXPECT_TRUE(studio.settings().hideDockIcon());
    EXPECT_FALSE(studio.settings().gaplessEnabled());
    EXPECT_FALSE(studio.player().engine().gaplessEnabled()) << "applied to the engine";
    // Read without moving the clock first, so a save that waited for the debounce would not be in
    // it.
    const MusicAppConfig stored = storedConfig();
    EXPECT_TRUE(stored.hideDockIcon) << "saved without waiting for the debounce";
    EXPECT_FALSE(stored.gaplessEnabled);
    EXPECT_EQ(stored.volume, studio.settings().config().volume);
}

} // namespace
