/*
 * Keeps a tray icon, its context menu and a popover window in step with the player, the output's
 * signal path and the language. Changes in any of these lead to renderStatusItem, which refreshes
 * icon, tooltip and menu texts together. The popover is loaded anew by each showPopover and given
 * up by closePopover, so whether m_popover is set is the shown state. Choices made in the menu or
 * the popover close the popover first and then run the callbacks handed in as Actions.
 */
#include "app/surfaces/MenuBarMusicController.h"

#include "app/controller/MusicStudioViewModel.h"
#include "app/surfaces/QuickWindowLoader.h"
#include "app/surfaces/SurfacePlacement.h"
#include "kit/log/ZorvAppLogger.h"
#include "kit/text/ZorvText.h"

#include <QAction>
#include <QCursor>
#include <QGuiApplication>
#include <QIcon>
#include <QMenu>
#include <QQuickWindow>
#include <QScreen>
#include <QSystemTrayIcon>

#include <utility>

namespace {

const QString playingIcon = QStringLiteral(":/zorvmusic/symbols/tray-playing.svg");
const QString idleIcon = QStringLiteral(":/zorvmusic/symbols/tray-idle.svg");

} // namespace

MenuBarMusicController::MenuBarMusicController(MusicStudioViewModel& viewModel, QQmlEngine& engine, Actions actions,
                                               QObject* parent)
    : QObject(parent)
    , m_viewModel(viewModel)
    , m_engine(engine)
    , m_actions(std::move(actions))
    , m_contextMenu(std::make_unique<QMenu>())
    , m_trayIcon(std::make_unique<QSystemTrayIcon>())
{
    // The actions are made without text; retitleContextMenu fills them in, and again after a
    // language change.
    m_playAction = m_contextMenu->addAction(QString(), &m_viewModel.player(), &StudioPlayer::togglePlayPause);
    m_nextAction = m_contextMenu->addAction(QString(), &m_viewModel, [this] { m_viewModel.player().playNext(true); });
    m_previousAction = m_contextMenu->addAction(QString(), &m_viewModel.player(), &StudioPlayer::playPrevious);
    m_contextMenu->addSeparator();
    m_openStudioAction = m_contextMenu->addAction(QString(), this, &MenuBarMusicController::openStudio);
    m_openMiniBarAction = m_contextMenu->addAction(QString(), this, &MenuBarMusicController::openMiniBar);
    m_contextMenu->addSeparator();
    m_quitAction = m_contextMenu->addAction(QString(), this, &MenuBarMusicController::quit);
    m_quitAction->setShortcut(QKeySequence(QStringLiteral("Ctrl+Q")));
    // The tray icon does not take ownership of the menu. m_contextMenu is declared before
    // m_trayIcon, so it is destroyed after it.
    m_trayIcon->setContextMenu(m_contextMenu.get());

    connect(m_trayIcon.get(), &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        switch (reason) {
        case QSystemTrayIcon::Trigger:
            togglePopover();
            break;
        case QSystemTrayIcon::MiddleClick:
            closePopover();
            m_viewModel.player().togglePlayPause();
            renderStatusItem();
            break;
        case QSystemTrayIcon::Context:
            closePopover();
            break;
        default:
            break;
        }
    });
    connect(&m_viewModel.player(), &StudioPlayer::playbackStateChanged, this, &MenuBarMusicController::renderStatusItem);
    connect(&m_viewModel.player(), &StudioPlayer::currentTrackChanged, this, &MenuBarMusicController::renderStatusItem);
    connect(&m_viewModel, &MusicStudioViewModel::languageChanged, this, &MenuBarMusicController::renderStatusItem);
    connect(&m_viewModel.output(), &StudioOutput::signalPathChanged, this, &MenuBarMusicController::renderStatusItem);
    // Gives the icon its image, tooltip and menu texts before it is first shown.
    renderStatusItem();
    m_trayIcon->show();
}

MenuBarMusicController::~MenuBarMusicController()
{
    // Also fine after an explicit tearDown: the popover and icon are then null and their steps are
    // skipped. The view model is still called, so it must be alive here.
    tearDown();
}

QString MenuBarMusicController::statusToolTip(const std::optional<AudioTrack>& track, const SignalPathEvaluation& signalPath,
                                             ZorvLanguage language)
{
    // What the clicks on the icon do, on a line of its own (see the activation handler).
    const QString clicks = zorvText(QStringLiteral("Click: player panel · Middle-click: Play/Pause · Right-click: Menu"),
                                    QStringLiteral("Tık: oynatıcı paneli · Orta tık: Oynat/Duraklat · Sağ tık: Menü"), {}, language);
    if (!track)
        return QStringLiteral("ZorvMusic\n") + clicks;
    // A track "Blue" by "Ann" with the badge "X" gives "ZorvMusic · Blue — Ann (X)", then the
    // volume warning if there is one, then the clicks on the second line.
    QString toolTip = QStringLiteral("ZorvMusic · ") + track->title + QStringLiteral(" — ") + track->displayArtist() + QStringLiteral(" (")
        + track->compactSpecBadge() + QLatin1Char(')');
    if (signalPath.volumeKeepsFromBitPerfect())
        toolTip += QStringLiteral(" · ") + signalPath.volumeWarningText(language);
    return toolTip + u'\n' + clicks;
}

