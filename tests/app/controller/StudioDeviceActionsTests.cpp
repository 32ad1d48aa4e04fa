// Output device and equaliser actions of the controller: how often the configuration is written, the
// visualizer's cycle, and the device operations against a PipeWire of the test's own.
#include "app/fixtures/StudioActionsTest.h"

#include "support/EnvironmentOverride.h"
#include "support/PrivatePipeWireServer.h"

#include <QSignalSpy>
#include <QEvent>

#include <functional>

namespace {

// The configuration file, removed after the store has written what it had, so that a test sees whether
// the next action writes it again.
class StudioConfigWritesTest : public StudioActionsTest {
protected:
    QString configPath() const { return QDir(libraryDirectory()).filePath(QStringLiteral("config.json")); }

    // Flushing first matters: a write still pending in the store could otherwise land after the
    // removal and pass for the next action's. The removal also fails when there is no file, so
    // calling this a second time proves that one was written in between.
    void forgetConfigFile()
    {
        m_store.flush();
        ASSERT_TRUE(QFile::remove(configPath()));
    }

    // Flushing makes a write already handed to the store visible on disk. It does not hurry a save
    // that still waits on the test's clock, which is why the band test can call this in the middle
    // of the delay.
    bool configWritten()
    {
        m_store.flush();
        return QFile::exists(configPath());
    }
};

// The first switch must be on disk without the clock moving. The second sets the value already in
// force, so it must cause neither a write nor a change signal.
TEST_F(StudioConfigWritesTest, switchingTheEqualiserOnTwiceWritesTheConfigurationOnce)
{
    MusicStudioViewModel& studio = startWithChooser();
    forgetConfigFile();
    studio.equalizer().setEnabled(true);
    EXPECT_TRUE(configWritten()) << "a switch is written at once";
    forgetConfigFile();
    QSignalSpy configChanges(&studio.settings(), &StudioSettings::eqConfigChanged);
    studio.equalizer().setEnabled(true);
    // Time is moved well past the 0.35 s that band moves wait, so that a delayed write would show
    // up here too.
    m_clock.advance(2.0);
    EXPECT_FALSE(configWritten());
    EXPECT_EQ(configChanges.size(), 0);
    EXPECT_TRUE(studio.equalizer().enabled());
}

// Moves ten bands 0.03 s apart and looks for the file before and after the delay runs out, then
// once more much later.
TEST_F(StudioConfigWritesTest, tenBandMovesInAFractionOfASecondWriteTheConfigurationOnce)
{
    MusicStudioViewModel& studio = startWithChooser();
    forgetConfigFile();
    for (int step = 1; step <= 10; ++step) {
        // Steps 1 to 9 set the band of the same number, and step 10 wraps round to band 0. Every
        // band so ends with its own value, and a lost or misplaced move shows in the stored file.
        studio.equalizer().setBand(step % 10, static_cast<float>(step));
        m_clock.advance(0.03);
    }
    EXPECT_FALSE(configWritten()) << "written while the slider still moves";
    // The last move was already followed by 0.03 s in the loop, so this makes 0.37 s since then,
    // just past the delay of 0.35 s.
    m_clock.advance(0.34);
    ASSERT_TRUE(configWritten()) << "0.35 s after the last move";
    const MusicAppConfig stored = storedConfig();
    // The test sets neither the preset nor the switch: moving a band is what selects the custom
    // preset and turns the equaliser on.
    EXPECT_EQ(stored.eqConfig.preset, EQPreset::custom);
    EXPECT_TRUE(stored.eqConfig.isEnabled);
    for (int band = 0; band < 10; ++band)
        EXPECT_FLOAT_EQ(stored.eqConfig.bandsDB[band], band == 0 ? 10.0f : static_cast<float>(band)) << band;
    forgetConfigFile();
    m_clock.advance(5.0);
    EXPECT_FALSE(configWritten()) << "and not again";
}

// Starts on the last style so that one step has to wrap. The result is checked in the toast, in
// the player's spectrum state and in the stored configuration, which must agree.
TEST_F(StudioActionsTest, cyclingOnFromTheLastVisualizerStyleComesBackToTheFirst)
{
    MusicStudioViewModel& studio = startWithChooser();
    studio.equalizer().setVisualizerStyle(QStringLiteral("bassHorizon"));
    EXPECT_EQ(studio.player().spectrumState()->styleName(), QStringLiteral("bassHorizon"));
    studio.equalizer().cycleVisualizerStyle();
    EXPECT_EQ(studio.toasts().message(), QStringLiteral("Visualizer: Neon Equalizer"));
    EXPECT_FALSE(studio.toasts().isError());
    EXPECT_EQ(studio.player().spectrumState()->styleName(), QStringLiteral("neonBars"));
    EXPECT_EQ(storedConfig().visualizerStyle, SpectrumVisualizerStyle::neonBars);
}

// The language asked for and the controller's own are separate fields, so that a case can set them
// against each other and show which one decides.
struct StyleChoicesCase {
    const char* languageCode;
    const char* controllerLanguage;
    QStringList names;
    const char* toolTipStart;
};

TEST_F(StudioActionsTest, styleMenusListEveryStyleInTheLanguageTheyAreGiven)
{
    const QStringList english = {QStringLiteral("Neon Equalizer"), QStringLiteral("Mirrored Pulse"), QStringLiteral("Retro LED VU"),
                                 QStringLiteral("Aurora Wave"), QStringLiteral("Dot Matrix"), QStringLiteral("Bass Horizon")};
    const QStringList turkish = {QStringLiteral("Neon Ekolayzer"), QStringLiteral("Aynalı Dalga"), QStringLiteral("Retro LED VU"),
                                 QStringLiteral("Aurora Eğrisi"), QStringLiteral("Nokta Matris"), QStringLiteral("Bas Ufku")};
    // A known code wins over the controller's language in both directions, and an empty code
    // follows the controller. The unknown code is expected to give English while the controller is
    // in English.
    const StyleChoicesCase cases[] = {
        {"en", "en", english, "Style"},
        {"tr", "en", turkish, "Stil"},
        {"en", "tr", english, "Style"},
        {"", "tr", turkish, "Stil"},
        {"no-such-language", "en", english, "Style"},
    };
    MusicStudioViewModel& studio = startWithChooser();
    for (const StyleChoicesCase& testCase : cases) {
        SCOPED_TRACE(testing::Message() << "asked for \"" << testCase.languageCode << "\", controller in " << testCase.controllerLanguage);
        studio.language().select(QString::fromLatin1(testCase.controllerLanguage));
        const QString code = QString::fromLatin1(testCase.languageCode);
        const QVariantList choices = studio.equalizer().visualizerStyleChoices(code);
        // Stops the test on a wrong size, because the loop uses the same index for the choices and
        // for the list of styles.
        ASSERT_EQ(choices.size(), SpectrumVisualizerStyle::caseCount);
        QStringList names;
        for (int index = 0; index < choices.size(); ++index) {
            const QVariantMap choice = choices[index].toMap();
            const SpectrumVisualizerStyle style = SpectrumVisualizerStyle::allCases()[index];
            EXPECT_EQ(choice.value(QStringLiteral("rawValue")).toString(), style.rawValue());
            EXPECT_EQ(choice.value(QStringLiteral("symbolName")).toString(), style.symbolName());
            names.append(choice.value(QStringLiteral("name")).toString());
        }
        EXPECT_EQ(names, testCase.names);
        // The tool tip goes through the same language code, so the menu's names and its tool tip
        // cannot end up in different languages unnoticed.
        EXPECT_EQ(studio.language().t(QStringLiteral("Style"), QStringLiteral("Stil"), code), QLatin1String(testCase.toolTipStart));
    }
    studio.language().select(QStringLiteral("en"));
}

// The controller against a PipeWire of its own (with pipewire-pulse), the one server that can lock an
// output's rate. Until `useServer()`, the controller's sound server is one that does not exist.
class StudioOnPipeWireTest : public StudioActionsTest {
protected:
    // Prepares the private server and the environment before a test starts its studio. A skip here
    // keeps the test body from running. The server comes first because the runtime directory for
    // the override is taken from it.
    void SetUp() override
    {
        const QString missing = PrivatePipeWireServer::missingProgram();
        if (!missing.isEmpty())
            GTEST_SKIP() << missing.toStdString() << " is not installed: the studio's rate lock is not tested";
        m_server.emplace();
        ASSERT_TRUE(m_server->isRunning()) << m_server->startError().toStdString();
        m_runtime.emplace("PIPEWIRE_RUNTIME_DIR", m_server->runtimeDirectory());
        m_pulseServer.emplace("PULSE_SERVER", "unix:/nonexistent/zorvmusic-test/native");
    }

