// The device studio and the duplicate finder in the real studio window, clicked with Qt Test's events:
// the equaliser reaching the engine and the configuration file, the tests' sound server with its test
// sinks (and one of the test's own that lists several rates), and duplicates moved to the temporary
// home's real Trash. Screenshots land in the tests' screenshot folder.
#include "app/ZorvMusicApplication.h"
#include "app/controller/MusicStudioViewModel.h"
#include "app/fixtures/StudioFixtures.h"
#include "app/fixtures/WindowFixtures.h"
#include "core/devices/AudioDACInspectorService.h"
#include "core/library/MusicLibraryStore.h"
#include "core/playback/MusicPlaybackEngine.h"
#include "kit/log/ZorvAppLogger.h"

#include "support/ExternalTool.h"
#include "support/SoundServerTest.h"
#include "support/SoundServerTools.h"
#include "support/EnvironmentOverride.h"
#include "support/TemporaryHome.h"
#include "support/TestAlsaDevices.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>

namespace {

// A tagged file made by ffmpeg from a sine tone.
struct MusicFile {
    // Relative to the music folder. The suffix also picks the encoder, as ffmpeg goes by the name
    // of its output file.
    const char* path;
    const char* title;
    const char* artist;
    // In Hz. Rates above 48000 are encoded from 32-bit samples, so this number decides the bit
    // depth of a FLAC too.
    int sampleRate;
    double seconds;
};

// Three different recordings; Aurora is also copied byte for byte (an exact duplicate) and Cascade
// exists as an MP3 a second longer (a fuzzy one, the FLAC kept).
const MusicFile uniqueFiles[] = {
    {"Skylines/01 Aurora.flac", "Aurora", "Nova", 44100, 3},
    {"Skylines/02 Breeze.flac", "Breeze", "Nova", 48000, 2},
    {"Depths/01 Cascade.flac", "Cascade", "Orbit", 96000, 4},
};
// Shares title and artist with the Cascade FLAC. The lengths are 5 and 4 seconds, which lies
// within the ±3 s that the fuzzy group names as its tolerance.
const MusicFile fuzzyCopy = {"Old Rips/Cascade.mp3", "Cascade", "Orbit", 44100, 5};
constexpr char exactCopyPath[] = "Backup/01 Aurora.flac";

// Creates the folders and has ffmpeg write the tone with its tags. The frequency is the same
// throughout, so the recordings differ in length, rate and tags. The sine source is mono, which is
// why the direct output tests expect "1ch".
void makeMusicFile(const QString& folder, const MusicFile& file)
{
    const QString path = QDir(folder).filePath(QString::fromUtf8(file.path));
    QDir().mkpath(QFileInfo(path).absolutePath());
    QStringList arguments {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-f"), QStringLiteral("lavfi"),
                           QStringLiteral("-i"), QStringLiteral("sine=frequency=330:duration=%1").arg(file.seconds),
                           QStringLiteral("-ar"), QString::number(file.sampleRate)};
    // With 32-bit input ffmpeg's FLAC encoder writes 24-bit files, so Cascade at 96 kHz becomes
    // the hi-res file of the tests. Aurora and Breeze keep the 16 bits that the decoded comparison
    // for Aurora relies on.
    if (file.sampleRate > 48000)
        arguments << QStringLiteral("-sample_fmt") << QStringLiteral("s32");
    arguments << QStringLiteral("-metadata") << QStringLiteral("title=%1").arg(QString::fromUtf8(file.title))
              << QStringLiteral("-metadata") << QStringLiteral("artist=%1").arg(QString::fromUtf8(file.artist)) << path;
    const ExternalToolRun run = runExternalTool(QStringLiteral("ffmpeg"), arguments);
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
}

// The rates a USB DAC's kernel driver lists, as /proc/asound shows them, for a sink that names card 1.
constexpr char usbStreamFile[] = R"(Test USB DAC at usb-0000:00:14.0-3, high speed : USB Audio

Playback:
  Status: Stop
  Interface 1
    Altset 1
    Format: S24_3LE
    Channels: 2
    Endpoint: 0x01 (1 OUT) (ASYNC)
    Rates: 44100, 48000, 96000
    Bits: 24
)";

// What open() puts in the music folder: nothing, the three recordings, or those three with the
// exact and the fuzzy copy, which makes five tracks.
enum class Library { empty, unique, withDuplicates };

// The device studio switches the server's default sink: only ever the tests' own server.
class SignalAndDuplicatesWindowTest : public SoundServerTest {
protected:
    QString musicFolder() const { return m_home.filePath(QStringLiteral("Music")); }
    // The Trash of the temporary home, in the layout of the freedesktop specification: `files`
    // holds what was trashed and `info` a record for each of them.
    QString trashFolder() const { return m_home.dataHome() + QStringLiteral("/Trash"); }

    void open(Library library)
    {
        QDir().mkpath(musicFolder());
        if (library != Library::empty)
            for (const MusicFile& file : uniqueFiles)
                makeMusicFile(musicFolder(), file);
        // The number of tracks to wait for: 0 for an empty library, 3 for the recordings, and 3 +
        // 2 = 5 with the duplicates.
        int expected = library == Library::empty ? 0 : static_cast<int>(std::size(uniqueFiles));
        if (library == Library::withDuplicates) {
            makeMusicFile(musicFolder(), fuzzyCopy);
            const QString copy = QDir(musicFolder()).filePath(QString::fromUtf8(exactCopyPath));
            // QFile::copy creates no folders and does not overwrite, so the folder is made first
            // and the path must be free, as it is in a fresh temporary home.
            QDir().mkpath(QFileInfo(copy).absolutePath());
            ASSERT_TRUE(QFile::copy(QDir(musicFolder()).filePath(QString::fromUtf8(uniqueFiles[0].path)), copy));
            expected += 2;
        }
        MusicAppConfig config;
        config.watchedFolders = {musicFolder()};
        // Written before the application exists, so that its first scan covers the music folder
        // without a click in the settings.
        MusicLibraryStore().saveConfig(config);

        // The rate lists of card 1, for the sink of the test's own that names it.
        const QString procAsound = m_home.filePath(QStringLiteral("proc-asound"));
        // Follows the kernel's layout, where card 1 has its stream description in card1/stream0. A
        // sink that carries alsa.card=1 is matched with the rates in it.
        QDir().mkpath(procAsound + QStringLiteral("/card1"));
        QFile stream(procAsound + QStringLiteral("/card1/stream0"));
        ASSERT_TRUE(stream.open(QIODevice::WriteOnly));
        stream.write(usbStreamFile);
        // Closing flushes the text to disk; the application started next would otherwise find a
        // file whose content still sits in the buffer.
        stream.close();

        ZorvMusicApplication::Options options;
        options.audioOutput = QStringLiteral("null"); // the devices are listed from the server; nothing is played into it
        options.joinSessionBus = false;
        options.procAsoundRoot = procAsound;
        m_application = std::make_unique<ZorvMusicApplication>(options);
        QString failure;
        ASSERT_TRUE(m_application->load(&failure)) << failure.toStdString();
        m_window = m_application->window();
        ASSERT_NE(m_window, nullptr);
        // Four conditions together. The track count is needed beside isScanning(), which is also
        // false before a scan has begun, and the window must be exposed because clicks and grabs
        // need it on screen.
        ASSERT_TRUE(waitUntil([&] {
            return studio().library().isLoaded() && !studio().library().isScanning() && studio().library().trackCount() == expected && m_window->isExposed();
        })) << "the library never arrived";
        nextFrame();
    }

    MusicStudioViewModel& studio() { return m_application->studio(); }

    void nextFrame() { waitForNextFrame(m_window); }

    // The visible item named `objectName` once it is there (views make their delegates as they lay out),
    // or null after a few seconds.
    QQuickItem* shownItem(const QString& objectName) const
    {
        QQuickItem* found = nullptr;
        // For items that appear as the result of an earlier step. Where absence is the expected
        // answer the tests use item(), which replies at once instead of waiting out five seconds.
        waitUntil([&] { return (found = item(objectName)) != nullptr; }, std::chrono::seconds(5));
        return found;
    }