void MenuBarMusicController::renderStatusItem()
{
    // tearDown resets the icon but leaves the player's and output's signals connected, so this can
    // still be called without one.
    if (!m_trayIcon)
        return;
    const bool playing = m_viewModel.player().isPlaying();
    const QString iconPath = playing ? playingIcon : idleIcon;
    // The path is kept as a property on the icon, since a QIcon cannot be compared with a path. It
    // is empty at first, so the first call sets the image; a track change during playback leaves
    // it alone.
    if (m_trayIcon->property("iconPath").toString() != iconPath) {
        m_trayIcon->setIcon(QIcon(iconPath));
        m_trayIcon->setProperty("iconPath", iconPath);
    }
    const QString toolTip = statusToolTip(m_viewModel.player().currentTrack(), m_viewModel.output().signalPath(), m_viewModel.language().current());
    if (m_trayIcon->toolTip() != toolTip)
        m_trayIcon->setToolTip(toolTip);
    retitleContextMenu();
}

void MenuBarMusicController::retitleContextMenu()
{
    const auto retitle = [](QAction* action, const QString& text) {
        if (action->text() != text)
            action->setText(text);
    };
    const MusicStudioViewModel& vm = m_viewModel;
    // Depends on the playback state as well as the language, which is why the menu is retitled on
    // every status refresh.
    retitle(m_playAction, vm.player().isPlaying() ? vm.language().t(QStringLiteral("Pause"), QStringLiteral("Duraklat"))
                                         : vm.language().t(QStringLiteral("Play"), QStringLiteral("Oynat")));
    retitle(m_nextAction, vm.language().t(QStringLiteral("Next Track"), QStringLiteral("Sonraki Parça")));
    retitle(m_previousAction, vm.language().t(QStringLiteral("Previous Track"), QStringLiteral("Önceki Parça")));
    retitle(m_openStudioAction, vm.language().t(QStringLiteral("Open ZorvMusic Studio"), QStringLiteral("ZorvMusic Stüdyoyu Aç")));
    retitle(m_openMiniBarAction, vm.language().t(QStringLiteral("Show Desktop Mini Bar"), QStringLiteral("Masaüstü Mini Barı Göster")));
    retitle(m_quitAction, vm.language().t(QStringLiteral("Quit ZorvMusic"), QStringLiteral("ZorvMusic'ten Çık")));
}

void MenuBarMusicController::togglePopover()
{
    if (isPopoverShown())
        closePopover();
    else
        showPopover();
}

void MenuBarMusicController::showPopover()
{
    // A popover already open is left as it is, neither moved nor raised.
    if (m_popover)
        return;
    QString failure;
    // The view gets this controller as "surface", through which its controls can call openStudio,
    // openMiniBar and quit.
    m_popover = QuickWindowLoader::load(m_engine, QUrl(popoverUrl()), &failure, {{QStringLiteral("surface"), QVariant::fromValue(this)}});
    // m_popover stays null on failure, so the popover still counts as closed and the next click
    // tries again.
    if (!m_popover) {
        ZorvAppLogger::shared(QStringLiteral("ZorvMusic"))
            .error(QStringLiteral("The popover could not be made: %1").arg(failure), QStringLiteral("lifecycle"));
        return;
    }
    m_popover->setFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    std::optional<QRect> iconArea;
    // Without a valid icon geometry iconArea stays empty, and the screen under the cursor is used
    // instead. screenAt returns null for a point on no screen, hence the step to the primary one.
    if (m_trayIcon && m_trayIcon->geometry().isValid())
        iconArea = m_trayIcon->geometry();
    const QScreen* screen = iconArea ? QGuiApplication::screenAt(iconArea->center()) : QGuiApplication::screenAt(QCursor::pos());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (screen)
        m_popover->setPosition(SurfacePlacement::popoverOrigin(m_popover->size(), iconArea, screen->availableGeometry()));
    // Only a popover that has had the focus can lose it. On show the flag is false; activation
    // sets it, and the next change to inactive queues the close. A desktop that never grants the
    // focus therefore does not make the popover vanish at once.
    m_popoverWasActive = false;
    connect(m_popover.get(), &QWindow::activeChanged, this, &MenuBarMusicController::popoverActiveChanged);
    m_viewModel.setPopoverVisible(true);
    m_popover->show();
    m_popover->raise();
    m_popover->requestActivate();
}

void MenuBarMusicController::popoverActiveChanged()
{
    if (!m_popover)
        return;
    if (m_popover->isActive()) {
        m_popoverWasActive = true;
        return;
    }
    // A click elsewhere takes the focus: the popover goes, as a menu would. Closed later, since the
    // window is still delivering this signal.
    if (m_popoverWasActive)
        QMetaObject::invokeMethod(this, &MenuBarMusicController::closePopover, Qt::QueuedConnection);
}

void MenuBarMusicController::closePopover()
{
    if (m_popover) {
        // Cut before hiding, because hiding an active window changes its active state and would
        // call popoverActiveChanged during the close.
        m_popover->disconnect(this);
        m_popover->hide();
        // The view goes with the window; deleting it later lets a control that closed it finish its click.
        m_popover.release()->deleteLater();
    }
    // Runs even with no popover open, so callers need not check first.
    m_viewModel.setPopoverVisible(false);
}

void MenuBarMusicController::tearDown()
{
    closePopover();
    // Ends only the view model's own signals, here the language change.
    disconnect(&m_viewModel, nullptr, this, nullptr);
    if (m_trayIcon) {
        m_trayIcon->hide();
        m_trayIcon.reset();
    }
}

void MenuBarMusicController::openStudio()
{
    closePopover();
    // An empty std::function throws when called, so an action that was not supplied is skipped and
    // the popover just closes.
    if (m_actions.openStudio)
        m_actions.openStudio();
}

void MenuBarMusicController::openMiniBar()
{
    closePopover();
    if (m_actions.openMiniBar)
        m_actions.openMiniBar();
}

void MenuBarMusicController::quit()
{
    // The popover is closed before the callback, so the view model already has it as hidden when
    // the program starts to quit.
    closePopover();
    if (m_actions.quit)
        m_actions.quit();
}
