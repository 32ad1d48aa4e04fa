/*
 * Joins the studio window, the tray icon and the mini bar through callbacks, and runs the start
 * and the end of the program. applicationDidFinishLaunching() makes the three surface controllers
 * and hands their callbacks to the window controllers, the main menu and the view model, so it has
 * to run before one surface can open another. Showing the studio hides the mini bar, while
 * dismissing the studio may bring the bar up on a later turn of the event loop. Each way of ending
 * leads to applicationWillTerminate(), whose work is done once; m_isTerminating keeps the bar from
 * appearing meanwhile.
 */
#include "app/ZorvMusicAppDelegate.h"

#include "app/surfaces/DesktopMiniBarController.h"
#include "app/surfaces/MenuBarMusicController.h"
#include "app/surfaces/MusicStudioWindowController.h"
#include "app/surfaces/QuickDialogFileChooser.h"
#include "app/surfaces/ZorvMusicMainMenu.h"
#include "kit/log/ZorvAppLogger.h"
#include "kit/version/ZorvAppVersion.h"

#include <QCoreApplication>
#include <QPointer>
#include <QQuickWindow>
#include <QSysInfo>
#include <QSystemTrayIcon>
#include <QTimer>

#include <utility>

namespace {

ZorvAppLogger& logger()
{
    return ZorvAppLogger::shared(QStringLiteral("ZorvMusic"));
}

// A callback that does nothing once the delegate is gone.
template <typename Function>
auto weakly(ZorvMusicAppDelegate* delegate, Function function)
{
    // The QPointer turns null when the delegate is destroyed, so a surface or view model may keep
    // the callback longer than the delegate lives. The arguments are forwarded after the delegate,
    // as with the `hide` flag of onHideDockIconChanged.
    return [delegate = QPointer<ZorvMusicAppDelegate>(delegate), function = std::move(function)](auto&&... arguments) {
        if (delegate)
            function(*delegate, std::forward<decltype(arguments)>(arguments)...);
    };
}

} // namespace

// m_frames takes its folder from m_application, so m_application must stay declared before it in
// the class.
ZorvMusicAppDelegate::ZorvMusicAppDelegate(ZorvMusicApplication::Options options)
    : m_application(options)
    , m_frames(m_application.libraryDirectory())
{
    // Whatever ends the event loop (a quit from a menu, a signal, the session's logout) saves first.
    connect(qApp, &QCoreApplication::aboutToQuit, this, &ZorvMusicAppDelegate::applicationWillTerminate);
}

ZorvMusicAppDelegate::~ZorvMusicAppDelegate()
{
    // Covers a delegate destroyed without the event loop having ended, as when it was never
    // started. After a normal quit this call returns at once.
    applicationWillTerminate();
}

void ZorvMusicAppDelegate::applicationDidFinishLaunching()
{
    MusicStudioViewModel& studio = viewModel();
    logger().info(QStringLiteral("ZorvMusic %1 launched (Linux %2)")
                      .arg(ZorvAppVersion::current().detailedDisplay(), QSysInfo::prettyProductName()),
                  QStringLiteral("lifecycle"));
    // Asked once and kept: both the choice of what to show below and the meaning of closing the
    // studio later rest on this one answer.
    m_isSystemTrayAvailable = QSystemTrayIcon::isSystemTrayAvailable();
    studio.setSystemTrayAvailable(m_isSystemTrayAvailable);

    m_studioWindowController = std::make_unique<MusicStudioWindowController>(studio, m_application.engine(), m_frames);
    // Applied before the first show; changes made while running arrive through
    // onHideDockIconChanged below.
    m_studioWindowController->setSkipTaskbar(studio.settings().config().hideDockIcon);
    m_desktopMiniBarController = std::make_unique<DesktopMiniBarController>(
        studio, m_application.engine(), m_frames, weakly(this, [](ZorvMusicAppDelegate& self) { self.showStudio(); }));

    m_studioWindowController->onMinimized = weakly(this, [](ZorvMusicAppDelegate& self) { self.scheduleMiniBarAfterStudioDismissal(); });
    m_studioWindowController->onClosed = weakly(this, [](ZorvMusicAppDelegate& self) {
        // Without a tray nothing could bring a closed studio back: closing it ends the program.
        if (!self.m_isSystemTrayAvailable) {
            self.quit();
            return;
        }
        self.scheduleMiniBarAfterStudioDismissal();
    });
    m_studioWindowController->onRestored = weakly(this, [](ZorvMusicAppDelegate& self) { self.m_desktopMiniBarController->hide(); });

    MenuBarMusicController::Actions trayActions;
    trayActions.openStudio = weakly(this, [](ZorvMusicAppDelegate& self) { self.showStudio(); });
    trayActions.openMiniBar = weakly(this, [](ZorvMusicAppDelegate& self) { self.enterDesktopMiniBarMode(); });
    trayActions.quit = weakly(this, [](ZorvMusicAppDelegate& self) { self.quit(); });
    m_menuBarController = std::make_unique<MenuBarMusicController>(studio, m_application.engine(), std::move(trayActions));

    ZorvMusicMainMenu::Surfaces menuSurfaces;
    menuSurfaces.showStudio = weakly(this, [](ZorvMusicAppDelegate& self) { self.showStudio(); });
    menuSurfaces.enterMiniBar = weakly(this, [](ZorvMusicAppDelegate& self) { self.enterDesktopMiniBarMode(); });
    menuSurfaces.hideStudio = weakly(this, [](ZorvMusicAppDelegate& self) { self.m_studioWindowController->hide(); });
    menuSurfaces.minimizeStudio = weakly(this, [](ZorvMusicAppDelegate& self) { self.m_studioWindowController->minimize(); });
    menuSurfaces.closeStudio = weakly(this, [](ZorvMusicAppDelegate& self) { self.m_studioWindowController->close(); });
    menuSurfaces.quit = weakly(this, [](ZorvMusicAppDelegate& self) { self.quit(); });
    // The menu was made with empty surfaces in ZorvMusicApplication's constructor, because the
    // window controllers these callbacks use did not exist yet.
    m_application.mainMenu().setSurfaces(std::move(menuSurfaces));

    studio.onHideDockIconChanged = weakly(this, [](ZorvMusicAppDelegate& self, bool hide) {
        self.m_studioWindowController->setSkipTaskbar(hide);
    });
    // ZorvMusicApplication::open() and the desktop service's activation call this too, and skip it
    // while it is unset: before this line they bring no window forward.
    studio.onOpenStudioRequested = weakly(this, [](ZorvMusicAppDelegate& self) { self.showStudio(); });
    studio.onToggleMiniBarRequested = weakly(this, [](ZorvMusicAppDelegate& self) { self.enterDesktopMiniBarMode(); });

    // The tray-only start needs both the setting and a tray. With the setting on and no tray, the
    // else branch warns and shows the studio, since the user would otherwise have nothing to
    // click.
    if (studio.settings().config().startInMenuBarOnly && m_isSystemTrayAvailable) {
        studio.setStudioWindowVisible(false);
    } else {
        if (studio.settings().config().startInMenuBarOnly)
            logger().warn(QStringLiteral("No system tray is available: the studio is shown although only the tray icon was asked for at launch."),
                          QStringLiteral("lifecycle"));
        showStudio();
    }
}