    // The visible item named `objectName`, or null.
    QQuickItem* item(const QString& objectName) const
    {
        // Hidden items are passed over, so null stands for either absent or not showing. The tests
        // use that to state that a button or card is not on offer.
        for (QQuickItem* candidate : itemsUnder(m_window->contentItem()))
            if (candidate->objectName() == objectName && candidate->isVisible())
                return candidate;
        return nullptr;
    }

    QString textOf(const QString& objectName) const
    {
        // The marker keeps a missing item from crashing the test, and one case compares against it
        // on purpose to state that a text is gone.
        QQuickItem* found = item(objectName);
        return found ? found->property("text").toString() : QStringLiteral("<no %1>").arg(objectName);
    }

    // Clicks `objectName` at a point given as fractions of its size, after scrolling it into view.
    void click(const QString& objectName, double fractionX = 0.5, double fractionY = 0.5)
    {
        // A failed lookup ends this helper alone, so the calling test carries on with the failure
        // recorded. The fractions let one function serve buttons and sliders: (0.5, 0.2) is a
        // fifth of the way down a vertical slider.
        QQuickItem* target = shownItem(objectName);
        ASSERT_NE(target, nullptr) << objectName.toStdString();
        scrollIntoView(*target);
        // Taken after the scrolling, which moves the target within the scene. The frame awaited
        // after the click lets bindings and layouts settle before the caller reads texts.
        const QPointF point = target->mapToScene(QPointF(target->width() * fractionX, target->height() * fractionY));
        QTest::mouseClick(m_window, Qt::LeftButton, {}, point.toPoint());
        nextFrame();
    }

    // Scrolls the nearest list or scroller around `target` until all of it is in view.
    void scrollIntoView(QQuickItem& target)
    {
        for (QQuickItem* view = target.parentItem(); view; view = view->parentItem()) {
            if (!view->inherits("QQuickFlickable"))
                continue;
            // Measured against the view itself, so 0 is the upper edge of what shows. A target
            // that already fits between the edges is left alone, which keeps the page still from
            // one click to the next.
            const double top = target.mapToItem(view, QPointF(0, 0)).y();
            if (top >= 0 && top + target.height() <= view->height())
                return;
            // The content of a list view need not begin at 0, as its origin can shift while rows
            // are created. The lower and upper limits are therefore both counted from originY.
            const double origin = view->property("originY").toDouble();
            const double last = origin + std::max(0.0, view->property("contentHeight").toDouble() - view->height());
            // Moves by the target's distance from the top, less a margin of 40. With contentY 300
            // and the target at 700 that gives 960; if the content is 1500 high, the view 600 and
            // the origin 0, the limit is 900 and the view stops there.
            view->setProperty("contentY", std::clamp(view->property("contentY").toDouble() + top - 40, origin, last));
            nextFrame();
            // Ends at the nearest scroller; one further out keeps its position.
            return;
        }
    }

    // Goes through the sidebar as a user would. The row's object name carries the destination key,
    // and the browser must report the same key before the views are looked at.
    void showDestination(const char* destination)
    {
        click(QStringLiteral("sidebarRow:") + QString::fromLatin1(destination));
        ASSERT_EQ(studio().browser().selectedDestinationKey(), QString::fromLatin1(destination));
        nextFrame();
    }

    // The configuration as the application last wrote it.
    MusicAppConfig storedConfig() const { return MusicLibraryStore(m_application->libraryDirectory()).loadConfig(); }

    const AudioTrack& trackTitled(const char* title)
    {
        // The codec is part of the search because the library with duplicates holds Cascade twice,
        // and the MP3 copy at 44.1 kHz would not do for cases that count on the FLAC's rate.
        for (const AudioTrack& track : studio().library().tracks())
            if (track.title == QString::fromUtf8(title) && track.codec == AudioCodecKind::flac)
                return track;
        // A reference has to be returned even after a failure, so the empty track is static and
        // outlives the call.
        static const AudioTrack none;
        ADD_FAILURE() << "no FLAC titled " << title;
        return none;
    }

    void expectEveryButtonNamed() { EXPECT_EQ(unnamedButtons(m_window->contentItem()), QStringList()); }

    // The window as drawn, once the last message has gone, kept under `name` in the screenshot folder.
    void screenshot(const QString& name)
    {
        // A toast still on screen would cover part of the picture, so it is given up to five
        // seconds to go.
        waitUntil([&] { return !studio().toasts().isShown(); }, std::chrono::seconds(5));
        nextFrame();
        const QString directory = QStringLiteral(ZORV_SCREENSHOT_DIRECTORY);
        QDir().mkpath(directory);
        EXPECT_TRUE(m_window->grabWindow().save(QDir(directory).filePath(name))) << name.toStdString();
    }

    // Members are destroyed in reverse order, so the application goes before the temporary home
    // and still has its folders while it shuts down.
    TemporaryHome m_home;
    std::unique_ptr<ZorvMusicApplication> m_application;
    // Belongs to the application and is fetched anew in open(); the fixture does not delete it.
    QQuickWindow* m_window = nullptr;
};

// ---- the device studio ----

TEST_F(SignalAndDuplicatesWindowTest, equaliserControlsChangeTheEngineAndWriteTheConfiguration)
{
    open(Library::unique);
    showDestination("dacAndEQ");
    // The checks read the engine's configuration as well as the labels, so a control that changed
    // its own look without reaching the sound would be caught.
    const MusicPlaybackEngine& engine = studio().player().engine();
    ASSERT_FALSE(engine.eqConfiguration().isEnabled);

    // The switch and the presets are written at once.
    click(QStringLiteral("eqEnabledSwitch"));
    EXPECT_TRUE(engine.eqConfiguration().isEnabled);
    EXPECT_TRUE(waitUntil([&] { return storedConfig().eqConfig.isEnabled; }, std::chrono::seconds(2)));
    // The player's 85% is named beside the equaliser: both change the samples.
    EXPECT_EQ(textOf(QStringLiteral("signalPathStageTitle:1")), QStringLiteral("10-Band EQ (Flat) + Volume 85%"));

    click(QStringLiteral("eqPreset:bassBoost"));
    // The expected gains come from the preset's own table, so a retuned preset needs no change
    // here. They are copied into a vector because that is how the configuration keeps its bands.
    const EQPreset::Gains& bassBoost = EQPreset(EQPreset::bassBoost).gainsDB();
    EXPECT_EQ(engine.eqConfiguration().preset, EQPreset::bassBoost);
    EXPECT_EQ(engine.eqConfiguration().bandsDB, std::vector<float>(bassBoost.cbegin(), bassBoost.cend()));
    EXPECT_TRUE(item(QStringLiteral("eqPreset:bassBoost"))->property("isActive").toBool());
    EXPECT_FALSE(item(QStringLiteral("eqPreset:flat"))->property("isActive").toBool());
    EXPECT_TRUE(waitUntil([&] { return storedConfig().eqConfig.preset == EQPreset::bassBoost; }, std::chrono::seconds(2)));
    EXPECT_EQ(item(QStringLiteral("eqPreset:custom")), nullptr) << "Custom is never offered";

    // A click high on the 1 kHz slider raises that band; the file follows after the pause.
    click(QStringLiteral("eqBand:5:slider"), 0.5, 0.2);
    // Read back from the engine, since the exact gain depends on the pixel the click hits. The
    // label and the file are then compared with this value, and the limit of 5 dB just proves that
    // the click went high.
    const float raised = engine.eqConfiguration().bandsDB[5];
    EXPECT_GT(raised, 5.0f);
    EXPECT_EQ(engine.eqConfiguration().preset, EQPreset::custom);
    // The format keeps the sign and one decimal: 7.2 reads "+7.2", and a flat band reads "+0.0",
    // the text expected after the reset.
    EXPECT_EQ(textOf(QStringLiteral("eqBand:5:value")), QString::asprintf("%+.1f", raised));
    // An exact comparison of floats: the gain has to come back from the file unchanged. It is
    // fatal because the next check reads the same file for the preset.
    ASSERT_TRUE(waitUntil([&] { return storedConfig().eqConfig.bandsDB[5] == raised; }, std::chrono::seconds(2)));
    EXPECT_EQ(storedConfig().eqConfig.preset, EQPreset::custom);

    // A click low on the pre-amplification lowers it.
    click(QStringLiteral("eqPreamp:slider"), 0.5, 0.9);
    const float preamp = engine.eqConfiguration().preampDB;
    EXPECT_LT(preamp, -7.0f);
    EXPECT_EQ(textOf(QStringLiteral("eqPreamp:value")), QString::asprintf("%+.1f", preamp));
    ASSERT_TRUE(waitUntil([&] { return storedConfig().eqConfig.preampDB == preamp; }, std::chrono::seconds(2)));

    // "Reset Flat": ten 0 dB bands and no pre-amplification, the switch left on.
    click(QStringLiteral("eqResetFlatButton"));
    // The whole configuration is compared at once: enabled, flat, ten bands at 0 and a
    // pre-amplification of 0. A band or the pre-amplification left over from the clicks above
    // would show.
    EXPECT_EQ(engine.eqConfiguration(), EQConfiguration(true, EQPreset::flat, std::vector<float>(10, 0.0f), 0.0f));
    EXPECT_EQ(textOf(QStringLiteral("eqBand:5:value")), QStringLiteral("+0.0"));
    EXPECT_TRUE(waitUntil([&] { return storedConfig().eqConfig == engine.eqConfiguration(); }, std::chrono::seconds(2)));

    click(QStringLiteral("eqEnabledSwitch"));
    EXPECT_FALSE(engine.eqConfiguration().isEnabled);
    EXPECT_EQ(textOf(QStringLiteral("signalPathStageTitle:1")), QStringLiteral("Volume 85%"));
    EXPECT_TRUE(waitUntil([&] { return !storedConfig().eqConfig.isEnabled; }, std::chrono::seconds(2)));
}

