// The studio as it runs on a desktop: the real engine playing through the tests' sound server, the
// desktop's media controls and the suite's commands on a session bus of the test's own.
#include "app/ZorvMusicApplication.h"

#include "app/fixtures/StudioFixtures.h"
#include "core/config/MusicAppConfig.h"
#include "core/library/LibraryFileCodec.h"
#include "core/library/MusicLibraryStore.h"

#include "support/EnvironmentOverride.h"
#include "support/ExternalTool.h"
#include "support/MonitorRecorder.h"
#include "support/PcmRecording.h"
#include "support/PrivateSessionBus.h"
#include "support/SoundServerTest.h"
#include "support/SoundServerTools.h"
#include "support/TemporaryHome.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// Runs a tool as a child process and returns its exit code with both output streams, for tests
// that need the error text or expect a particular code. The caller judges the exit code; only a
// tool still running after 60 seconds is reported as a failure here.
ExternalToolRun runOnBusWithErrors(const PrivateSessionBus& bus, const QString& program, const QStringList& arguments)
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The address goes into the child's copy of the environment, so the tool talks to the bus
    // passed in, whatever this process has set for itself.
    environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), bus.address());
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
    // The controller answers on this thread: keep its event loop running while the tool waits.
    EXPECT_TRUE(waitUntil([&] { return process.state() == QProcess::NotRunning; }, std::chrono::seconds(60)));
    // A crashed tool gives -1, so that its leftover exit code cannot be mistaken for a success.
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAllStandardOutput()), QString::fromUtf8(process.readAllStandardError())};
}

// The short form for commands that must succeed: a non-zero exit is recorded as a failure, but the
// output is still returned and the test goes on. Inside a polling condition this means that one
// failed run fails the test, even if a later poll gets the wanted text.
QString runOnBus(const PrivateSessionBus& bus, const QString& program, const QStringList& arguments)
{
    const ExternalToolRun run = runOnBusWithErrors(bus, program, arguments);
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    return run.out.trimmed();
}

// The longest run of frames in which every channel is silent, between the first and the last sound.
std::size_t longestSilenceInside(const PcmRecording& recording)
{
    // Starting `first` past the end and `last` at 0 covers a recording without sound: the second
    // loop then has nothing to walk and the result is 0. A result of 0 therefore does not prove
    // that anything was heard.
    std::size_t first = recording.frameCount(), last = 0;
    // Silence means exactly zero in all channels, not merely quiet: one non-zero sample in one
    // channel makes the frame count as sound.
    const auto silent = [&](std::size_t frame) {
        for (int channel = 0; channel < recording.channelCount; ++channel)
            if (recording.sample(frame, channel) != 0)
                return false;
        return true;
    };
    for (std::size_t frame = 0; frame < recording.frameCount(); ++frame)
        if (!silent(frame)) {
            first = std::min(first, frame);
            last = frame;
        }
    std::size_t longest = 0, run = 0;
    // Frames with the levels 0 0 5 0 0 7 0 give `first` 2 and `last` 5; the run counts 0, 1, 2, 0
    // and the result is 2. The silence before and after the sound stays out of it, since a
    // recorder starts early and stops late. The second condition matters for an empty recording,
    // where `first` and `last` are both 0.
    for (std::size_t frame = first; frame <= last && frame < recording.frameCount(); ++frame) {
        run = silent(frame) ? run + 1 : 0;
        longest = std::max(longest, run);
    }
    return longest;
}

// A session bus of the test's own as the process's session bus (QtDBus opens it on first use, and CTest
// runs every case in a process of its own), and a temporary home.
class StudioOnPrivateBusTest : public testing::Test {
protected:
    // A fatal failure here makes GoogleTest skip the test body, so no studio is started against a
    // bus that is not there.
    void SetUp() override { ASSERT_TRUE(m_bus.isRunning()); }

    // The library folder matches the one the tests hand to MusicLibraryStore, so a configuration
    // saved there beforehand is what the studio starts with. The output is "null" unless a test
    // needs to hear something and asks for another.
    ZorvMusicApplication::Options options(const QString& audioOutput = QStringLiteral("null")) const
    {
        ZorvMusicApplication::Options options;
        options.libraryDirectory = m_home.filePath(QStringLiteral("library"));
        options.audioOutput = audioOutput;
        return options;
    }