void ZorvMusicAppDelegate::open(const QList<QUrl>& urls)
{
    m_application.open(urls);
}

void ZorvMusicAppDelegate::reopen()
{
    showStudio();
}

void ZorvMusicAppDelegate::quit()
{
    m_isTerminating = true;
    applicationWillTerminate();
    // Saving is finished before the loop is told to end. The aboutToQuit that follows calls
    // applicationWillTerminate() again, which finds the application terminated and returns.
    QCoreApplication::exit(0);
}

void ZorvMusicAppDelegate::showStudio()
{
    // Both controllers are tested because reopen() can be called before
    // applicationDidFinishLaunching() has made them.
    if (m_desktopMiniBarController)
        m_desktopMiniBarController->hide();
    if (!m_studioWindowController)
        return;
    m_studioWindowController->show();
    // Can be asked only after show(): a window that could not be made is reported here, and the
    // file chooser then keeps the parent it had.
    if (!m_studioWindowController->hasWindow()) {
        logger().error(QStringLiteral("The studio window could not be made: %1").arg(m_studioWindowController->failure()),
                       QStringLiteral("lifecycle"));
        return;
    }
    m_application.fileChooser().setParentWindow(m_studioWindowController->window());
}

void ZorvMusicAppDelegate::enterDesktopMiniBarMode()
{
    if (!m_desktopMiniBarController)
        return;
    // The bar is shown before the studio is minimized, so that one of the two is up throughout. A
    // studio already hidden or minimized is left as it is.
    m_desktopMiniBarController->show();
    if (m_studioWindowController->isShownAndNotMinimized())
        m_studioWindowController->minimize();
}

void ZorvMusicAppDelegate::scheduleMiniBarAfterStudioDismissal()
{
    if (m_isTerminating || !viewModel().settings().config().showMiniBarOnMinimize)
        return;
    // A zero delay runs the check once control is back in the event loop. By then the studio may
    // have been restored, the setting changed or a quit begun, so each condition is tested again.
    // With `this` as context, the call is dropped if the delegate is destroyed first.
    QTimer::singleShot(0, this, [this] {
        if (m_isTerminating || !viewModel().settings().config().showMiniBarOnMinimize)
            return;
        if (!m_studioWindowController->isShownAndNotMinimized())
            m_desktopMiniBarController->show();
    });
}

void ZorvMusicAppDelegate::applicationWillTerminate()
{
    if (m_application.isTerminated())
        return;
    // Set before anything is closed, so that a window event during the shutdown schedules no mini
    // bar. The controllers are tested below because the program can end before launch has
    // finished.
    m_isTerminating = true;
    m_application.terminate();
    if (m_desktopMiniBarController)
        m_desktopMiniBarController->close();
    if (m_menuBarController)
        m_menuBarController->tearDown();
    // Comes last, so that frames stored up to and including the mini bar's closing are written.
    m_frames.flush();
}
