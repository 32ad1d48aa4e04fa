#pragma once

#include "app/ZorvMusicApplication.h"
#include "app/surfaces/WindowFrameStore.h"

#include <QList>
#include <QObject>
#include <QUrl>

#include <memory>

class DesktopMiniBarController;
class MenuBarMusicController;
class MusicStudioWindowController;

// The running program: the application behind the windows and the three surfaces in front of it (the
// studio window, the tray icon with its popover, the desktop mini bar). It decides at launch what shows,
// connects the surfaces to each other and to the controller, routes opened files and URLs, and ends the
// program once, with everything saved, however it is asked to end.
//
// Needs a QApplication (the tray's menu is a widget); main thread only; one at a time.
class ZorvMusicAppDelegate final : public QObject {
    Q_OBJECT

public:
    explicit ZorvMusicAppDelegate(ZorvMusicApplication::Options options = {});
    ~ZorvMusicAppDelegate() override;

    // Creates the surfaces and shows the studio, or only the tray icon when so configured (and a tray
    // exists to hold it).
    void applicationDidFinishLaunching();
    // Files and zorvmusic: URLs from the desktop, the command line or a second launch.
    void open(const QList<QUrl>& urls);
    // A launch without arguments while running: the studio comes forward.
    void reopen();
    // Ends the program: termination runs (once), then the event loop ends with exit code 0.
    void quit();

    bool isTerminating() const { return m_isTerminating; }
    bool isSystemTrayAvailable() const { return m_isSystemTrayAvailable; }

    ZorvMusicApplication& application() { return m_application; }
    MusicStudioViewModel& viewModel() { return m_application.studio(); }
    MusicStudioWindowController& studioWindowController() { return *m_studioWindowController; }
    DesktopMiniBarController& desktopMiniBarController() { return *m_desktopMiniBarController; }
    MenuBarMusicController& menuBarController() { return *m_menuBarController; }

private:
    void showStudio();
    void enterDesktopMiniBarMode();
    void scheduleMiniBarAfterStudioDismissal();
    void applicationWillTerminate();

    ZorvMusicApplication m_application;
    WindowFrameStore m_frames;
    std::unique_ptr<MusicStudioWindowController> m_studioWindowController;
    std::unique_ptr<DesktopMiniBarController> m_desktopMiniBarController;
    std::unique_ptr<MenuBarMusicController> m_menuBarController;
    bool m_isSystemTrayAvailable = false;
    bool m_isTerminating = false;
};