// What the device card is expected to show for a sink on the tests' server.
struct TestSink {
    // The sink's name on the server. The card's object names end in it, and pactl and the saved
    // preference use it too.
    const char* uid;
    const char* name;
    // The icon goes with the kind of connection: the USB sink has a connector, the PCI one a
    // laptop and the Bluetooth one headphones.
    const char* symbol;
    // The whole line as shown: running rate, bit depth and channels first, then the rates the sink
    // supports, which here is the one it runs at.
    const char* rates;
};

// The tests' sound server (tests/support/test-audio-server.sh): a USB, a PCI and a Bluetooth sink.
const TestSink testSinks[] = {
    {"test_cd44", "Test CD 44.1 kHz", "cable.connector", "44.1 kHz / 16-bit · 2 ch · Supported: 44.1 kHz"},
    {"test_hires96", "Test HiRes 96 kHz", "laptopcomputer", "96 kHz / 24-bit · 2 ch · Supported: 96 kHz"},
    {"test_dvd48", "Test 48 kHz", "headphones", "48 kHz / 32-bit · 2 ch · Supported: 48 kHz"},
};

TEST_F(SignalAndDuplicatesWindowTest, deviceCardListsTheTestSinksAndUseOutputMakesOneTheServersDefault)
{
    // Chosen before open(), so the application starts with a known default whatever the server had
    // before.
    const DefaultSinkSwitch restore(QStringLiteral("test_cd44"));
    open(Library::unique);
    showDestination("dacAndEQ");
    // The device list arrives after the view, so the loop waits for one of the sinks. The checks
    // that follow look things up without waiting.
    ASSERT_TRUE(waitUntil([&] { return item(QStringLiteral("outputDevice:test_dvd48")) != nullptr; }, std::chrono::seconds(5)));
    EXPECT_TRUE(textOf(QStringLiteral("dacStudioSubtitle")).startsWith(QStringLiteral("PulseAudio hardware sample-rate inspector")));
    EXPECT_EQ(item(QStringLiteral("noOutputDevicesText")), nullptr);
    for (const TestSink& sink : testSinks) {
        const QString uid = QString::fromLatin1(sink.uid);
        SCOPED_TRACE(sink.uid);
        EXPECT_EQ(textOf(QStringLiteral("outputDeviceName:") + uid), QString::fromUtf8(sink.name));
        EXPECT_EQ(textOf(QStringLiteral("outputDeviceRates:") + uid), QString::fromUtf8(sink.rates));
        QQuickItem* icon = item(QStringLiteral("outputDeviceIcon:") + uid);
        ASSERT_NE(icon, nullptr);
        EXPECT_EQ(icon->property("symbol").toString(), QString::fromLatin1(sink.symbol));
    }
    EXPECT_NE(item(QStringLiteral("activeOutputLabel:test_cd44")), nullptr);
    EXPECT_EQ(item(QStringLiteral("useOutputButton:test_cd44")), nullptr) << "the default has no button";
    EXPECT_EQ(textOf(QStringLiteral("signalPathStageTitle:2")), QStringLiteral("Test CD 44.1 kHz"));

    click(QStringLiteral("useOutputButton:test_hires96"));
    ASSERT_TRUE(waitUntil([&] { return item(QStringLiteral("activeOutputLabel:test_hires96")) != nullptr; }, std::chrono::seconds(5)));
    // Asks the server through pactl, independently of the application, so that a label which
    // changed while the default stayed the same does not pass.
    EXPECT_EQ(pactl({QStringLiteral("get-default-sink")}), QStringLiteral("test_hires96")) << "the server's own default";
    EXPECT_NE(item(QStringLiteral("useOutputButton:test_cd44")), nullptr);
    EXPECT_EQ(studio().toasts().message(), QStringLiteral("Output switched to Test HiRes 96 kHz (96 kHz)"));
    EXPECT_EQ(textOf(QStringLiteral("signalPathStageTitle:2")), QStringLiteral("Test HiRes 96 kHz"));
    // The choice is kept in the configuration under the sink's uid, not under the name on the
    // card.
    EXPECT_TRUE(waitUntil([&] { return storedConfig().preferredOutputDeviceUID == u"test_hires96"; }, std::chrono::seconds(2)));
    expectEveryButtonNamed();
}

// A track, and whether the button is to appear while it plays. Offered means that the output lists
// the file's rate and is running at another.
struct RateMatchWindowCase {
    const char* title; // the FLAC played
    bool offered;
    // Compared when a button shows; the row without an offer leaves it empty.
    const char* label;
};

// On a DAC at 48 kHz that lists 44.1, 48 and 96 kHz.
const RateMatchWindowCase rateMatchWindowCases[] = {
    {"Aurora", true, "Match DAC to 44.1 kHz"},   // listed, not running
    {"Breeze", false, ""},                       // the rate it runs at
    {"Cascade", true, "Match DAC to 96 kHz"},    // listed, not running
};

TEST_F(SignalAndDuplicatesWindowTest, rateMatchButtonAppearsOnlyForARateTheOutputListsAndDoesNotRun)
{
    // Has to exist before DefaultSinkSwitch names it. Objects go in reverse order, so it also
    // outlives the switch object. Its alsa.card=1 is what ties it to the stream file that open()
    // writes.
    const LoadedNullSink usbDAC(QStringLiteral("test_alsa_usb"),
                                QStringLiteral("device.description='Test USB DAC' device.bus=usb alsa.card=1 alsa.device=0"));
    const DefaultSinkSwitch restore(QStringLiteral("test_alsa_usb"));
    open(Library::unique);
    showDestination("dacAndEQ");
    ASSERT_TRUE(waitUntil([&] { return studio().output().activeDeviceName() == u"Test USB DAC"; }, std::chrono::seconds(5)));
    // Two sources meet in this line: the 48 kHz in front is what the sink runs at, and the three
    // supported rates are those of the stream file.
    EXPECT_EQ(textOf(QStringLiteral("outputDeviceRates:test_alsa_usb")),
              QStringLiteral("48 kHz / 16-bit · 2 ch · Supported: 44.1 kHz · 48 kHz · 96 kHz"));
    EXPECT_EQ(item(QStringLiteral("rateMatchButton")), nullptr) << "nothing plays";

    // Each case's answer differs from the one before it, so the wait cannot end on the last track's button.
    for (const RateMatchWindowCase& c : rateMatchWindowCases) {
        SCOPED_TRACE(c.title);
        studio().player().playTrack(trackTitled(c.title), studio().library().tracks());
        const auto shown = [&] { return item(QStringLiteral("rateMatchButton")); };
        // The title is checked beside the button because the button alone could still answer for
        // the track before. For Breeze at 48 kHz the wait ends when Breeze is current and no
        // button shows.
        EXPECT_TRUE(waitUntil([&] { return studio().player().currentTitle() == QString::fromUtf8(c.title) && (shown() != nullptr) == c.offered; },
                              std::chrono::seconds(5)))
            << (shown() ? "offered" : "not offered") << " while " << studio().player().currentTitle().toStdString() << " plays";
        if (QQuickItem* button = shown()) {
            EXPECT_EQ(button->property("text").toString(), QString::fromUtf8(c.label));
        }
    }

    // PulseAudio cannot change a running sink's rate: the lock is refused and said so.
    studio().player().playTrack(trackTitled("Aurora"), studio().library().tracks());
    // Waits for the label's text and not just for a button: the loop ended on Cascade, whose
    // button for 96 kHz may still be there when Aurora starts.
    ASSERT_TRUE(waitUntil([&] { return studio().output().rateMatchText() == u"Match DAC to 44.1 kHz"; }, std::chrono::seconds(5)));
    click(QStringLiteral("rateMatchButton"));
    ASSERT_TRUE(waitUntil([&] { return studio().toasts().isError(); }, std::chrono::seconds(5)));
    EXPECT_EQ(studio().toasts().message(), QStringLiteral("DAC refused sample rate change."));
}