    // Points PulseAudio clients at the private server from now on. Emplacing destroys the earlier
    // override before the new one is made, so two overrides of the same variable never exist
    // together.
    void useServer() { m_pulseServer.emplace("PULSE_SERVER", m_server->pulseServer()); }

    // The tool finds its server through the environment, so useServer() has to come first; before
    // that it would look for the socket that does not exist.
    static void setDefaultSink(const QString& name)
    {
        const ExternalToolRun run = runExternalTool(QStringLiteral("pactl"), {QStringLiteral("set-default-sink"), name});
        ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    }

    // The graph's forced rate as PipeWire's settings show it ("0" or empty while none is forced).
    static QString forcedRate()
    {
        const ExternalToolRun run = runExternalTool(QStringLiteral("pw-metadata"), {QStringLiteral("-n"), QStringLiteral("settings")});
        EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
        for (const QString& line : run.out.split(u'\n'))
            if (line.contains(QStringLiteral("key:'clock.force-rate'")))
                return line.section(QStringLiteral("value:'"), 1).section(u'\'', 0, 0);
        return {};
    }

    QString activeUID() const { return m_studio->output().activeDevice() ? m_studio->output().activeDevice()->uid : QString(); }

private:
    std::optional<PrivatePipeWireServer> m_server;
    std::optional<EnvironmentOverride> m_runtime;
    std::optional<EnvironmentOverride> m_pulseServer;
};

// Runs `arriving` once, on the controller's thread, just before the first result a worker hands back
// reaches the controller: what the test does there happens after that result was made and before it
// is applied.
class BeforeTheFirstResult : public QObject {
public:
    explicit BeforeTheFirstResult(std::function<void()> arriving) : m_arriving(std::move(arriving)) {}

