// The program on a desktop of the test's own: a real window manager (openbox) in the test's X server,
// keys and clicks from xdotool, a private session bus and, where a case wants one, a tray host of the
// test's own that clicks the tray icon over D-Bus as a panel would. Screenshots of every surface are
// kept beside the test program.
#include "app/fixtures/DesktopSessionTest.h"
#include "app/surfaces/DesktopMiniBarController.h"
#include "app/surfaces/MenuBarMusicController.h"
#include "app/surfaces/MusicStudioWindowController.h"
#include "app/surfaces/SurfacePlacement.h"
#include "app/surfaces/ZorvMusicMainMenu.h"
#include "core/config/MusicAppConfig.h"
#include "core/library/LibraryWriterLock.h"
#include "core/library/MusicLibraryStore.h"
#include "core/playback/MusicPlaybackEngine.h"

#include "support/EnvironmentOverride.h"
#include "support/ExternalTool.h"
#include "support/PrivateSessionBus.h"
#include "support/TemporaryHome.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QProcess>
#include <QQuickWindow>
#include <QScreen>
#include <QSettings>
#include <QThread>

#include <gtest/gtest.h>

#include <csignal>
#include <memory>

namespace {

using namespace std::chrono_literals;

// Playback starts only after the window checks, so the spectrum being on at that point comes from
// the visible studio and not from the music. The shortcut steps then build on each other: each one
// starts from the player state that the previous wait confirmed.
TEST_F(DesktopSessionTest, studioOpensAtItsSizeAndItsShortcutsDrivePlayback)
{
    ZorvMusicAppDelegate& delegate = launch();
    QQuickWindow& window = studioWindow();
    EXPECT_EQ(window.title(), QStringLiteral("ZorvMusic"));
    EXPECT_EQ(window.size(), QSize(1240, 790));
    EXPECT_EQ(window.minimumSize(), QSize(1020, 660));
    EXPECT_FALSE(xprop(window, QStringLiteral("_NET_WM_STATE")).contains(QStringLiteral("SKIP_TASKBAR")));
    EXPECT_TRUE(delegate.viewModel().isStudioWindowVisible());
    EXPECT_TRUE(delegate.viewModel().player().engine().isSpectrumEnabled());
    playTwoTones();
    EXPECT_EQ(delegate.application().mainMenu().playPauseTitle(), QStringLiteral("Pause"));
    keepScreenshot("desktop-studio.png");

    // Keys reach the program through the X server and its event loop, so the effect shows some
    // time after the call returns. The same shortcut pauses and plays, so the first press must
    // have taken effect before the second is sent, or the two could not be told apart.
    pressKeys(window, QStringLiteral("ctrl+alt+p"));
    ASSERT_TRUE(waitUntil([&] { return playerStatus() == u"Paused"; })) << "Ctrl+Alt+P pauses";
    EXPECT_EQ(delegate.application().mainMenu().playPauseTitle(), QStringLiteral("Play"));
    pressKeys(window, QStringLiteral("ctrl+alt+p"));
    ASSERT_TRUE(waitUntil([&] { return playerStatus() == u"Playing"; })) << "Ctrl+Alt+P plays again";
    pressKeys(window, QStringLiteral("ctrl+Right"));
    ASSERT_TRUE(waitUntil([&] { return delegate.viewModel().player().queueIndex() == 1; })) << "Ctrl+Right moves to the next track";

    // The taskbar entry follows the setting at once.
    delegate.viewModel().settings().change([](MusicAppConfig& config) { config.hideDockIcon = true; }, StudioSettings::Save::now);
    // The window manager maintains _NET_WM_STATE on a mapped window and changes it on request, so
    // the property follows the setting with a delay and has to be polled.
    EXPECT_TRUE(waitUntil([&] { return xprop(window, QStringLiteral("_NET_WM_STATE")).contains(QStringLiteral("SKIP_TASKBAR")); }));
    delegate.viewModel().settings().change([](MusicAppConfig& config) { config.hideDockIcon = false; }, StudioSettings::Save::now);
    EXPECT_TRUE(waitUntil([&] { return !xprop(window, QStringLiteral("_NET_WM_STATE")).contains(QStringLiteral("SKIP_TASKBAR")); }));
}

// Visibility here means that the user can see some of the window, not that it is open: QWindow's
// isVisible() stays true under the cover while the view model's flag and the spectrum go off.
TEST_F(DesktopSessionTest, studioCoveredByAnotherWindowCountsAsNotVisible)
{
    ZorvMusicAppDelegate& delegate = launch();
    QQuickWindow& studio = studioWindow();
    ASSERT_TRUE(delegate.viewModel().isStudioWindowVisible());

    // Another program's window over the whole screen.
    QProcess cover;
    // At 1280x800 from the top left corner, the cover is larger than the studio's 1240x790 in both
    // directions, so no strip of a studio lying on the screen stays uncovered.
    cover.start(QStringLiteral("xmessage"), {QStringLiteral("-geometry"), QStringLiteral("1280x800+0+0"), QStringLiteral("covering")});
    ASSERT_TRUE(cover.waitForStarted());
    EXPECT_TRUE(waitUntil([&] { return !delegate.viewModel().isStudioWindowVisible(); }, 20s)) << "fully covered";
    EXPECT_FALSE(delegate.viewModel().player().engine().isSpectrumEnabled()) << "nothing shows the spectrum";
    EXPECT_TRUE(studio.isVisible()) << "covered is not closed";
    // Ending the process closes its X connection, and the server then removes its window, which
    // uncovers the studio. Waiting for the exit also reaps the process before the QProcess object
    // is destroyed.
    cover.kill();
    cover.waitForFinished();
    EXPECT_TRUE(waitUntil([&] { return delegate.viewModel().isStudioWindowVisible(); }, 20s)) << "uncovered again";
}

TEST_F(DesktopSessionTest, trayClicksOpenThePopoverToggleTheMusicAndOfferTheMenu)
{
    // The host has to be running before launch(), so that the program finds a tray when it starts;
    // the assertion on isSystemTrayAvailable() below depends on it.
    startTrayHost();
    ZorvMusicAppDelegate& delegate = launch();
    QQuickWindow& studio = studioWindow();
    ASSERT_TRUE(delegate.isSystemTrayAvailable());
    MusicStudioViewModel& viewModel = delegate.viewModel();

    // Exit code 0 says only that the D-Bus call was answered. The popover opens in its own time,
    // so its state is waited for separately.
    EXPECT_EQ(clickTray("Activate").exitCode, 0);
    ASSERT_TRUE(waitUntil([&] { return delegate.menuBarController().isPopoverShown(); })) << "a left click opens the popover";
    EXPECT_TRUE(viewModel.isPopoverVisible());
    QQuickWindow* popover = delegate.menuBarController().popover();
    // The popover must be on screen and hold the focus before its geometry is read, the screenshot
    // is taken and the click outside is sent.
    ASSERT_TRUE(waitUntil([&] { return popover->isExposed() && popover->isActive(); }));
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // Both sides use QRect's inclusive right edge, left + width - 1, so no correction by one is
    // needed: in an area 1280 wide starting at 0, right() is 1279 and the popover's last column is
    // expected at 1279 minus the margin.
    EXPECT_EQ(popover->geometry().topRight().x(), screen.right() - SurfacePlacement::popoverMargin)
        << "the tray does not say where its icon is: the popover opens at the top right";
    keepScreenshot("desktop-popover.png");

    // A click elsewhere closes it, as a menu would close.
    runExternalTool(QStringLiteral("xdotool"), {QStringLiteral("mousemove"), QString::number(studio.x() + 200),
                                                QString::number(studio.y() + 400), QStringLiteral("click"), QStringLiteral("1")});
    // The click went to a point 200 pixels right of and 400 below the studio's top left corner, in
    // the left part of the window and so away from the popover at the right edge of the screen.
    ASSERT_TRUE(waitUntil([&] { return !delegate.menuBarController().isPopoverShown(); })) << "a click elsewhere closes the popover";
    EXPECT_FALSE(viewModel.isPopoverVisible());

    playTwoTones();
    // SecondaryActivate is what a panel sends for a middle click. It toggles, so the pause is
    // awaited before the second call; the music is left playing, which the menu and tooltip checks
    // below rely on.
    EXPECT_EQ(clickTray("SecondaryActivate").exitCode, 0);
    EXPECT_TRUE(waitUntil([&] { return !viewModel.player().isPlaying(); })) << "a middle click pauses";
    EXPECT_EQ(clickTray("SecondaryActivate").exitCode, 0);
    EXPECT_TRUE(waitUntil([&] { return viewModel.player().isPlaying(); })) << "and plays again";

    // The menu a panel shows on a right click, read as the panel reads it.
    const QStringList item = trayItem();
    // The first entry is the bus name of the tray item and the second its object path; they become
    // the -d and -o arguments of the gdbus calls below.
    ASSERT_EQ(item.size(), 2);
    // The tray item lives in this very process, so its event loop must keep running while gdbus
    // waits for the reply. GetLayout takes the parent id, the depth and the property names: 0 is
    // the root, -1 the whole tree and an empty list all properties. The "--" keeps gdbus from
    // reading -1 as an option.
    const ExternalToolRun layout = runServing(QStringLiteral("gdbus"),
        {QStringLiteral("call"), QStringLiteral("--session"), QStringLiteral("-d"), item[0], QStringLiteral("-o"), QStringLiteral("/MenuBar"),
         QStringLiteral("-m"), QStringLiteral("com.canonical.dbusmenu.GetLayout"), QStringLiteral("--"), QStringLiteral("0"), QStringLiteral("-1"), QStringLiteral("[]")});
    ASSERT_EQ(layout.exitCode, 0) << layout.err.toStdString();
    // gdbus prints strings in single quotes, so searching with the quotes matches whole labels and
    // not parts of longer ones. "Pause" is expected, not "Play", because the second middle click
    // started the music again.
    for (const char* label : {"Pause", "Next Track", "Previous Track", "Open ZorvMusic Studio", "Show Desktop Mini Bar", "Quit ZorvMusic"})
        EXPECT_TRUE(layout.out.contains(QStringLiteral("'%1'").arg(QLatin1String(label)))) << label << " in " << layout.out.toStdString();
    const ExternalToolRun toolTip = runServing(QStringLiteral("gdbus"),
        {QStringLiteral("call"), QStringLiteral("--session"), QStringLiteral("-d"), item[0], QStringLiteral("-o"), item[1], QStringLiteral("-m"),
         QStringLiteral("org.freedesktop.DBus.Properties.Get"), QStringLiteral("org.kde.StatusNotifierItem"), QStringLiteral("ToolTip")});
    EXPECT_TRUE(toolTip.out.contains(QStringLiteral("ZorvMusic · first — "))) << toolTip.out.toStdString();
}

// The two surfaces hand over in both directions: by shortcut, by restoring the studio and by
// minimizing it from outside. After each of the first two, exactly one of the view model's two
// visibility flags is set.
TEST_F(DesktopSessionTest, miniBarTakesOverFromTheStudioAndGivesItBack)
{
    ZorvMusicAppDelegate& delegate = launch();
    QQuickWindow& studio = studioWindow();
    MusicStudioViewModel& viewModel = delegate.viewModel();

    pressKeys(studio, QStringLiteral("ctrl+shift+m"));
    ASSERT_TRUE(waitUntil([&] { return delegate.desktopMiniBarController().isShown(); })) << "Ctrl+Shift+M shows the mini bar";
    QQuickWindow* bar = delegate.desktopMiniBarController().window();
    ASSERT_TRUE(waitUntil([&] { return bar->isExposed(); }));
    EXPECT_EQ(bar->size(), SurfacePlacement::miniBarSize);
    const QString barState = xprop(*bar, QStringLiteral("_NET_WM_STATE"));
    EXPECT_TRUE(barState.contains(QStringLiteral("_NET_WM_STATE_ABOVE"))) << barState.toStdString();
    EXPECT_TRUE(barState.contains(QStringLiteral("_NET_WM_STATE_SKIP_TASKBAR"))) << barState.toStdString();
    // 4294967295 is 0xFFFFFFFF, the value with which the window manager specification marks a
    // window as being on all desktops.
    EXPECT_TRUE(xprop(*bar, QStringLiteral("_NET_WM_DESKTOP")).contains(QStringLiteral("4294967295"))) << "on every desktop";
    ASSERT_TRUE(waitUntil([&] { return studio.windowStates() & Qt::WindowMinimized; })) << "the studio steps aside";
    EXPECT_TRUE(xprop(studio, QStringLiteral("_NET_WM_STATE")).contains(QStringLiteral("_NET_WM_STATE_HIDDEN")));
    EXPECT_FALSE(viewModel.isStudioWindowVisible());
    EXPECT_TRUE(viewModel.isMiniBarVisible());
    // The studio is minimized by now, so the spectrum stays on for the bar alone; with no surface
    // in sight it would be off, as the covered studio shows.
    EXPECT_TRUE(viewModel.player().engine().isSpectrumEnabled()) << "the mini bar shows the spectrum";
    keepScreenshot("desktop-mini-bar.png");

    // Under X11 winId() is the server's own window id, so xdotool can address the window directly.
    // The request goes through the window manager, and the program learns of the restore only from
    // the resulting window events.
    runExternalTool(QStringLiteral("xdotool"), {QStringLiteral("windowactivate"), QString::number(studio.winId())});
    ASSERT_TRUE(waitUntil([&] { return !(studio.windowStates() & Qt::WindowMinimized); }));
    EXPECT_TRUE(waitUntil([&] { return !delegate.desktopMiniBarController().isShown(); })) << "restoring the studio hides the bar";
    EXPECT_TRUE(viewModel.isStudioWindowVisible());
    EXPECT_FALSE(viewModel.isMiniBarVisible());

    // Minimizing from the window manager brings the bar back, as the option says.
    runExternalTool(QStringLiteral("xdotool"), {QStringLiteral("windowminimize"), QString::number(studio.winId())});
    EXPECT_TRUE(waitUntil([&] { return delegate.desktopMiniBarController().isShown(); })) << "minimizing shows the mini bar";
}

TEST_F(DesktopSessionTest, miniBarSavedOffEveryScreenComesBackAtTheBottomCentre)
{
    {
        QDir().mkpath(libraryDirectory());
        // QSettings writes pending values at the latest when it is destroyed, so the enclosing
        // block must end before launch() for the program to find the saved frame.
        QSettings frames(QDir(libraryDirectory()).filePath(QStringLiteral("window-frames.ini")), QSettings::IniFormat);
        frames.setValue(QLatin1String(WindowFrameStore::miniBarName), QRect(5000, 5000, 404, 50));
    }
    ZorvMusicAppDelegate& delegate = launch();
    delegate.desktopMiniBarController().show();
    QQuickWindow* bar = delegate.desktopMiniBarController().window();
    ASSERT_NE(bar, nullptr);
    // The expected point comes from the same placement function, so this checks that the saved
    // frame was given up for the default position, not the arithmetic of that position.
    const QPoint expected = SurfacePlacement::miniBarDefaultOrigin({QGuiApplication::primaryScreen()->availableGeometry()});
    EXPECT_TRUE(waitUntil([&] { return bar->isExposed() && bar->position() == expected; }))
        << bar->position().x() << "," << bar->position().y();

    // Where the user drags it is where it comes back.
    bar->setPosition(100, 120);
    ASSERT_TRUE(waitUntil([&] { return bar->position() == QPoint(100, 120); }));
    // Ends the first program so that the second can know the position only from what was saved.
    // The references and pointers taken from the first one, delegate and bar, must not be used
    // after this line.
    m_delegate.reset();
    ZorvMusicAppDelegate& again = launch();
    again.desktopMiniBarController().show();
    EXPECT_EQ(again.desktopMiniBarController().window()->position(), QPoint(100, 120));
}

TEST_F(DesktopSessionTest, studioGoingAwayShowsTheMiniBarOnlyWhenItShould)
{
    MusicAppConfig withoutBar;
    withoutBar.showMiniBarOnMinimize = false;
    ZorvMusicAppDelegate& delegate = launch(withoutBar);
    QQuickWindow& studio = studioWindow();
    runExternalTool(QStringLiteral("xdotool"), {QStringLiteral("windowminimize"), QString::number(studio.winId())});
    ASSERT_TRUE(waitUntil([&] { return !delegate.viewModel().isStudioWindowVisible(); }));
    // A condition that never holds turns waitUntil into a fixed pause of 300 ms. That the bar
    // stays away cannot be waited for, so it gets this much time to appear before the check.
    waitUntil([] { return false; }, 300ms);
    EXPECT_FALSE(delegate.desktopMiniBarController().isShown()) << "the option is off";

    // Quitting while the studio shows never flashes the bar.
    delegate.viewModel().settings().change([](MusicAppConfig& config) { config.showMiniBarOnMinimize = true; }, StudioSettings::Save::now);
    runExternalTool(QStringLiteral("xdotool"), {QStringLiteral("windowactivate"), QString::number(studio.winId())});
    ASSERT_TRUE(waitUntil([&] { return delegate.viewModel().isStudioWindowVisible(); }));
    // Remembers any sighting: the flag stays true once a poll has seen the bar, so a bar that
    // shows briefly and hides again within the 300 ms still fails the test.
    bool barShown = false;
    delegate.quit();
    EXPECT_TRUE(delegate.isTerminating());
    waitUntil([&] {
        barShown = barShown || delegate.desktopMiniBarController().isShown();
        return false;
    }, 300ms);
    EXPECT_FALSE(barShown);
    // Stronger than the polling above, which could miss a flash between two polls: no window for
    // the bar may exist at all.
    EXPECT_EQ(delegate.desktopMiniBarController().window(), nullptr) << "the bar was never made";
}

// One start with startInMenuBarOnly set: trayHost is the condition and studioShown the expected
// outcome. Without a tray the studio has to open in spite of the setting.
struct MenuBarOnlyCase {
    const char* name;
    bool trayHost;
    bool studioShown;
};

class MenuBarOnlyLaunchTest : public DesktopSessionTest, public testing::WithParamInterface<MenuBarOnlyCase> {};

TEST_P(MenuBarOnlyLaunchTest, showsOnlyTheTrayWhenThereIsOne)
{
    if (GetParam().trayHost)
        startTrayHost();
    MusicAppConfig config;
    config.startInMenuBarOnly = true;
    ZorvMusicAppDelegate& delegate = launch(config);
    EXPECT_EQ(delegate.isSystemTrayAvailable(), GetParam().trayHost);
    EXPECT_EQ(delegate.viewModel().isSystemTrayAvailable(), GetParam().trayHost);
    // Without a tray there is no icon to click, so this case ends here; the rest checks the quiet
    // start and that the tray icon still leads to the popover.
    if (GetParam().studioShown) {
        EXPECT_TRUE(studioWindow().isVisible()) << "nothing else could reach the program";
        return;
    }
    waitUntil([] { return false; }, 300ms);
    EXPECT_FALSE(delegate.studioWindowController().hasWindow());
    EXPECT_FALSE(delegate.viewModel().isStudioWindowVisible());
    EXPECT_FALSE(delegate.viewModel().player().engine().isSpectrumEnabled()) << "no surface shows the spectrum";
    EXPECT_EQ(clickTray("Activate").exitCode, 0);
    EXPECT_TRUE(waitUntil([&] { return delegate.menuBarController().isPopoverShown(); }));
}

// The last argument names each case after its row. GoogleTest requires these names to be unique
// and made of letters, digits and underscores, so new rows must keep to that.
INSTANTIATE_TEST_SUITE_P(Tray, MenuBarOnlyLaunchTest,
                         testing::Values(MenuBarOnlyCase {"withTrayHost", true, false}, MenuBarOnlyCase {"withoutTrayHost", false, true}),
                         [](const testing::TestParamInfo<MenuBarOnlyCase>& info) { return std::string(info.param.name); });

// The real program, ended as a user or the session ends it.
class DesktopProgramTest : public DesktopSessionTest {
protected:
    // Runs the built program as a child process and returns once its studio window can be found.
    // It returns void because the ASSERT macros leave the function with a plain return, which ends
    // this helper but not the test that called it.
    void startProgram(const QStringList& arguments = {})
    {
        m_program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_program.start(QStringLiteral(ZORV_MUSIC_PROGRAM), arguments);
        ASSERT_TRUE(m_program.waitForStarted());
        // Asked again until it answers: a search fails outright when a window it looks at goes away
        // meanwhile (the program makes and drops helper windows while it starts).
        ASSERT_TRUE(waitUntil([&] {
            // The name is a regular expression anchored at both ends, so only a window titled
            // exactly ZorvMusic counts. xdotool prints one id per line; the first is kept, and
            // value(0) gives an empty string when there is none, which makes the wait go on.
            const ExternalToolRun found = runExternalTool(QStringLiteral("xdotool"),
                {QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"), QStringLiteral("^ZorvMusic$")});
            m_studioWindowId = found.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts).value(0);
            return found.exitCode == 0 && !m_studioWindowId.isEmpty();
        }, 60s)) << "the studio window never appeared";
    }

    // The program's exit code, or -1 when it is still running after 30 seconds or was ended by a
    // signal. An expected 0 therefore also rules out a crash and a hang.
    int waitForExit()
    {
        if (!m_program.waitForFinished(30'000))
            return -1;
        return m_program.exitStatus() == QProcess::NormalExit ? m_program.exitCode() : -1;
    }

    // Loads the library from its folder in the test's own process. To see the final state, call it
    // after waitForExit(), when the program can no longer write.
    MusicLibrarySnapshot storedLibrary() const
    {
        return MusicLibraryStore(m_home.dataHome() + QStringLiteral("/Zorvantis/ZorvMusic")).loadLibrary();
    }

    void TearDown() override
    {
        // A test that stopped early may leave the program running; it is ended here, before the
        // base fixture's own teardown.
        if (m_program.state() != QProcess::NotRunning) {
            m_program.kill();
            m_program.waitForFinished();
        }
        DesktopSessionTest::TearDown();
    }

    QProcess m_program;
    QString m_studioWindowId;
};

TEST_F(DesktopProgramTest, withoutATrayClosingTheStudioEndsTheProgramWithTheLibrarySaved)
{
    const QString song = makeTone(m_home.filePath(QStringLiteral("Music/closing.wav")), "3");
    startProgram({song});
    ASSERT_TRUE(waitUntil([&] { return playerStatus() == u"Playing"; }, 30s));
    // Closed at once, well inside the library's save delay.
    runExternalTool(QStringLiteral("xdotool"), {QStringLiteral("windowactivate"), QStringLiteral("--sync"), m_studioWindowId});
    // No window is named, so the key goes to whichever window has the focus. That is why the
    // activation before it uses --sync, which waits until the studio is active.
    runExternalTool(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("ctrl+w")});
    EXPECT_EQ(waitForExit(), 0) << "closing the only way in ends the program";
    const MusicLibrarySnapshot library = storedLibrary();
    ASSERT_EQ(library.tracks.size(), 1);
    EXPECT_EQ(library.tracks[0].url, QUrl::fromLocalFile(song));
}

TEST_F(DesktopProgramTest, sigtermDuringPlaybackEndsTheProgramWithPlayCountsSaved)
{
    startTrayHost();
    const QString song = makeTone(m_home.filePath(QStringLiteral("Music/term.wav")));
    startProgram({song});
    ASSERT_TRUE(waitUntil([&] { return playerStatus() == u"Playing"; }, 30s));
    ::kill(static_cast<pid_t>(m_program.processId()), SIGTERM);
    // A process that SIGTERM ends by default counts as a crash exit and would give -1 here, so 0
    // shows that the program caught the signal and shut down in order.
    EXPECT_EQ(waitForExit(), 0);
    const MusicLibrarySnapshot library = storedLibrary();
    ASSERT_EQ(library.tracks.size(), 1);
    EXPECT_EQ(library.tracks[0].playCount, 1);
}

TEST_F(DesktopProgramTest, theStudioHoldsItsLibraryUntilItEndsEvenWhenKilled)
{
    startProgram();
    const QString library = m_home.dataHome() + QStringLiteral("/Zorvantis/ZorvMusic");
    // The test poses as the command line program, a second writer that wants the same library
    // folder.
    const LibraryWriterLock::Holder commandLine =
        LibraryWriterLock::Holder::thisProcess(QString::fromLatin1(LibraryWriterLock::Holder::cliProgram));
    const LibraryWriterLock::Attempt whileRunning = LibraryWriterLock::tryAcquire(library, commandLine);
    EXPECT_FALSE(whileRunning.lock);
    ASSERT_TRUE(whileRunning.heldBy);
    EXPECT_TRUE(whileRunning.heldBy->isStudio());
    // Compared with the child's process id, so the holder is known to be the started program and
    // not this test process.
    EXPECT_EQ(whileRunning.heldBy->processId, m_program.processId());
    // The bus gives every connection a unique name that starts with a colon, such as ":1.42";
    // well-known names never do.
    EXPECT_TRUE(whileRunning.heldBy->busName.startsWith(u':')) << "the studio names its connection on the session bus";

    ::kill(static_cast<pid_t>(m_program.processId()), SIGKILL);
    // SIGKILL cannot be caught, so none of the program's own cleanup ran. The next attempt must
    // come after the process is gone, since until then the lock may still be held.
    ASSERT_TRUE(m_program.waitForFinished(10'000));
    const LibraryWriterLock::Attempt afterwards = LibraryWriterLock::tryAcquire(library, commandLine);
    EXPECT_TRUE(afterwards.lock) << "the kernel released the lock with the killed process";
}

} // namespace