// The player's volume scales every sample: at its 85% a hi-res file on an output at its own rate is not
// bit-perfect, and the pill, the badge and the processing stage say so; one click puts it at 100%.
TEST_F(SignalAndDuplicatesWindowTest, volumeBelowAHundredPercentIsNamedUntilOneClickMakesThePathBitPerfect)
{
    const DefaultSinkSwitch restore(QStringLiteral("test_hires96"));
    open(Library::unique);
    showDestination("dacAndEQ");
    ASSERT_TRUE(waitUntil([&] { return studio().output().activeDeviceName() == u"Test HiRes 96 kHz"; }, std::chrono::seconds(5)));
    // States what the expected texts rest on: 0.85 is where "Volume 85%" comes from. It is
    // compared with a tolerance because 0.85 has no exact float form.
    ASSERT_FLOAT_EQ(studio().settings().config().volume, 0.85f);
    studio().player().playTrack(trackTitled("Cascade"), studio().library().tracks());
    // The title and the source rate may change at different moments. Waiting for both keeps the
    // pill text read next from belonging to a path that is not set yet.
    ASSERT_TRUE(waitUntil([&] { return studio().player().currentTitle() == u"Cascade" && studio().output().signalPath().sourceRateHz == 96000; },
                          std::chrono::seconds(5)));
    nextFrame();
    // Kept from before the click: while the volume is below 100% the pill shows the volume message
    // in place of this text, and it has to show exactly this text afterwards.
    const QString formatAndOutput = studio().output().signalPath().compactPillText();
    ASSERT_TRUE(formatAndOutput.startsWith(QStringLiteral("96 kHz / "))) << formatAndOutput.toStdString();

    EXPECT_EQ(textOf(QStringLiteral("signalPathText")), QStringLiteral("Volume 85% · not bit-perfect")) << "the transport bar's pill";
    EXPECT_EQ(textOf(QStringLiteral("signalPathBadgeText")), QStringLiteral("Volume 85% · not bit-perfect"));
    EXPECT_EQ(textOf(QStringLiteral("signalPathStageTitle:1")), QStringLiteral("Volume 85%"));
    EXPECT_EQ(textOf(QStringLiteral("volumeNoteText")), studio().output().volumeNoteText());
    EXPECT_TRUE(textOf(QStringLiteral("volumeNoteText")).contains(QStringLiteral("system's volume control")));
    expectEveryButtonNamed();
    screenshot(QStringLiteral("signal-path-volume-85.png"));

    click(QStringLiteral("unityVolumeButton"));
    // 1.0 is exact in a float, so plain equality is right here: a gain close to 1 would still
    // change samples.
    EXPECT_EQ(studio().player().engine().volume(), 1.0f);
    // The file and the sink both run at 96 kHz, so with the equaliser off and the volume at 100%
    // nothing is left that alters a sample, and the badge, the stage and the notice change
    // together.
    EXPECT_EQ(textOf(QStringLiteral("signalPathBadgeText")), QStringLiteral("Bit-Perfect Rate Match"));
    EXPECT_EQ(textOf(QStringLiteral("signalPathText")), formatAndOutput);
    EXPECT_EQ(textOf(QStringLiteral("signalPathStageTitle:1")), QStringLiteral("Direct Bypass (Bit-Clean)"));
    EXPECT_EQ(item(QStringLiteral("volumeStageNotice")), nullptr);
    EXPECT_TRUE(waitUntil([&] { return storedConfig().volume == 1.0f; }, std::chrono::seconds(2)));
    screenshot(QStringLiteral("signal-path-volume-100.png"));
}

// ---- direct outputs ----

// FFmpeg's own decode of `file` as raw little-endian samples: "s16le", "s24le" (packed, what S24_3LE carries).
QByteArray decoded(const QString& file, const QString& rawFormat)
{
    // The raw file is written beside its source: "01 Cascade.flac" with "s24le" gives "01
    // Cascade.flac.s24le". The same word names ffmpeg's container and, after "pcm_", its codec.
    // The -y lets a repeated call replace the file.
    const QString raw = file + QStringLiteral(".") + rawFormat;
    const ExternalToolRun run = runExternalTool(QStringLiteral("ffmpeg"),
        {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-y"), QStringLiteral("-i"), file, QStringLiteral("-f"),
         rawFormat, QStringLiteral("-c:a"), QStringLiteral("pcm_") + rawFormat, raw});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    QFile decodedFile(raw);
    EXPECT_TRUE(decodedFile.open(QIODevice::ReadOnly));
    return decodedFile.readAll();
}

// The volume of a sink as pactl shows it ("50%"), and put back to 100% however the test ends.
class SinkVolume {
public:
    explicit SinkVolume(QString sink) : m_sink(std::move(sink)) {}
    // Runs when a failed assertion leaves the test early as well, since that is a plain return and
    // locals are still destroyed. The sink belongs to the shared test server, where a lowered
    // volume would last beyond this test.
    ~SinkVolume() { runExternalTool(QStringLiteral("pactl"), {QStringLiteral("set-sink-volume"), m_sink, QStringLiteral("100%")}); }

    QString percent() const
    {
        const ExternalToolRun run = runExternalTool(QStringLiteral("pactl"), {QStringLiteral("get-sink-volume"), m_sink});
        EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
        // pactl prints a channel as "32768 / 50% / -18.06 dB". The part between the first and
        // second slash is " 50% ", trimmed to "50%"; it is the first channel's figure.
        return run.out.section(u'/', 1, 1).trimmed();
    }

private:
    QString m_sink;
};