    bool hasArrived() const { return m_arrived; }

protected:
    // Qt delivers a queued call to an object as a MetaCall event, and a filter sees it before the
    // object does. The base class's answer is passed on, so the event is not swallowed and the
    // result still reaches the controller afterwards.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::MetaCall && !m_arrived) {
            // Set before the callback runs, so that a further event delivered during the callback
            // cannot start it again.
            m_arrived = true;
            m_arriving();
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> m_arriving;
    bool m_arrived = false;
};

TEST_F(StudioOnPipeWireTest, ofTwoQuickRefreshesOnlyTheSecondIsApplied)
{
    MusicStudioViewModel& studio = startWithChooser();
    // Lets the listing made at startup finish against the server that does not exist. Otherwise
    // its result could be the first to meet the filter, or be counted by the spies.
    ASSERT_TRUE(waitUntil([&] { return studio.output().signalPath().dacName == u"System Output"; }));
    ASSERT_TRUE(studio.output().outputDevices().empty());
    useServer();
    QSignalSpy activeChanges(&studio.output(), &StudioOutput::activeDeviceChanged);
    QSignalSpy listChanges(&studio.output(), &StudioOutput::outputDevicesChanged);

    // The first listing is made with the 96 kHz default; when it arrives, the default has become the
    // CD sink and a second listing has been asked for, so the first one is stale.
    setDefaultSink(QStringLiteral("test_hires96"));
    // Runs between the arrival of the first listing and its handling: the default changes and a
    // newer refresh is requested, which makes the arriving one out of date.
    BeforeTheFirstResult secondRefresh([&] {
        setDefaultSink(QStringLiteral("test_cd44"));
        studio.output().refreshDevices();
    });
    // Installed before the refresh is asked for, so its result cannot slip past the filter.
    studio.output().installEventFilter(&secondRefresh);
    studio.output().refreshDevices();
    ASSERT_TRUE(waitUntil([&] { return secondRefresh.hasArrived(); })) << "the first listing never came back";
    // Results arrive in the order they were made: once the second is applied, the first was handled.
    ASSERT_TRUE(waitUntil([&] { return activeUID() == u"test_cd44"; }));
    studio.output().removeEventFilter(&secondRefresh);
    // Applying both listings would have made the 96 kHz sink active first and the CD sink after
    // it, which is two changes.
    EXPECT_EQ(activeChanges.size(), 1) << "the first listing, with the 96 kHz default, was dropped";
    EXPECT_EQ(listChanges.size(), 1);
    EXPECT_EQ(studio.output().outputDevices().size(), 2u);
    EXPECT_EQ(studio.output().signalPath().dacName, studio.output().activeDevice()->name);
}

// Plays a track the sink cannot match and then one it can, on the same output, and compares the
// toast with the rate the server itself reports.
TEST_F(StudioOnPipeWireTest, theOutputLocksToTheTracksRateOnlyWhenItOffersIt)
{
    useServer();
    // Set before the studio starts, so that its device listing finds the CD sink as the default.
    setDefaultSink(QStringLiteral("test_cd44"));
    makeWav(QStringLiteral("cd.wav"), 2.0, 44100);
    makeWav(QStringLiteral("hires.wav"), 2.0, 96000);
    MusicStudioViewModel& studio = startWithChooser();
    ASSERT_TRUE(waitUntil([&] { return activeUID() == u"test_cd44"; }));

    // Kept for comparison because an unforced rate may read as "0" or as empty.
    const QString rateBefore = forcedRate();
    studio.player().playTrack(trackNamed(QStringLiteral("hires.wav")), studio.library().tracks());
    studio.output().matchSampleRateToCurrentTrack();
    // The refusal is shown by the time the call returns, so nothing is waited for here, unlike
    // with the lock below.
    EXPECT_EQ(studio.toasts().message(), QStringLiteral("Test CD 44.1 kHz does not advertise 96 kHz hardware mode."));
    EXPECT_TRUE(studio.toasts().isError());
    EXPECT_EQ(forcedRate(), rateBefore) << "nothing was asked of the server";

    studio.player().playTrack(trackNamed(QStringLiteral("cd.wav")), studio.library().tracks());
    studio.output().matchSampleRateToCurrentTrack();
    // The lock finishes later, so the test waits for the error toast to give way before it reads
    // the message and the server's rate.
    ASSERT_TRUE(waitUntil([&] { return !studio.toasts().isError(); }));
    EXPECT_EQ(studio.toasts().message(), QStringLiteral("DAC locked to 44.1 kHz for Bit-Perfect playback!"));
    EXPECT_EQ(forcedRate(), QStringLiteral("44100"));
    EXPECT_EQ(activeUID(), QStringLiteral("test_cd44"));
}

} // namespace
