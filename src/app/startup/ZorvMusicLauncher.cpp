#include "app/startup/ZorvMusicLauncher.h"

#include "app/ZorvMusicAppDelegate.h"
#include "app/surfaces/MusicStudioWindowController.h"
#include "app/startup/DesktopApplicationService.h"
#include "app/startup/DisplayEnvironment.h"
#include "app/startup/PlatformMessageFilter.h"
#include "app/startup/StartupTrace.h"
#include "kit/log/ZorvAppLogger.h"
#include "kit/process/ZorvTerminationSignals.h"
#include "kit/text/ZorvText.h"

#include <QDBusConnection>
#include <QApplication>
#include <QQuickWindow>

#include <atomic>
#include <cstdio>
#include <memory>
#include <optional>
#include <string_view>

namespace {

ZorvAppLogger& logger()
{
    return ZorvAppLogger::shared(QStringLiteral("ZorvMusic"));
}

void printLine(const QString& line)
{
    std::fputs(qPrintable(line + QLatin1Char('\n')), stderr);
    std::fflush(stderr);
}

constexpr const char* usage =
    "Usage: zorvmusic [FILE | URL]...\n"
    "       zorvmusic --help | --version\n"
    "\n"
    "Starts the ZorvMusic studio, or hands what it is given to the one already running in this session:\n"
    "audio files and CUE sheets are added to the library and played, and zorvmusic: links open what\n"
    "they name. See zorvmusic(1) and zorvmusic-cli(1).\n";

// `--help` and `--version` alone are answered on the terminal, with or without a display.
std::optional<int> answerTerminalQuestion(int argc, char** argv)
{
    if (argc != 2)
        return std::nullopt;
    const std::string_view argument = argv[1];
    if (argument == "--help" || argument == "-h") {
        std::fputs(usage, stdout);
        return 0;
    }
    if (argument == "--version") {
        std::printf("zorvmusic %s\n", ZORV_VERSION);
        return 0;
    }
    return std::nullopt;
}

// A widget application, since the tray icon's menu is a widget; the windows themselves are Qt Quick.
std::unique_ptr<QApplication> createApplication(int& argc, char** argv)
{
    const PlatformMessageFilter filter;
    return std::make_unique<QApplication>(argc, argv);
}

// Qt 6.4 never falls back to software rendering by itself; without a receiver for this signal a
// missing OpenGL context aborts the process.
void exitOnSceneGraphError(QQuickWindow* window)
{
    QObject::connect(
        window, &QQuickWindow::sceneGraphError, qApp,
        [](QQuickWindow::SceneGraphError, const QString& message) {
            static std::atomic_flag reported;
            if (reported.test_and_set())
                return;
            logger().error(QStringLiteral("The window cannot be drawn: %1").arg(message.simplified()),
                           QStringLiteral("lifecycle"));
            printLine(zorvText(QStringLiteral("zorvmusic: the window cannot be drawn: %1"),
                               QStringLiteral("zorvmusic: pencere çizilemiyor: %1"))
                          .arg(message.simplified()));
            QCoreApplication::exit(1);
        },
        Qt::QueuedConnection);
}

} // namespace

void ZorvMusicLauncher::prepareEnvironment()
{
    // Qt waits 5 ms after a window asks for a frame before drawing it, to gather more changes. Where Qt
    // Quick draws in software on the GUI thread, that wait is added to every scroll step's frame; draw
    // as soon as the events at hand are handled. A value the user set stands.
    if (qEnvironmentVariableIsEmpty("QT_QPA_UPDATE_IDLE_TIME"))
        qputenv("QT_QPA_UPDATE_IDLE_TIME", "0");
}

int ZorvMusicLauncher::run(int& argc, char** argv)
{
    if (const std::optional<int> answered = answerTerminalQuestion(argc, argv))
        return *answered;
    if (!DisplayEnvironment::isDisplayConfigured()) {
        logger().error(QStringLiteral("No display is available."), QStringLiteral("lifecycle"));
        printLine(DisplayEnvironment::noDisplaySentence());
        return 1;
    }
    QGuiApplication::setOrganizationName(QStringLiteral("Zorvantis"));
    QGuiApplication::setApplicationName(QStringLiteral("ZorvMusic"));
    QGuiApplication::setApplicationVersion(QStringLiteral(ZORV_VERSION));
    QGuiApplication::setDesktopFileName(QStringLiteral("com.zorvantis.zorvmusic"));
    prepareEnvironment();
    const std::unique_ptr<QApplication> application = createApplication(argc, argv);
    // Closing the studio leaves the program in the tray; it ends only when asked to.
    QGuiApplication::setQuitOnLastWindowClosed(false);

    // One ZorvMusic per desktop session: a second launch hands what it was given to the first.
    const QList<QUrl> opened = DesktopApplicationService::urlsFromArguments(QGuiApplication::arguments().mid(1));
    if (DesktopApplicationService::forwardToRunningInstance(QDBusConnection::sessionBus(), opened)) {
        logger().info(QStringLiteral("Handed %1 item(s) to the running instance").arg(opened.size()), QStringLiteral("lifecycle"));
        return 0;
    }

    ZorvMusicAppDelegate delegate(ZorvMusicApplication::Options {});
    delegate.applicationDidFinishLaunching();
    MusicStudioWindowController& studioWindow = delegate.studioWindowController();
    if (studioWindow.hasWindow()) {
        exitOnSceneGraphError(studioWindow.window());
        StartupTrace::watch(*studioWindow.window(), delegate.viewModel());
    }
    else if (!studioWindow.failure().isEmpty()) {
        printLine(zorvText(QStringLiteral("zorvmusic: the main window could not be loaded: %1"),
                           QStringLiteral("zorvmusic: ana pencere yüklenemedi: %1"))
                      .arg(studioWindow.failure().simplified()));
        return 1;
    }
    delegate.open(opened);
    // The session ends programs with SIGTERM at logout: that is a quit like any other, and the studio's
    // last changes are saved when it goes.
    const ZorvTerminationSignals termination;
    if (termination.notifier())
        QObject::connect(termination.notifier(), &QSocketNotifier::activated, &delegate, &ZorvMusicAppDelegate::quit);
    return QApplication::exec();
}