// Choosing a direct output in the studio: the engine plays to it and the 24/96 file reaches the device
// as its own samples; the card tells the direct path, the volume bar why it stays at 100%. A device that
// lacks the rate gets the file resampled, and the card names the resampler.
TEST_F(SignalAndDuplicatesWindowTest, aDirectOutputChosenInTheStudioGetsTheFilesOwnSamples)
{
    const TestAlsaDevices alsa;
    // Names the PCMs to be offered as direct outputs and has to be set before open(), as the
    // application reads its environment. The three stand for a device that takes the file's rate,
    // one fixed at 48 kHz and one that cannot be opened.
    const EnvironmentOverride directOutputs(AudioDACInspectorService::namedPcmsVariable, "zm_any,zm_48k_s32,zm_missing");
    open(Library::unique);
    showDestination("dacAndEQ");
    // At least three, not exactly, because the machine running the test may have direct outputs of
    // its own in the list.
    ASSERT_TRUE(waitUntil([&] { return studio().output().directOutputList()->count() >= 3; }, std::chrono::seconds(5)));
    nextFrame();
    click(QStringLiteral("useDirectOutputButton:alsa:zm_any"));
    EXPECT_EQ(studio().player().directOutputUID(), QStringLiteral("alsa:zm_any"));
    EXPECT_EQ(studio().settings().directOutputUID(), QStringLiteral("alsa:zm_any"));
    EXPECT_NE(shownItem(QStringLiteral("activeDirectOutputLabel:alsa:zm_any")), nullptr);
    EXPECT_EQ(item(QStringLiteral("useDirectOutputButton:alsa:zm_any")), nullptr);
    EXPECT_NE(item(QStringLiteral("useSoundServerButton")), nullptr);
    // Just one output can be marked active. The server's default is still set on the server, but
    // its label goes while the direct output is in use.
    EXPECT_EQ(item(QStringLiteral("activeOutputLabel:test_cd44")), nullptr) << "the server's default is not what plays";
    scrollIntoView(*item(QStringLiteral("directOutputsCard")));
    screenshot(QStringLiteral("dacstudio-direct-chosen.png"));
    QQuickItem* volume = item(QStringLiteral("transportVolume"));
    ASSERT_NE(volume, nullptr);
    // With a direct output and no volume control on the device, a lower volume would mean scaling
    // samples, so the bar is fixed and the engine plays at exactly 1.
    EXPECT_TRUE(volume->property("isFixed").toBool());
    EXPECT_DOUBLE_EQ(volume->property("volume").toDouble(), 1.0);
    EXPECT_TRUE(studio().player().volumeFixedText().startsWith(QStringLiteral("Volume is fixed at 100% to keep the path bit-perfect.")));
    EXPECT_FLOAT_EQ(studio().player().engine().volume(), 1.0f);

    const AudioTrack cascade = trackTitled("Cascade");
    // The queue holds this one track, so playback stops when it ends and the capture contains
    // nothing else. With the library as the queue the next file would follow into it.
    studio().player().playTrack(cascade, QList<AudioTrack> {cascade});
    // The path is known once the output is chosen, but its device format appears when the device
    // has been opened. The texts below quote that format.
    ASSERT_TRUE(waitUntil([&] { return studio().player().directOutputPath() && studio().player().directOutputPath()->deviceFormat; }));
    nextFrame();
    EXPECT_EQ(studio().output().signalPathStateName(), QStringLiteral("bitPerfectMatch"));
    EXPECT_EQ(textOf(QStringLiteral("directPathText")),
              QStringLiteral("Direct to the device: no sound server or conversion stands between; it runs at 96 kHz in S24_3LE."));
    EXPECT_EQ(textOf(QStringLiteral("signalPathStageSubtitle:2")), QStringLiteral("96 kHz · S24_3LE · 1ch"));
    EXPECT_EQ(item(QStringLiteral("rateMatchButton")), nullptr) << "a direct output needs no rate lock";
    scrollIntoView(*item(QStringLiteral("signalPathCard")));
    screenshot(QStringLiteral("dacstudio-direct-bitperfect.png"));
    // The capture is complete when the player has stopped. The file lasts four seconds, so fifteen
    // leave ample room.
    ASSERT_TRUE(waitUntil([&] { return studio().player().playbackState() == PlaybackState::stopped; }, std::chrono::seconds(15)));
    // The decisive check: what the device received is compared with ffmpeg's separate decoding of
    // the same file. The packed little-endian "s24le" has the same byte layout as S24_3LE, so no
    // conversion stands between the two.
    EXPECT_TRUE(TestAlsaDevices::holdsExactly(alsa.onlyCapture(QStringLiteral("zm_any")), decoded(cascade.url.toLocalFile(), QStringLiteral("s24le")), 3));

    // This device takes 48 kHz, half the file's rate, so the same track now has to be resampled
    // and the state, the badge and the card must say so.
    click(QStringLiteral("useDirectOutputButton:alsa:zm_48k_s32"));
    EXPECT_EQ(studio().player().directOutputUID(), QStringLiteral("alsa:zm_48k_s32"));
    studio().player().playTrack(cascade, QList<AudioTrack> {cascade});
    ASSERT_TRUE(waitUntil([&] { return studio().player().directOutputPath() && studio().player().directOutputPath()->deviceFormat; }));
    nextFrame();
    EXPECT_EQ(studio().output().signalPathStateName(), QStringLiteral("downsampling"));
    EXPECT_EQ(textOf(QStringLiteral("signalPathBadgeText")), QStringLiteral("Resampled by libsoxr to 48 kHz"));
    // The resampler's name is taken from the path the player reports, so this sentence follows the
    // engine, while the badge above is expected to name libsoxr.
    EXPECT_EQ(textOf(QStringLiteral("directPathText")),
              QStringLiteral("The device cannot take 96 kHz: %1 resamples to 48 kHz, so the path is not bit-perfect.")
                  .arg(studio().player().directOutputPath()->resamplerName));
    EXPECT_EQ(textOf(QStringLiteral("signalPathStageSubtitle:2")), QStringLiteral("48 kHz · S32_LE · 1ch"));
    scrollIntoView(*item(QStringLiteral("signalPathCard")));
    screenshot(QStringLiteral("dacstudio-direct-resampled.png"));
    QQuickItem* transport = item(QStringLiteral("transportVolume"));
    ASSERT_NE(transport, nullptr);
    const QPointF centre = transport->mapToScene(QPointF(transport->width() / 2, transport->height() / 2));
    QTest::mouseMove(m_window, centre.toPoint());
    // A tooltip is found by its text among the visible items of the window, and it appears some
    // time after the pointer arrives, hence the polling.
    const auto toolTipShown = [&] {
        const QList<QQuickItem*> items = itemsUnder(m_window->contentItem());
        return std::any_of(items.cbegin(), items.cend(), [&](QQuickItem* shown) {
            return shown->isVisible() && shown->property("text").toString() == studio().player().volumeFixedText();
        });
    };
    EXPECT_TRUE(waitUntil(toolTipShown, std::chrono::seconds(3))) << "hovering the fixed volume tells why";
    screenshot(QStringLiteral("transport-volume-fixed.png"));

    // Software volume scales the samples again, and the path says so; the equaliser marks it the same way.
    studio().player().setVolume(0.8f);
    // Asking for 80% leaves the engine at 1 while the volume is fixed, yet the wish is kept: once
    // software volume is switched on below, the engine takes 0.8 without being asked again.
    EXPECT_FLOAT_EQ(studio().player().engine().volume(), 1.0f);
    // Back to the device that takes 96 kHz, so that resampling is out of the picture and the state
    // changes below come from the volume or the equaliser alone.
    click(QStringLiteral("useDirectOutputButton:alsa:zm_any"));
    click(QStringLiteral("softwareVolumeSwitch"));
    EXPECT_TRUE(studio().settings().softwareVolumeEnabled());
    EXPECT_FALSE(transport->property("isFixed").toBool());
    EXPECT_FLOAT_EQ(studio().player().engine().volume(), 0.8f);
    EXPECT_EQ(studio().output().signalPathText(), QStringLiteral("Volume 80% · not bit-perfect"));
    click(QStringLiteral("softwareVolumeSwitch"));
    // Switching software volume off fixes the bar again and returns the path to bit-perfect, which
    // is the starting point the equaliser check needs.
    EXPECT_TRUE(transport->property("isFixed").toBool());
    EXPECT_EQ(studio().output().signalPathStateName(), QStringLiteral("bitPerfectMatch"));
    studio().equalizer().setEnabled(true);
    // A state of its own: the rates still match, but the equaliser is processing the samples, so
    // it is neither a perfect path nor a resampled one.
    EXPECT_EQ(studio().output().signalPathStateName(), QStringLiteral("dspActiveMatch"));
    studio().equalizer().setEnabled(false);

    // A device that cannot be had: one toast, and the sound server plays on.
    click(QStringLiteral("useDirectOutputButton:alsa:zm_missing"));
    // An empty uid stands for the sound server. The failed choice also drops the direct output
    // that was active before it, instead of returning to zm_any.
    EXPECT_EQ(studio().player().directOutputUID(), QString());
    ASSERT_TRUE(studio().toasts().message());
    // Only the ending is compared, as the message begins with the reason for the failure.
    EXPECT_TRUE(studio().toasts().message()->endsWith(QStringLiteral("; playing through the sound server instead.")))
        << studio().toasts().message()->toStdString();
    EXPECT_TRUE(studio().toasts().isError());
    EXPECT_FALSE(transport->property("isFixed").toBool());

    click(QStringLiteral("useDirectOutputButton:alsa:zm_any"));
    click(QStringLiteral("useSoundServerButton"));
    // Leaving a direct output has to clear the player's choice and the stored setting alike, or
    // the next start would go back to the device.
    EXPECT_EQ(studio().player().directOutputUID(), QString());
    EXPECT_EQ(studio().settings().directOutputUID(), QString());
    EXPECT_FALSE(transport->property("isFixed").toBool());
    // The marker from textOf() for an item that does not show: the sentence about the direct path
    // has gone with the output.
    EXPECT_EQ(textOf(QStringLiteral("directPathText")), QStringLiteral("<no directPathText>"));
}

