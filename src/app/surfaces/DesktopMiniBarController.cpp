/*
 * Makes, places, shows and hides one small always-on-top window, and tells the view model whether
 * it is up. show() creates the window through ensureWindow() if need be, then checks its place
 * against the current screens before it appears. While the window is visible, its moves go to the
 * frame store through savePosition(), and a newly made window starts from the stored place.
 * close() hides the window, flushes the store and frees the window; the destructor runs it too.
 */
#include "app/surfaces/DesktopMiniBarController.h"

#include "app/controller/MusicStudioViewModel.h"
#include "app/surfaces/QuickWindowLoader.h"
#include "app/surfaces/SurfacePlacement.h"
#include "app/surfaces/WindowFrameStore.h"
#include "app/surfaces/X11WindowHints.h"
#include "kit/log/ZorvAppLogger.h"

#include <QGuiApplication>
#include <QQuickWindow>
#include <QScreen>

#include <utility>

namespace {

// The usable area of every screen, the primary first.
QList<QRect> usableScreenAreas()
{
    QList<QRect> areas;
    if (const QScreen* primary = QGuiApplication::primaryScreen())
        areas.append(primary->availableGeometry());
    for (const QScreen* screen : QGuiApplication::screens())
        if (screen != QGuiApplication::primaryScreen())
            areas.append(screen->availableGeometry());
    return areas;
}

} // namespace

DesktopMiniBarController::DesktopMiniBarController(MusicStudioViewModel& viewModel, QQmlEngine& engine,
                                                   WindowFrameStore& frames, std::function<void()> onExpandStudio,
                                                   QObject* parent)
    : QObject(parent)
    , m_viewModel(viewModel)
    , m_engine(engine)
    , m_frames(frames)
    , m_onExpandStudio(std::move(onExpandStudio))
{
}

DesktopMiniBarController::~DesktopMiniBarController()
{
    close();
}

QQuickWindow* DesktopMiniBarController::ensureWindow()
{
    if (m_window)
        return m_window.get();
    QString failure;
    // The view gets this object as its surface property, through which its controls can call
    // expandStudio() and dismiss().
    m_window = QuickWindowLoader::load(m_engine, QUrl(viewUrl()), &failure, {{QStringLiteral("surface"), QVariant::fromValue(this)}});
    if (!m_window) {
        ZorvAppLogger::shared(QStringLiteral("ZorvMusic"))
            .error(QStringLiteral("The mini bar could not be made: %1").arg(failure), QStringLiteral("lifecycle"));
        return nullptr;
    }
    m_window->setFlags(Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    // Equal minimum and maximum sizes keep the bar from being resized.
    m_window->setMinimumSize(SurfacePlacement::miniBarSize);
    m_window->setMaximumSize(SurfacePlacement::miniBarSize);
    const std::optional<QRect> saved = m_frames.frame(QLatin1String(WindowFrameStore::miniBarName));
    // Of a saved frame just the top left corner counts; the size is always miniBarSize.
    const QPoint origin = saved ? saved->topLeft() : SurfacePlacement::miniBarDefaultOrigin(usableScreenAreas());
    m_window->setGeometry(QRect(origin, SurfacePlacement::miniBarSize));
    X11WindowHints::setSkipTaskbar(*m_window, true);
    X11WindowHints::showOnAllDesktops(*m_window);
    // Connected after the window has its first place, so that this move is not taken for the
    // user's.
    connect(m_window.get(), &QWindow::xChanged, this, &DesktopMiniBarController::savePosition);
    connect(m_window.get(), &QWindow::yChanged, this, &DesktopMiniBarController::savePosition);
    return m_window.get();
}

void DesktopMiniBarController::show()
{
    QQuickWindow* window = ensureWindow();
    if (!window)
        return;
    window->setProperty("hostsView", true);
    // Screens may have changed since the bar was last up.
    keepReachable();
    window->show();
    window->raise();
    m_viewModel.setMiniBarVisible(true);
}

void DesktopMiniBarController::hide()
{
    if (m_window) {
        // Must come before the window is hidden, since savePosition() ignores an invisible one.
        savePosition();
        m_window->hide();
        m_window->setProperty("hostsView", false);
    }
    m_viewModel.setMiniBarVisible(false);
}

void DesktopMiniBarController::close()
{
    hide();
    if (m_window) {
        // hide() has just saved the last position, so the flush covers it.
        m_frames.flush();
        m_window.reset();
    }
}

bool DesktopMiniBarController::isShown() const
{
    return m_window && m_window->isVisible();
}

void DesktopMiniBarController::expandStudio()
{
    hide();
    if (m_onExpandStudio)
        m_onExpandStudio();
}

void DesktopMiniBarController::keepReachable()
{
    const QPoint origin = SurfacePlacement::keepMiniBarReachable(m_window->position(), usableScreenAreas());
    if (m_window->geometry() != QRect(origin, SurfacePlacement::miniBarSize))
        m_window->setGeometry(QRect(origin, SurfacePlacement::miniBarSize));
}

void DesktopMiniBarController::savePosition()
{
    // A move made while hidden, such as show() correcting the place, is not stored at that moment;
    // hide() stores it later, while the bar is still visible.
    if (m_window && m_window->isVisible())
        m_frames.saveFrame(QLatin1String(WindowFrameStore::miniBarName), m_window->geometry());
}
