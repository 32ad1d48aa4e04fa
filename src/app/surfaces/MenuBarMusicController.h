#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class AudioTrack;
struct SignalPathEvaluation;
class MusicStudioViewModel;
class QAction;
class QMenu;
class QQmlEngine;
class QQuickWindow;
class QSystemTrayIcon;
class ZorvLanguage;

// The tray icon (a StatusNotifierItem on Linux desktops) with its context menu, and the popover window
// it opens. Clicks follow the desktop's tray conventions: a left click shows or closes the popover, a
// middle click plays or pauses, a right click opens the menu. The popover is a small frameless window
// below the icon (or at the top right of the screen when the tray does not say where the icon is); it
// closes when it loses the focus, and its view exists only while it shows.
//
// Main thread only; needs a QApplication. The controller and engine must outlive it.
class MenuBarMusicController final : public QObject {
    Q_OBJECT

public:
    static QString popoverUrl() { return QStringLiteral("qrc:/zorvmusic/MenuBarPopoverWindow.qml"); }

    struct Actions {
        std::function<void()> openStudio;
        std::function<void()> openMiniBar;
        std::function<void()> quit;
    };

    MenuBarMusicController(MusicStudioViewModel& viewModel, QQmlEngine& engine, Actions actions, QObject* parent = nullptr);
    ~MenuBarMusicController() override;

    // The tooltip for `track` ("ZorvMusic · …"), in `language`; it ends in the signal path's volume
    // warning when the player's volume alone keeps the track from playing bit-perfect.
    static QString statusToolTip(const std::optional<AudioTrack>& track, const SignalPathEvaluation& signalPath,
                                 ZorvLanguage language);

    void togglePopover();
    void showPopover();
    void closePopover();
    bool isPopoverShown() const { return m_popover != nullptr; }
    QQuickWindow* popover() const { return m_popover.get(); }

    // Closes the popover and takes the icon out of the tray (at the end of the program).
    void tearDown();

    QSystemTrayIcon* trayIcon() const { return m_trayIcon.get(); }
    QMenu* contextMenu() const { return m_contextMenu.get(); }

    // What the popover's own controls call.
    Q_INVOKABLE void openStudio();
    Q_INVOKABLE void openMiniBar();
    Q_INVOKABLE void quit();

private:
    void renderStatusItem();
    void retitleContextMenu();
    void popoverActiveChanged();

    MusicStudioViewModel& m_viewModel;
    QQmlEngine& m_engine;
    Actions m_actions;
    std::unique_ptr<QMenu> m_contextMenu;
    std::unique_ptr<QSystemTrayIcon> m_trayIcon;
    QAction* m_playAction = nullptr;
    QAction* m_nextAction = nullptr;
    QAction* m_previousAction = nullptr;
    QAction* m_openStudioAction = nullptr;
    QAction* m_openMiniBarAction = nullptr;
    QAction* m_quitAction = nullptr;
    std::unique_ptr<QQuickWindow> m_popover;
    bool m_popoverWasActive = false;
};