// A direct output with a volume control of its own (here one that is the server's default sink's): the
// volume bar turns that control, and the samples still reach the device as the file has them.
TEST_F(SignalAndDuplicatesWindowTest, aDirectOutputWithItsOwnVolumeControlIsTurnedDownThere)
{
    const DefaultSinkSwitch restore(QStringLiteral("test_cd44"));
    // Created before the volume is touched, so that it is put back to 100% however far the test
    // gets.
    const SinkVolume sinkVolume(QStringLiteral("test_cd44"));
    const TestAlsaDevices alsa;
    const EnvironmentOverride directOutputs(AudioDACInspectorService::namedPcmsVariable, "zm_mixer");
    open(Library::unique);
    showDestination("dacAndEQ");
    ASSERT_TRUE(waitUntil([&] { return studio().output().directOutputList()->count() >= 1; }, std::chrono::seconds(5)));
    // The test takes the last entry to be zm_mixer, as devices of the machine may stand in front
    // of it.
    ASSERT_TRUE(studio().output().directOutputDevices().back().hasHardwareVolume);
    nextFrame();
    EXPECT_EQ(textOf(QStringLiteral("directOutputStatus:alsa:zm_mixer")), QStringLiteral("Hardware volume"));
    click(QStringLiteral("useDirectOutputButton:alsa:zm_mixer"));
    ASSERT_EQ(studio().player().directOutputUID(), QStringLiteral("alsa:zm_mixer"));
    EXPECT_TRUE(studio().player().usesHardwareVolume());
    QQuickItem* volume = item(QStringLiteral("transportVolume"));
    ASSERT_NE(volume, nullptr);
    EXPECT_FALSE(volume->property("isFixed").toBool()) << "the bar turns the card's control";

    studio().player().setVolume(0.5f);
    EXPECT_FLOAT_EQ(studio().player().engine().volume(), 1.0f) << "the samples are left alone";
    // Read through pactl, so it is the control on the server that is known to have moved, while
    // the engine's own gain stays at 1.
    EXPECT_EQ(sinkVolume.percent(), QStringLiteral("50%"));
    const AudioTrack aurora = trackTitled("Aurora");
    studio().player().playTrack(aurora, QList<AudioTrack> {aurora});
    ASSERT_TRUE(waitUntil([&] { return studio().player().isPlaying(); }));
    // The control stands at 50% and the path still counts as bit-perfect, because the turning down
    // happens behind the point where the samples are handed over.
    EXPECT_EQ(studio().output().signalPathStateName(), QStringLiteral("bitPerfectMatch"));
    ASSERT_TRUE(waitUntil([&] { return studio().player().playbackState() == PlaybackState::stopped; }, std::chrono::seconds(15)));
    // Aurora is a 16-bit file, hence "s16le" where the 24-bit Cascade needs "s24le". Had the 50%
    // been applied to the samples, the capture would differ from the decoding.
    EXPECT_TRUE(TestAlsaDevices::holdsExactly(alsa.onlyCapture(QStringLiteral("zm_mixer")),
                                              decoded(aurora.url.toLocalFile(), QStringLiteral("s16le")), 2));

    // Software volume scales the samples instead, and leaves the card's control where it is.
    studio().settings().setSoftwareVolumeEnabled(true);
    EXPECT_FALSE(studio().player().usesHardwareVolume());
    // The engine takes over the 0.5 asked for earlier, when the sink's control was the one to be
    // turned.
    EXPECT_FLOAT_EQ(studio().player().engine().volume(), 0.5f);
    // Switching back hands the volume to the card's control again: the next change arrives at the
    // sink as 25% and the engine returns to 1.
    studio().settings().setSoftwareVolumeEnabled(false);
    studio().player().setVolume(0.25f);
    EXPECT_EQ(sinkVolume.percent(), QStringLiteral("25%"));
    EXPECT_FLOAT_EQ(studio().player().engine().volume(), 1.0f);
}

// "Verify Bit-Perfect" plays a stretch of the current track to the tests' sink off the main thread and
// compares its monitor with the file: bit-perfect as the player is set, the equaliser named once it is
// on; each verdict is shown with its time and logged.
TEST_F(SignalAndDuplicatesWindowTest, verifyBitPerfectProvesThePathThroughTheSoundServer)
{
    const DefaultSinkSwitch restore(QStringLiteral("test_cd44"));
    open(Library::unique);
    showDestination("dacAndEQ");
    // Clicked before a track has been chosen, to see the check refuse with a message instead of
    // starting.
    click(QStringLiteral("verifyBitPerfectButton"));
    EXPECT_EQ(studio().toasts().message(), QStringLiteral("Choose a track first: the check plays a stretch of it."));
    EXPECT_FALSE(studio().output().isVerifying());

    // A stereo CD-format file as the sink is; the library's own tones are mono.
    const QString stereo = m_home.filePath(QStringLiteral("stereo.wav"));
    // Three seconds of noise in 44.1 kHz, 16 bits and two channels, the very format test_cd44 runs
    // in. Rate, depth and channels then need no conversion, so a bit-perfect verdict is possible
    // at all.
    const ExternalToolRun made = runExternalTool(QStringLiteral("sox"),
        {QStringLiteral("-n"), QStringLiteral("-r"), QStringLiteral("44100"), QStringLiteral("-b"), QStringLiteral("16"),
         QStringLiteral("-c"), QStringLiteral("2"), stereo, QStringLiteral("synth"), QStringLiteral("3"), QStringLiteral("whitenoise"),
         QStringLiteral("gain"), QStringLiteral("-6")});
    ASSERT_EQ(made.exitCode, 0) << made.err.toStdString();
    // The player starts at 85%, which would scale the samples and spoil the first case, expected
    // to be bit-perfect.
    studio().player().setVolume(1);
    // Each row changes one thing: the stereo file as it is, the same file with the equaliser on,
    // and a mono file that has to be spread over two channels. The expected texts stop before the
    // time of day, which differs from run to run.
    const struct {
        const char* file; // none: the library's mono Aurora
        bool equaliser;
        const char* state;
        const char* textStart;
    } cases[] = {
        {"stereo.wav", false, "bitPerfect", "Bit-perfect: test_cd44 got the file's samples unchanged (verified at "},
        {"stereo.wav", true, "altered", "Not bit-perfect: altered by equaliser (verified at "},
        {nullptr, false, "altered", "Not bit-perfect: altered by channels (1 → 2) (verified at "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.textStart);
        if (c.file) {
            studio().openExternalAudioURLs({QUrl::fromLocalFile(m_home.filePath(QString::fromLatin1(c.file)))}, true);
        } else {
            const AudioTrack aurora = trackTitled("Aurora");
            studio().player().playTrack(aurora, QList<AudioTrack> {aurora});
        }
        ASSERT_TRUE(waitUntil([&] { return studio().player().isPlaying(); }));
        studio().player().pause(); // the player's own output is the silent one: nothing else reaches the sink
        // Set in every round and not just when wanted, so that the third case runs without the
        // equaliser that the second one switched on.
        studio().equalizer().setEnabled(c.equaliser);
        if (c.equaliser)
            studio().equalizer().applyPreset(QStringLiteral("bassBoost"));
        click(QStringLiteral("verifyBitPerfectButton"));
        // The check runs off the main thread and takes as long as the stretch it plays, so it is
        // still under way right after the click, with the button disabled and the progress text
        // showing.
        EXPECT_TRUE(studio().output().isVerifying());
        EXPECT_FALSE(item(QStringLiteral("verifyBitPerfectButton"))->isEnabled()) << "one check at a time";
        EXPECT_TRUE(textOf(QStringLiteral("verificationText")).startsWith(QStringLiteral("Verifying:")));
        ASSERT_TRUE(waitUntil([&] { return !studio().output().isVerifying(); }, std::chrono::seconds(20)));
        nextFrame();
        EXPECT_EQ(studio().output().verificationState(), QString::fromLatin1(c.state)) << textOf(QStringLiteral("verificationText")).toStdString();
        EXPECT_TRUE(textOf(QStringLiteral("verificationText")).startsWith(QString::fromUtf8(c.textStart)))
            << textOf(QStringLiteral("verificationText")).toStdString();
        ASSERT_TRUE(studio().output().lastVerification());
        // Says how the verdict was reached: by recording the sink's monitor, and not by some other
        // method that a result could name.
        EXPECT_EQ(studio().output().lastVerification()->method, QStringLiteral("monitorCapture"));
        // The log already holds the verdicts of earlier rounds. The time, down to the millisecond,
        // picks out the entry that belongs to this one.
        const QList<ZorvLogEntry> logged = ZorvAppLogger::shared(QStringLiteral("ZorvMusic")).recentEntries(5, ZorvLogLevel::info);
        EXPECT_TRUE(std::any_of(logged.cbegin(), logged.cend(), [&](const ZorvLogEntry& entry) {
            return entry.message.startsWith(QStringLiteral("Signal path to test_cd44: "))
                && entry.message.contains(studio().output().lastVerification()->takenAt.toString(Qt::ISODateWithMs));
        })) << "the verdict is logged";
        scrollIntoView(*item(QStringLiteral("signalPathCard")));
        // Two cases end as "altered", so the last part of the name keeps their pictures apart: the
        // names end in "bitPerfect-stereo", "altered-eq" and "altered-mono".
        screenshot(QStringLiteral("dacstudio-verified-%1-%2.png").arg(QString::fromLatin1(c.state)).arg(QLatin1String(c.equaliser ? "eq" : c.file ? "stereo" : "mono")));
    }
    // The pill in the transport bar keeps the last verdict in its tooltip.
    QQuickItem* pill = item(QStringLiteral("signalPathPill"));
    ASSERT_NE(pill, nullptr);
    QTest::mouseMove(m_window, pill->mapToScene(QPointF(pill->width() / 2, pill->height() / 2)).toPoint());
    // Built from the text of the last round, so a tooltip still holding the verdict of an earlier
    // case would not match.
    const QString expected = QStringLiteral("Open DAC & Signal Path Studio\n") + studio().output().verificationText();
    EXPECT_TRUE(waitUntil([&] {
        const QList<QQuickItem*> items = itemsUnder(m_window->contentItem());
        return std::any_of(items.cbegin(), items.cend(), [&](QQuickItem* shown) {
            return shown->isVisible() && shown->property("text").toString() == expected;
        });
    }, std::chrono::seconds(3))) << "the pill's tooltip names the last verdict";
    screenshot(QStringLiteral("signal-path-pill-verified.png"));
    studio().equalizer().setEnabled(false);
}