    // A stereo 16-bit tone made by sox at `path` (its folders made).
    static void makeTone(const QString& path, int frequency = 440, const char* seconds = "1")
    {
        // sox does not create missing folders for its output file.
        QDir().mkpath(QFileInfo(path).absolutePath());
        // With -n sox reads no input; the options before `path` set the output's format and those
        // after it describe the tone. The file type follows from the extension, so the same call
        // makes FLAC and WAV files.
        const ExternalToolRun made = runExternalTool(QStringLiteral("sox"),
            {QStringLiteral("-n"), QStringLiteral("-r"), QStringLiteral("44100"), QStringLiteral("-b"), QStringLiteral("16"),
             QStringLiteral("-c"), QStringLiteral("2"), path, QStringLiteral("synth"), QString::fromLatin1(seconds),
             QStringLiteral("sine"), QString::number(frequency), QStringLiteral("vol"), QStringLiteral("0.5")});
        // A fatal assertion leaves only this helper: the caller runs on with the failure recorded
        // and the file missing.
        ASSERT_EQ(made.exitCode, 0) << made.err.toStdString();
    }

    // The order of these members matters: the override below reads the address from the bus, so
    // the bus has to be constructed first. Destruction runs the other way round, and the variable
    // is restored before the bus goes.
    PrivateSessionBus m_bus;
    EnvironmentOverride m_busAddress {"DBUS_SESSION_BUS_ADDRESS", m_bus.address().toUtf8()};
    TemporaryHome m_home;
};

