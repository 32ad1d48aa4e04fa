#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class MusicStudioViewModel;
class QQmlEngine;
class QQuickWindow;
class WindowFrameStore;
class X11OcclusionWatcher;

// The studio window: made on the first show from the studio view (which gives its size), kept for the life of the program
// (closing only hides it), placed where it was left or centred the first time. It keeps the controller's
// studio-visibility flag current: shown and at least partly uncovered counts as visible; minimized,
// closed, hidden or fully covered does not.
//
// Main thread only; the controller, engine and frame store must outlive it.
class MusicStudioWindowController final : public QObject {
    Q_OBJECT

public:
    static QString viewUrl() { return QStringLiteral("qrc:/zorvmusic/Main.qml"); }

    MusicStudioWindowController(MusicStudioViewModel& viewModel, QQmlEngine& engine, WindowFrameStore& frames,
                                QObject* parent = nullptr);
    ~MusicStudioWindowController() override;

    // Makes the window when needed, restores it from the taskbar, raises and focuses it.
    void show();
    // Out of sight without closing ("Hide ZorvMusic").
    void hide();
    void minimize();
    // As the window manager's close button: the window hides and onClosed runs.
    void close();
    // Whether no taskbar entry stands for the window (changes a shown window at once).
    void setSkipTaskbar(bool skip);

    bool hasWindow() const { return m_window != nullptr; }
    bool isShownAndNotMinimized() const;
    QQuickWindow* window() const { return m_window.get(); }
    // Why the view could not be made, after a show that made no window.
    const QString& failure() const { return m_failure; }

    std::function<void()> onMinimized, onClosed, onRestored;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QQuickWindow* ensureWindow();
    void handleClose();
    void handleStateChange();
    void updateOcclusion();
    void saveFrame();

    MusicStudioViewModel& m_viewModel;
    QQmlEngine& m_engine;
    WindowFrameStore& m_frames;
    std::unique_ptr<QQuickWindow> m_window;
    std::unique_ptr<X11OcclusionWatcher> m_occlusion;
    QString m_failure;
    bool m_wasMinimized = false;
    bool m_skipTaskbar = false;
};