// ---- the duplicate finder ----

TEST_F(SignalAndDuplicatesWindowTest, duplicateGroupsKeepTheFirstCopyAndKeepBestQualityTrashesTheRest)
{
    open(Library::withDuplicates);
    showDestination("duplicateFinder");
    EXPECT_NE(item(QStringLiteral("duplicateIntroCard")), nullptr) << "before a scan: the introduction";
    EXPECT_EQ(item(QStringLiteral("duplicateFigures")), nullptr);

    click(QStringLiteral("scanLibraryNowButton"));
    // A summary appears when a scan has finished, so it tells a completed scan from one that has
    // not begun; both would read as not scanning.
    ASSERT_TRUE(waitUntil([&] { return studio().duplicates().hasSummary() && !studio().duplicates().isScanning(); }));
    nextFrame();
    EXPECT_EQ(item(QStringLiteral("duplicateIntroCard")), nullptr);
    EXPECT_EQ(item(QStringLiteral("zeroDuplicatesCard")), nullptr);
    EXPECT_EQ(textOf(QStringLiteral("exactGroupsFigure:value")), QStringLiteral("1"));
    EXPECT_EQ(textOf(QStringLiteral("fuzzyGroupsFigure:value")), QStringLiteral("1"));
    // Two groups of two files each, with one kept in each group, leave two redundant copies.
    EXPECT_EQ(textOf(QStringLiteral("redundantCopiesFigure:value")), QStringLiteral("2"));
    // Compared with the model's own text, because the sizes depend on what ffmpeg's encoders
    // produce.
    EXPECT_EQ(textOf(QStringLiteral("reclaimableSpaceFigure:value")), studio().duplicates().reclaimableText());

    EXPECT_EQ(textOf(QStringLiteral("duplicateGroupKind:0")), QStringLiteral("EXACT SHA-256"));
    EXPECT_EQ(textOf(QStringLiteral("duplicateGroupKind:1")), QStringLiteral("FUZZY MATCH"));
    EXPECT_TRUE(textOf(QStringLiteral("duplicateGroupReason:0")).startsWith(QStringLiteral("SHA-256 ")));
    // The fuzzy group is named after the artist and title its members share, with the difference
    // in length it allows. The members here last 4 and 5 seconds.
    EXPECT_EQ(textOf(QStringLiteral("duplicateGroupReason:1")), QStringLiteral("Orbit – Cascade (±3s)"));
    for (int group = 0; group < 2; ++group) {
        SCOPED_TRACE(group);
        // Object names are built as prefix, group and copy, so "keepBestBadge:0:1" is the second
        // copy of the first group. Copy 0 is the one to keep; the others get the minus sign.
        const QString suffix = QStringLiteral("%1:").arg(group);
        EXPECT_NE(item(QStringLiteral("keepBestBadge:") + suffix + QStringLiteral("0")), nullptr);
        EXPECT_EQ(item(QStringLiteral("keepBestBadge:") + suffix + QStringLiteral("1")), nullptr);
        EXPECT_EQ(item(QStringLiteral("duplicateCopyMark:") + suffix + QStringLiteral("0"))->property("symbol").toString(),
                  QStringLiteral("checkmark.shield.fill"));
        EXPECT_EQ(item(QStringLiteral("duplicateCopyMark:") + suffix + QStringLiteral("1"))->property("symbol").toString(),
                  QStringLiteral("minus.circle"));
    }
    EXPECT_TRUE(textOf(QStringLiteral("duplicateCopyPath:1:0")).endsWith(QStringLiteral("Depths/01 Cascade.flac")))
        << "the FLAC is kept over the MP3";
    EXPECT_TRUE(textOf(QStringLiteral("duplicateCopyPath:1:1")).endsWith(QStringLiteral("Old Rips/Cascade.mp3")));
    expectEveryButtonNamed();

    // "Keep Best Quality" on the exact group: the second copy goes to the Trash, the kept one stays,
    // and after the new scan only the fuzzy group is left.
    const QString trashed = textOf(QStringLiteral("duplicateCopyPath:0:1"));
    const QString kept = textOf(QStringLiteral("duplicateCopyPath:0:0"));
    ASSERT_TRUE(QFile::exists(trashed));
    click(QStringLiteral("keepBestQualityButton:0"));
    ASSERT_TRUE(waitUntil([&] {
        // Trashing starts a new scan by itself, so the wait needs all three: the exact group gone,
        // the scan finished and one group left in the list.
        return studio().duplicates().exactGroupCount() == 0 && !studio().duplicates().isScanning() && studio().duplicates().groups()->count() == 1;
    }));
    nextFrame();
    EXPECT_FALSE(QFile::exists(trashed));
    EXPECT_TRUE(QFile::exists(kept));
    // The file is expected under its own name, which holds because the temporary home's Trash
    // starts out empty and no earlier file has taken that name.
    const QString name = QFileInfo(trashed).fileName();
    EXPECT_TRUE(QFile::exists(trashFolder() + QStringLiteral("/files/") + name));
    QFile info(trashFolder() + QStringLiteral("/info/") + name + QStringLiteral(".trashinfo"));
    ASSERT_TRUE(info.open(QIODevice::ReadOnly)) << "the Trash records where the file came from";
    const QList<QByteArray> lines = info.readAll().split('\n');
    EXPECT_EQ(lines.value(0), QByteArray("[Trash Info]"));
    // The record keeps the path percent-encoded with the slashes left as they are, so "01
    // Aurora.flac" is written as "01%20Aurora.flac".
    EXPECT_TRUE(lines.contains("Path=" + QUrl::toPercentEncoding(trashed, "/"))) << info.fileName().toStdString();
    EXPECT_EQ(textOf(QStringLiteral("exactGroupsFigure:value")), QStringLiteral("0"));
    EXPECT_EQ(textOf(QStringLiteral("fuzzyGroupsFigure:value")), QStringLiteral("1"));
    // The fuzzy group was number 1 and has moved up to 0, and nothing is left at 1.
    EXPECT_TRUE(textOf(QStringLiteral("duplicateGroupReason:0")).startsWith(QStringLiteral("Orbit")));
    EXPECT_EQ(item(QStringLiteral("duplicateGroup:1")), nullptr);
    // The message is that of the second scan, the one started by the clean-up, which is why it
    // counts one group.
    EXPECT_EQ(studio().toasts().message(), QStringLiteral("Found 1 duplicate group(s) (%1 reclaimable).").arg(studio().duplicates().reclaimableText()));
}