// Plays real sound through the test server and records it at the sink, then moves the same
// studio's queue from outside, first by the suite's command line and then by the desktop's media
// controls.
TEST_F(StudioOnPrivateBusTest, playsTheQueueGaplesslyAndObeysMediaControlsAndTheSuite)
{
    const QString music = m_home.filePath(QStringLiteral("Music"));
    const int frequencies[] = {330, 440, 550, 660};
    for (int i = 0; i < 4; ++i)
        makeTone(QDir(music).filePath(QStringLiteral("%1.flac").arg(i + 1)), frequencies[i], "1.5");
    const QString libraryDirectory = m_home.filePath(QStringLiteral("library"));
    MusicAppConfig config;
    config.watchedFolders = {music};
    config.volume = 1.0f;
    // The configuration has to be on disk before the application is constructed, which then finds
    // the watched folder and scans it without further prompting.
    MusicLibraryStore(libraryDirectory).saveConfig(config);

    ZorvMusicApplication application(options(QStringLiteral("pulse")));
    MusicStudioViewModel& studio = application.studio();
    // Both conditions are needed: the count alone could be reached while the scan is still at work
    // on the tracks.
    ASSERT_TRUE(waitUntil([&] { return studio.library().trackCount() == 4 && !studio.library().isScanning(); }));

    // Three tracks of one format, played from the first: one unbroken stream at the sink.
    const QList<AudioTrack> three = studio.library().tracks().mid(0, 3);
    QStringList started;
    // Connected before playback starts, so that the title of the first track is recorded too.
    QObject::connect(&studio.player(), &StudioPlayer::currentTrackChanged, [&] { started.append(studio.player().currentTitle()); });
    // The recording has the tones' own rate of 44100 Hz, so frames can be counted directly as
    // playing time. It starts before playback so that the first frames are not missed.
    MonitorRecorder recorder(QStringLiteral("test_cd44"), QStringLiteral("s16le"), 44100);
    ASSERT_TRUE(recorder.start());
    studio.player().playTrack(three[0], three);
    // A stopped player alone would also be true before playback begins; together with index 2, the
    // last of the three tracks, it means that the queue has run to its end.
    ASSERT_TRUE(waitUntil([&] { return studio.player().queueIndex() == 2 && studio.player().playbackState() == PlaybackState::stopped; },
                          std::chrono::seconds(30)));
    const PcmRecording recording = recorder.stop();
    // The extra parentheses keep the preprocessor from splitting the braced list at its commas
    // into several macro arguments.
    EXPECT_EQ(started, (QStringList {three[0].title, three[1].title, three[2].title}));
    EXPECT_EQ(studio.player().currentTrack()->id, three[2].id) << "the last track stays current after the end";
    // The copies in `three` were taken before playback and still hold the old counts, so each
    // track is looked up again by its id in the library.
    for (const AudioTrack& track : three)
        EXPECT_EQ(studio.library().tracks()[studio.library().index().indexOf(track.id).value()].playCount, 1) << track.title.toStdString();
    // Three tracks of 1.5 s make 198,450 frames at 44,100 a second. The bound of 176,400 frames,
    // or 4 s, leaves half a second for what the recorder may miss, yet a lost track would fall
    // below it.
    EXPECT_GT(recording.frameCount(), 44'100u * 4);
    // A sine passes through zero by itself, so a few silent frames are normal. 64 frames are about
    // 1.5 ms, far shorter than a pause made by closing and reopening the output.
    EXPECT_LT(longestSilenceInside(recording), 64u) << "a gap between the tracks";

    // The whole library as the queue, driven from outside.
    studio.player().playTrack(studio.library().tracks()[0], studio.library().tracks());
    ASSERT_TRUE(waitUntil([&] { return studio.player().isPlaying(); }));
    runOnBus(m_bus, QStringLiteral(ZORV_CLI_PATH), {QStringLiteral("suite"), QStringLiteral("send"), QStringLiteral("musicNextTrack")});
    ASSERT_TRUE(waitUntil([&] { return studio.player().queueIndex() == 1; })) << "the suite's next";
    runOnBus(m_bus, QStringLiteral("playerctl"), {QStringLiteral("--player=zorvmusic"), QStringLiteral("next")});
    ASSERT_TRUE(waitUntil([&] { return studio.player().queueIndex() == 2; })) << "the desktop's next";
    // Each poll starts the tool afresh and compares its answer with the title current at that
    // moment, because the short tracks keep moving on while the test waits.
    ASSERT_TRUE(waitUntil([&] {
        return runOnBus(m_bus, QStringLiteral(ZORV_CLI_PATH), {QStringLiteral("suite"), QStringLiteral("status")})
            .contains(QStringLiteral("\"title\":\"%1\"").arg(studio.player().currentTitle()));
    })) << "suite status shows what the studio publishes";
}

// It switches the server's default sink, so it runs only against the tests' own server, and puts the
// default back however it ends.
class StudioDevicesEndToEndTest : public SoundServerTest {};

TEST_F(StudioDevicesEndToEndTest, listsTheServersOutputsAndSwitchesTheDefault)
{
    // Declared before the application, so it is destroyed after it: the default sink is put back
    // only once the studio has gone.
    const DefaultSinkSwitch restore(QStringLiteral("test_cd44"));
    const TemporaryHome home;
    ZorvMusicApplication::Options options;
    options.libraryDirectory = home.filePath(QStringLiteral("library"));
    options.audioOutput = QStringLiteral("null");
    // This fixture has no bus of its own, so the studio is told to stay off the session bus.
    options.joinSessionBus = false;
    ZorvMusicApplication application(options);
    MusicStudioViewModel& studio = application.studio();
    ASSERT_TRUE(waitUntil([&] { return studio.output().outputDevices().size() == 3; })) << "the first refresh lists the test sinks";
    ASSERT_TRUE(studio.output().activeDevice());
    EXPECT_EQ(studio.output().activeDevice()->uid, QStringLiteral("test_cd44"));
    EXPECT_EQ(studio.output().signalPath().dacName, studio.output().activeDevice()->name);

    const auto hiRes = std::find_if(studio.output().outputDevices().cbegin(), studio.output().outputDevices().cend(),
                                    [](const AudioDACDevice& device) { return device.uid == u"test_hires96"; });
    ASSERT_NE(hiRes, studio.output().outputDevices().cend());
    // The device is copied out of the list, so that nothing below depends on an iterator into a
    // list that a refresh may replace.
    const AudioDACDevice target = *hiRes;
    studio.output().select(target);
    // The device is tested for presence before it is read, since there may be none for a moment
    // while the output changes.
    ASSERT_TRUE(waitUntil([&] { return studio.output().activeDevice() && studio.output().activeDevice()->uid == u"test_hires96"; }));
    EXPECT_EQ(studio.toasts().message(), QStringLiteral("Output switched to Test HiRes 96 kHz (96 kHz)"));
    EXPECT_EQ(studio.settings().config().preferredOutputDeviceUID, QStringLiteral("test_hires96"));
    EXPECT_EQ(studio.output().signalPath().dacRateHz, 96000);

    // PulseAudio cannot lock a running sink's rate: the studio says so and lists the devices again.
    const QString hiResFile = home.filePath(QStringLiteral("hires.wav"));
    const ExternalToolRun made = runExternalTool(QStringLiteral("sox"),
        {QStringLiteral("-n"), QStringLiteral("-r"), QStringLiteral("96000"), QStringLiteral("-b"), QStringLiteral("24"),
         hiResFile, QStringLiteral("synth"), QStringLiteral("2"), QStringLiteral("sine"), QStringLiteral("440")});
    ASSERT_EQ(made.exitCode, 0) << made.err.toStdString();
    studio.openExternalAudioURLs({QUrl::fromLocalFile(hiResFile)}, true);
    // Matching works on the current track's rate, so the opened file has to have become current
    // first.
    ASSERT_TRUE(waitUntil([&] { return studio.player().currentTrack().has_value(); }));
    studio.output().matchSampleRateToCurrentTrack();
    // The message about the switched output may still be showing; waiting for an error tells the
    // refusal apart from it.
    ASSERT_TRUE(waitUntil([&] { return studio.toasts().isError(); }));
    EXPECT_EQ(studio.toasts().message(), QStringLiteral("DAC refused sample rate change."));
    EXPECT_EQ(studio.output().outputDevices().size(), 3u);
}

// Runs the first studio inside the test process and the second as a separate program, so that the
// handover really crosses the bus between two processes.
TEST_F(StudioOnPrivateBusTest, aSecondLaunchHandsItsFilesAndURLsToTheFirst)
{
    const QString file = m_home.filePath(QStringLiteral("Downloads/given.wav"));
    makeTone(file);
    ZorvMusicApplication first(options());
    int studioRequests = 0;
    first.studio().onOpenStudioRequested = [&] { ++studioRequests; };
    ASSERT_TRUE(waitUntil([&] { return first.studio().library().isLoaded() && !first.studio().library().isScanning(); }));

    // The second launch is a real one of the program; it needs no window to hand things over.
    QProcess second;
    // The copy includes the bus address that the fixture has put into this process's environment,
    // which is how the second program comes to look for the first studio on the private bus.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    second.setProcessEnvironment(environment);
    second.start(QStringLiteral(ZORV_MUSIC_PROGRAM), {QStringLiteral("zorvmusic://dac"), file});
    // Waiting through the event loop, rather than blocking on the process, lets the first studio
    // answer the second while it hands things over.
    ASSERT_TRUE(waitUntil([&] { return second.state() == QProcess::NotRunning; }, std::chrono::seconds(20)));
    EXPECT_EQ(second.exitCode(), 0) << second.readAllStandardError().toStdString();

    ASSERT_TRUE(waitUntil([&] { return first.studio().player().currentTrack().has_value(); }));
    EXPECT_EQ(first.studio().player().currentTrack()->url, QUrl::fromLocalFile(file));
    EXPECT_EQ(first.studio().browser().selectedDestinationKey(), QStringLiteral("dacAndEQ"));
    EXPECT_EQ(studioRequests, 2) << "the URL and the opened file each bring the studio forward";
}

// The desktop's way in: the entry installed for the user (as scripts/run does) makes xdg-open hand a
// zorvmusic: URL to the running instance.
TEST_F(StudioOnPrivateBusTest, xdgOpenReachesTheRunningStudioThroughTheDesktopEntry)
{
    const QString applications = m_home.dataHome() + QStringLiteral("/applications");
    ASSERT_TRUE(QDir().mkpath(applications));
    QFile entryTemplate(QStringLiteral(ZORV_DESKTOP_ENTRY_TEMPLATE));
    ASSERT_TRUE(entryTemplate.open(QIODevice::ReadOnly));
    QFile entry(applications + QStringLiteral("/com.zorvantis.zorvmusic.desktop"));
    ASSERT_TRUE(entry.open(QIODevice::WriteOnly));
    // The installed entry has a placeholder where the program's path belongs; filling it in makes
    // the entry start the program built with these tests.
    entry.write(entryTemplate.readAll().replace("@ZORV_DESKTOP_EXEC@", ZORV_MUSIC_PROGRAM));
    // Closing writes out what QFile still buffers, so that xdg-open reads a whole entry; the same
    // holds for the list of defaults below.
    entry.close();
    QFile mimeapps(m_home.filePath(QStringLiteral(".config/mimeapps.list")));
    QDir().mkpath(QFileInfo(mimeapps).absolutePath());
    ASSERT_TRUE(mimeapps.open(QIODevice::WriteOnly));
    // Desktops look up the handler of a URL scheme under the type x-scheme-handler/ followed by
    // the scheme. The file name given here must be that of the entry written above.
    mimeapps.write("[Default Applications]\nx-scheme-handler/zorvmusic=com.zorvantis.zorvmusic.desktop\n");
    mimeapps.close();

    ZorvMusicApplication first(options());
    int studioRequests = 0;
    first.studio().onOpenStudioRequested = [&] { ++studioRequests; };

    QProcess opener;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    // With only the system's shared folder listed here, the studio's entry has to be found where
    // the test wrote it, in the user's own data folder.
    environment.insert(QStringLiteral("XDG_DATA_DIRS"), QStringLiteral("/usr/share"));
    // xdg-open asks the scheme's handler only inside a graphical session; the program itself needs no
    // display to hand the URL over.
    environment.insert(QStringLiteral("WAYLAND_DISPLAY"), QStringLiteral("zorvmusic-test-no-display"));
    opener.setProcessEnvironment(environment);
    opener.start(QStringLiteral("xdg-open"), {QStringLiteral("zorvmusic://dac")});
    // The test waits for the effect in the running studio, not for xdg-open to finish, because the
    // tool's exit would not show that the URL arrived.
    ASSERT_TRUE(waitUntil([&] { return first.studio().browser().selectedDestinationKey() == u"dacAndEQ"; }, std::chrono::seconds(20)))
        << opener.readAllStandardError().toStdString();
    EXPECT_EQ(studioRequests, 1);
    // The opener is given time to end by itself, since destroying a QProcess that still runs kills
    // its program.
    EXPECT_TRUE(waitUntil([&] { return opener.state() == QProcess::NotRunning; }, std::chrono::seconds(20)));
}

// A studio running on a library of two tones, with the user's favourite set and not yet saved.
class StudioHoldingItsLibraryTest : public StudioOnPrivateBusTest {
protected:
    void SetUp() override
    {
        StudioOnPrivateBusTest::SetUp();
        makeTone(m_home.filePath(QStringLiteral("Music/one.flac")), 330);
        makeTone(m_home.filePath(QStringLiteral("Music/two.flac")), 440);
        MusicAppConfig config;
        config.watchedFolders = {m_home.filePath(QStringLiteral("Music"))};
        MusicLibraryStore(m_library).saveConfig(config);
        // Created here and not as a member initializer, because the files and the configuration
        // must exist before the studio starts.
        m_application = std::make_unique<ZorvMusicApplication>(options());
        ASSERT_TRUE(waitUntil([&] { return studio().library().trackCount() == 2 && !studio().library().isScanning(); }));
        m_favorite = studio().library().tracks()[0].id;
        // The change exists only in the running studio at first. That is what lets the tests see
        // whether a write by someone else destroys it.
        studio().browser().toggleFavorite(m_favorite);
    }

    MusicStudioViewModel& studio() { return m_application->studio(); }
    // Reads the library file anew at each call through a store of its own, so it shows what is on
    // disk and not what the studio holds in memory.
    MusicLibrarySnapshot stored() const { return MusicLibraryStore(m_library).loadLibrary(); }
    // A missing track and a track without the mark both give false, so one check covers a lost
    // entry as well as a lost change.
    static bool isFavorite(const QList<AudioTrack>& tracks, const QUuid& id)
    {
        return std::any_of(tracks.cbegin(), tracks.cend(), [&](const AudioTrack& track) { return track.id == id && track.isFavorite; });
    }

    const QString m_library = m_home.filePath(QStringLiteral("library"));
    // As a member of the derived class it is destroyed before the base's home folder and bus,
    // which the studio uses while it runs.
    std::unique_ptr<ZorvMusicApplication> m_application;
    QUuid m_favorite;
};

TEST_F(StudioHoldingItsLibraryTest, theCommandLinesWritesReachTheStudioAndTheFileHoldsBoth)
{
    // The new file lies outside the watched folder, so it can enter the library only by the scan
    // command and not by the studio's own scan.
    makeTone(m_home.filePath(QStringLiteral("Downloads/new-album/three.flac")), 550);
    const ExternalToolRun scan = runOnBusWithErrors(m_bus, QStringLiteral(ZORV_CLI_PATH),
        {QStringLiteral("scan"), QStringLiteral("--library-dir"), m_library, QStringLiteral("--save"),
         m_home.filePath(QStringLiteral("Downloads/new-album"))});
    ASSERT_EQ(scan.exitCode, 0) << scan.err.toStdString();
    // The process number is the test's own, because the studio runs inside the test process. One
    // file is new, and the two tones from the set-up are the tracks kept.
    EXPECT_EQ(scan.err, QStringLiteral("Handed to the running ZorvMusic (process %1), which saved the library: 1 added, "
                                       "0 updated, 0 removed, 2 kept.\n")
                            .arg(QCoreApplication::applicationPid()));
    EXPECT_EQ(studio().library().trackCount(), 3) << "the studio has the new track at once";
    EXPECT_TRUE(isFavorite(studio().library().tracks(), m_favorite));
    EXPECT_EQ(studio().toasts().message(), QStringLiteral("Library updated from the command line: 1 added, 0 updated, 0 removed"));
    // The file may be written a little later than the studio's list changes, so the disk is polled
    // while the list above is checked at once.
    ASSERT_TRUE(waitUntil([&] { return stored().tracks.size() == 3; })) << "the studio saved it";
    EXPECT_TRUE(isFavorite(stored().tracks, m_favorite)) << "the studio's own change was not written over";

    // The authenticity pass runs in the tool; the studio stores its reports.
    const ExternalToolRun analysed = runOnBusWithErrors(m_bus, QStringLiteral(ZORV_CLI_PATH),
        {QStringLiteral("authenticity"), QStringLiteral("--library-dir"), m_library, QStringLiteral("--json")});
    EXPECT_TRUE(analysed.err.contains(QStringLiteral("which stored 3 reports with its library"))) << analysed.err.toStdString();
    EXPECT_TRUE(std::all_of(studio().library().tracks().cbegin(), studio().library().tracks().cend(),
                            [](const AudioTrack& track) { return track.authenticity.has_value(); }));

    // After the studio has ended, the file is read once more: its last save must still hold the
    // new track, the favourite and the reports together.
    m_application->terminate();
    const MusicLibrarySnapshot final = stored();
    ASSERT_EQ(final.tracks.size(), 3);
    EXPECT_TRUE(isFavorite(final.tracks, m_favorite));
    EXPECT_TRUE(std::all_of(final.tracks.cbegin(), final.tracks.cend(),
                            [](const AudioTrack& track) { return track.authenticity.has_value(); }));
}

TEST_F(StudioHoldingItsLibraryTest, aFileAnotherProgramWroteWhileTheStudioRunsIsMergedNotLost)
{
    // An older program, or a sync tool, that knows nothing of the lock.
    ASSERT_TRUE(waitUntil([&] { return isFavorite(stored().tracks, m_favorite); }));
    const QString added = m_home.filePath(QStringLiteral("Elsewhere/four.flac"));
    makeTone(added, 660);
    // The other program's version starts from the file as it is now, with the favourite already in
    // it, so its later write differs from the studio's state only by the edits made here.
    MusicLibrarySnapshot theirs = stored();
    // The fourth track is a copy with its own id, address and title. It is taken before the play
    // count below is changed, so the edits come to exactly one new track and one changed one, as
    // the message checked further down says.
    AudioTrack fourth = theirs.tracks[1];
    fourth.id = QUuid::createUuid();
    fourth.url = QUrl::fromLocalFile(added);
    fourth.title = QStringLiteral("Four");
    theirs.tracks.append(fourth);
    theirs.tracks[1].playCount = 12;
    MusicLibraryStore(m_library).saveLibrary(theirs);

    ASSERT_TRUE(waitUntil([&] { return studio().library().trackCount() == 3; })) << "the studio noticed the file and took its tracks";
    EXPECT_EQ(studio().library().tracks()[1].playCount, 12);
    EXPECT_TRUE(studio().toasts().message().value_or(QString()).contains(QStringLiteral("1 new and 1 changed")))
        << studio().toasts().message().value_or(QString()).toStdString();

    // The studio's next change is saved beside the other program's work, not over it.
    const QUuid second = studio().library().tracks()[1].id;
    studio().browser().toggleFavorite(second);
    // Nothing waits for a save after the toggle, so ending the studio has to write the pending
    // change itself, on top of the tracks taken over from the other program.
    m_application->terminate();
    const MusicLibrarySnapshot final = stored();
    ASSERT_EQ(final.tracks.size(), 3);
    EXPECT_EQ(final.tracks[2].title, QStringLiteral("Four"));
    EXPECT_EQ(final.tracks[1].playCount, 12);
    EXPECT_TRUE(isFavorite(final.tracks, m_favorite));
    EXPECT_TRUE(isFavorite(final.tracks, second));
}

} // namespace
