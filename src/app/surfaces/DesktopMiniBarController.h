#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class MusicStudioViewModel;
class QQmlEngine;
class QQuickWindow;
class WindowFrameStore;

// The desktop mini bar: a small frameless bar above other windows, on every virtual desktop and without
// a taskbar entry. Its window is made on the first show and kept; its view exists only while it shows,
// so a hidden bar observes nothing. It comes back where the user dragged it, unless too little of it
// would be on any screen, and then sits at the bottom centre of the primary screen.
//
// Main thread only; the controller, engine and frame store must outlive it.
class DesktopMiniBarController final : public QObject {
    Q_OBJECT

public:
    static QString viewUrl() { return QStringLiteral("qrc:/zorvmusic/DesktopMiniBarWindow.qml"); }

    DesktopMiniBarController(MusicStudioViewModel& viewModel, QQmlEngine& engine, WindowFrameStore& frames,
                             std::function<void()> onExpandStudio, QObject* parent = nullptr);
    ~DesktopMiniBarController() override;

    void show();
    void hide();
    // Hides the bar and lets its window go (at the end of the program).
    void close();

    bool isShown() const;
    QQuickWindow* window() const { return m_window.get(); }

    // What the bar's own controls call.
    Q_INVOKABLE void expandStudio();
    Q_INVOKABLE void dismiss() { hide(); }

private:
    QQuickWindow* ensureWindow();
    void keepReachable();
    void savePosition();

    MusicStudioViewModel& m_viewModel;
    QQmlEngine& m_engine;
    WindowFrameStore& m_frames;
    std::function<void()> m_onExpandStudio;
    std::unique_ptr<QQuickWindow> m_window;
};