TEST_F(SignalAndDuplicatesWindowTest, aLibraryWithoutDuplicatesShowsZeroFiguresAndTheZeroCard)
{
    open(Library::unique);
    showDestination("duplicateFinder");
    // Starts the scan with the other button of the view; the test above uses the one named
    // scanLibraryNowButton.
    click(QStringLiteral("scanDuplicatesButton"));
    ASSERT_TRUE(waitUntil([&] { return studio().duplicates().hasSummary() && !studio().duplicates().isScanning(); }));
    nextFrame();
    // The figures are shown even when nothing was found, each with an explicit zero, and the zero
    // card stands beside them in place of the groups.
    const std::pair<const char*, const char*> figures[] = {
        {"exactGroupsFigure:value", "0"}, {"fuzzyGroupsFigure:value", "0"}, {"redundantCopiesFigure:value", "0"},
        {"reclaimableSpaceFigure:value", "0 B"}};
    for (const auto& [figure, value] : figures)
        EXPECT_EQ(textOf(QString::fromLatin1(figure)), QString::fromLatin1(value)) << figure;
    EXPECT_NE(item(QStringLiteral("zeroDuplicatesCard")), nullptr);
    EXPECT_EQ(textOf(QStringLiteral("zeroDuplicatesTitle")), QStringLiteral("Zero Duplicates Found"));
    EXPECT_EQ(item(QStringLiteral("duplicateGroup:0")), nullptr);
    EXPECT_EQ(item(QStringLiteral("duplicateIntroCard")), nullptr);
}

// ---- pictures of both views ----

struct ScreenshotCase {
    // Part of the picture's file name and, joined with the language, of the test's own name, so
    // the pair has to be unique in the table.
    const char* name;
    Library library;
    const char* language;
};

// Adds a parameter to the window fixture, so each case gets a server, a temporary home and an
// application of its own.
class SignalAndDuplicatesScreenshots : public SignalAndDuplicatesWindowTest,
                                       public testing::WithParamInterface<ScreenshotCase> {};

TEST_P(SignalAndDuplicatesScreenshots, bothViewsAreDrawnInEitherLanguage)
{
    // One pass takes the pictures of the device studio from top to bottom, then those of the
    // duplicate finder before and after a scan. A few checks in between make sure that the picture
    // shows the state its name promises.
    const ScreenshotCase& c = GetParam();
    const LoadedNullSink usbDAC(QStringLiteral("test_alsa_usb"),
                                QStringLiteral("device.description='Test USB DAC' device.bus=usb alsa.card=1 alsa.device=0"));
    const DefaultSinkSwitch restore(QStringLiteral("test_alsa_usb"));
    // The filled library decides more than the tracks: with it there is also music playing, an
    // equaliser preset and a set of direct outputs.
    const bool filled = c.library != Library::empty;
    // Direct outputs: the tests' ALSA PCMs with the filled library (one that takes any rate, one fixed, one
    // that is not there), none with the empty one.
    const TestAlsaDevices alsa;
    const EnvironmentOverride directOutputs(AudioDACInspectorService::namedPcmsVariable,
                                            filled ? "zm_48k_s32,zm_any,zm_missing" : "");
    open(c.library);
    // Chosen before either view is opened, so their texts are built in this language from the
    // start.
    studio().language().select(QString::fromLatin1(c.language));
    if (filled) {
        studio().equalizer().applyPreset(QStringLiteral("audiophileWarm"));
        studio().player().playTrack(trackTitled("Aurora"), studio().library().tracks());
    }
    showDestination("dacAndEQ");
    // Four sinks: the three of the tests' server and the USB one loaded above.
    ASSERT_TRUE(waitUntil([&] { return studio().output().deviceList()->count() >= 4; }, std::chrono::seconds(5)));
    nextFrame();
    // Aurora at 44.1 kHz on a sink running at 48 kHz brings up the button; with the empty library
    // nothing plays and there is nothing to match.
    EXPECT_EQ(item(QStringLiteral("rateMatchButton")) != nullptr, filled);
    screenshot(QStringLiteral("dacstudio-%1-%2.png").arg(QString::fromLatin1(c.name), QString::fromLatin1(c.language)));
    expectEveryButtonNamed();
    QQuickItem* devices = item(QStringLiteral("outputDevicesCard"));
    ASSERT_NE(devices, nullptr);
    scrollIntoView(*devices);
    screenshot(QStringLiteral("dacstudio-devices-%1-%2.png").arg(QString::fromLatin1(c.name), QString::fromLatin1(c.language)));
    // The filled case waits for its three devices, while for the empty one the condition holds at
    // once.
    ASSERT_TRUE(waitUntil([&] { return studio().output().directOutputList()->count() >= (filled ? 3 : 0); },
                          std::chrono::seconds(5)));
    nextFrame();
    QQuickItem* direct = item(QStringLiteral("directOutputsCard"));
    ASSERT_NE(direct, nullptr);
    EXPECT_EQ(item(QStringLiteral("directOutput:alsa:zm_48k_s32")) != nullptr, filled);
    // Tied to the length of the list and not to `filled`, since the machine running the test may
    // contribute direct outputs even when the test names none.
    EXPECT_EQ(item(QStringLiteral("noDirectOutputsText")) != nullptr, studio().output().directOutputList()->count() == 0);
    scrollIntoView(*direct);
    screenshot(QStringLiteral("dacstudio-direct-%1-%2.png").arg(QString::fromLatin1(c.name), QString::fromLatin1(c.language)));

    showDestination("duplicateFinder");
    screenshot(QStringLiteral("duplicates-intro-%1-%2.png").arg(QString::fromLatin1(c.name), QString::fromLatin1(c.language)));
    // Started through the view model, which leaves the introduction picture just taken undisturbed
    // by a click or a pressed button.
    studio().duplicates().scan();
    ASSERT_TRUE(waitUntil([&] { return studio().duplicates().hasSummary() && !studio().duplicates().isScanning(); }));
    nextFrame();
    // Compares with withDuplicates rather than with an empty library: a library of unique tracks
    // would show the zero card as well.
    EXPECT_EQ(item(QStringLiteral("zeroDuplicatesCard")) != nullptr, c.library != Library::withDuplicates);
    screenshot(QStringLiteral("duplicates-%1-%2.png").arg(QString::fromLatin1(c.name), QString::fromLatin1(c.language)));
    expectEveryButtonNamed();
    studio().language().select(QStringLiteral("en"));
}

// Both library states in both languages, four cases in all.
const ScreenshotCase screenshotCases[] = {
    {"filled", Library::withDuplicates, "en"},
    {"filled", Library::withDuplicates, "tr"},
    {"empty", Library::empty, "en"},
    {"empty", Library::empty, "tr"},
};

// Registers the cases with GoogleTest. The lambda gives them readable names such as "filled_en" in
// place of the running number.
INSTANTIATE_TEST_SUITE_P(Workspaces, SignalAndDuplicatesScreenshots, testing::ValuesIn(screenshotCases),
                         [](const testing::TestParamInfo<ScreenshotCase>& info) {
                             // GoogleTest takes letters, digits and underscores in these names, so
                             // the two parts are joined with an underscore.
                             return std::string(info.param.name) + "_" + info.param.language;
                         });

} // namespace
