/*
 * Keeps one studio window for the life of the controller: closing hides it, and the next show()
 * brings the same window back. An event filter and an occlusion watcher follow what happens to it,
 * and both lead to setStudioWindowVisible(), so the view model knows whether the user can see the
 * content. The frame is stored on moves and resizes and before hiding. Minimizing, restoring and
 * closing are passed to the owner through onMinimized, onRestored and onClosed, which may be
 * unset.
 */
#include "app/surfaces/MusicStudioWindowController.h"

#include "app/controller/MusicStudioViewModel.h"
#include "app/surfaces/QuickWindowLoader.h"
#include "app/surfaces/WindowFrameStore.h"
#include "app/surfaces/X11OcclusionWatcher.h"
#include "app/surfaces/X11WindowHints.h"

#include <QEvent>
#include <QGuiApplication>
#include <QQuickWindow>
#include <QScreen>

MusicStudioWindowController::MusicStudioWindowController(MusicStudioViewModel& viewModel, QQmlEngine& engine,
                                                         WindowFrameStore& frames, QObject* parent)
    : QObject(parent)
    , m_viewModel(viewModel)
    , m_engine(engine)
    , m_frames(frames)
{
}

MusicStudioWindowController::~MusicStudioWindowController()
{
    // The watcher calls back into this object and was made from the window, so it goes before
    // either of them. The filter is removed so that events during the window's destruction do not
    // reach a half-destroyed controller.
    m_occlusion.reset();
    if (m_window) {
        saveFrame();
        m_window->removeEventFilter(this);
    }
}

QQuickWindow* MusicStudioWindowController::ensureWindow()
{
    if (m_window)
        return m_window.get();
    // On failure m_window stays null, so the next call tries again.
    m_window = QuickWindowLoader::load(m_engine, QUrl(viewUrl()), &m_failure);
    if (!m_window)
        return nullptr;
    m_window->setTitle(m_viewModel.windowTitle());
    if (const std::optional<QRect> saved = m_frames.frame(QLatin1String(WindowFrameStore::studioWindowName))) {
        m_window->setGeometry(*saved);
    } else if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        // On a 1920 by 1080 area at the origin, a 1200 by 800 window goes from the centre (959,
        // 539) to the position (359, 139).
        const QRect area = screen->availableGeometry();
        m_window->setPosition(area.center() - QPoint(m_window->width() / 2, m_window->height() / 2));
    }
    if (m_skipTaskbar)
        X11WindowHints::setSkipTaskbar(*m_window, true);
    // Installed after placement, so the initial geometry is not taken for a move by the user.
    m_window->installEventFilter(this);
    m_occlusion = std::make_unique<X11OcclusionWatcher>(*m_window, [this](bool) { updateOcclusion(); });
    return m_window.get();
}

void MusicStudioWindowController::show()
{
    QQuickWindow* window = ensureWindow();
    if (!window)
        return;
    if (window->windowStates() & Qt::WindowMinimized)
        window->setWindowStates(window->windowStates() & ~Qt::WindowMinimized);
    // Cleared here, so that a state event arriving after this restore finds nothing changed and
    // onRestored does not run twice.
    m_wasMinimized = false;
    window->show();
    window->raise();
    window->requestActivate();
    m_viewModel.setStudioWindowVisible(true);
    if (onRestored)
        onRestored();
}

void MusicStudioWindowController::hide()
{
    if (!m_window)
        return;
    // saveFrame() ignores a hidden window, so it must come first.
    saveFrame();
    m_window->hide();
    m_viewModel.setStudioWindowVisible(false);
}

void MusicStudioWindowController::minimize()
{
    if (m_window && m_window->isVisible())
        m_window->showMinimized();
}

void MusicStudioWindowController::close()
{
    // Takes the same path as the window's own close button, so onClosed runs; hide() does not call
    // it.
    if (m_window && m_window->isVisible())
        handleClose();
}

void MusicStudioWindowController::setSkipTaskbar(bool skip)
{
    // Remembered for a window not made yet; ensureWindow() applies it.
    m_skipTaskbar = skip;
    if (m_window)
        X11WindowHints::setSkipTaskbar(*m_window, skip);
}

bool MusicStudioWindowController::isShownAndNotMinimized() const
{
    return m_window && m_window->isVisible() && !(m_window->windowStates() & Qt::WindowMinimized);
}

bool MusicStudioWindowController::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_window.get())
        return false;
    switch (event->type()) {
    case QEvent::Close:
        // The window stays for the next show; only its content's state goes with it.
        event->ignore();
        handleClose();
        return true;
    case QEvent::WindowStateChange:
        handleStateChange();
        break;
    case QEvent::Expose:
        // Read the new exposure once the window has taken it in.
        QMetaObject::invokeMethod(this, &MusicStudioWindowController::updateOcclusion, Qt::QueuedConnection);
        break;
    case QEvent::Move:
    case QEvent::Resize:
        saveFrame();
        break;
    default:
        break;
    }
    return false;
}

void MusicStudioWindowController::handleClose()
{
    saveFrame();
    m_window->hide();
    m_viewModel.setStudioWindowVisible(false);
    if (onClosed)
        onClosed();
}

void MusicStudioWindowController::handleStateChange()
{
    const bool minimized = m_window->windowStates() & Qt::WindowMinimized;
    // Other state changes end here: from normal to maximized, both values are false.
    if (minimized == m_wasMinimized)
        return;
    m_wasMinimized = minimized;
    m_viewModel.setStudioWindowVisible(!minimized);
    const std::function<void()>& reaction = minimized ? onMinimized : onRestored;
    if (reaction)
        reaction();
}

void MusicStudioWindowController::updateOcclusion()
{
    if (!m_window)
        return;
    // The watcher may be absent, while it is being made or removed; the window then counts as
    // uncovered.
    const bool covered = m_occlusion && m_occlusion->isCovered();
    m_viewModel.setStudioWindowVisible(isShownAndNotMinimized() && m_window->isExposed() && !covered);
}

void MusicStudioWindowController::saveFrame()
{
    // A maximized, full-screen or minimized geometry would overwrite the normal frame that the
    // next start should restore.
    if (m_window && m_window->isVisible() && m_window->windowStates() == Qt::WindowNoState)
        m_frames.saveFrame(QLatin1String(WindowFrameStore::studioWindowName), m_window->geometry());
}
