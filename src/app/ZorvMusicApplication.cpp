#include "app/ZorvMusicApplication.h"

#include "app/startup/DesktopApplicationService.h"
#include "app/surfaces/QuickDialogFileChooser.h"
#include "core/audio/output/AudioOutputFactory.h"
#include "core/nowplaying/MprisNowPlayingService.h"
#include "core/playback/MusicPlaybackEngine.h"
#include "kit/log/ZorvAppLogger.h"
#include "kit/suite/ZorvSuiteCommandBus.h"
#include "kit/suite/ZorvSuiteCommandListener.h"

#include <QDBusConnection>
#include <QQmlError>
#include <QStringList>

#include <utility>

namespace {

QString describeErrors(const QList<QQmlError>& errors)
{
    QStringList lines;
    for (const QQmlError& error : errors)
        lines.append(error.toString());
    return lines.join(QStringLiteral("; "));
}

} // namespace

QUrl ZorvMusicApplication::mainViewUrl()
{
    return QUrl(QStringLiteral("qrc:/zorvmusic/Main.qml"));
}

ZorvMusicApplication::ZorvMusicApplication(Options options)
    : m_store(std::move(options.libraryDirectory))
    , m_scanner(m_artworkCache)
{
    ZorvAppLogger& logger = ZorvAppLogger::shared(QStringLiteral("ZorvMusic"));
    if (options.joinSessionBus) {
        m_mpris = std::make_unique<MprisNowPlayingService>(QDBusConnection::sessionBus());
        if (!m_mpris->isRegistered())
            logger.warn(QStringLiteral("Desktop media controls are unavailable (%1).").arg(m_mpris->failure()),
                        QStringLiteral("audio"));
    }
    QString warning;
    MusicStudioViewModel::Environment environment;
    environment.output = createAudioOutput(options.audioOutput, &warning);
    if (!warning.isEmpty())
        logger.warn(warning, QStringLiteral("audio"));
    environment.nowPlaying = m_mpris.get();
    m_studio = std::make_unique<MusicStudioViewModel>(m_store, m_scanner, m_dacInspector, std::move(environment));
    m_studio->playbackEngine().setArtworkCache(&m_artworkCache);
    m_fileChooser = std::make_unique<QuickDialogFileChooser>(m_engine);
    m_studio->setFileChooser(m_fileChooser.get());
    if (options.joinSessionBus) {
        MusicStudioViewModel* studio = m_studio.get();
        m_suiteListener = ZorvSuiteCommandBus::shared().startListening(
            ZorvSuiteApp::zorvMusic, [studio](const ZorvSuiteCommandEnvelope& envelope) { studio->handleSuiteCommand(envelope); });
        m_desktopService = std::make_unique<DesktopApplicationService>();
        m_desktopService->onActivate = [studio] {
            if (studio->onOpenStudioRequested)
                studio->onOpenStudioRequested();
        };
        m_desktopService->onOpen = [this](const QList<QUrl>& urls) { open(urls); };
        if (!m_desktopService->exportOn(QDBusConnection::sessionBus()))
            logger.warn(QStringLiteral("Other launches cannot reach this one: the session bus is unavailable."),
                        QStringLiteral("lifecycle"));
    }
}

ZorvMusicApplication::ZorvMusicApplication() : ZorvMusicApplication(Options {}) {}

void ZorvMusicApplication::open(const QList<QUrl>& urls)
{
    QList<QUrl> files;
    for (const QUrl& url : urls) {
        if (url.scheme().compare(QLatin1String(MusicURLCommand::scheme), Qt::CaseInsensitive) == 0)
            m_studio->openURL(url);
        else if (url.isLocalFile())
            files.append(url);
    }
    if (files.isEmpty())
        return;
    m_studio->openExternalAudioURLs(files, true);
    if (m_studio->onOpenStudioRequested)
        m_studio->onOpenStudioRequested();
}

ZorvMusicApplication::~ZorvMusicApplication()
{
    m_desktopService.reset();
    m_studio->setFileChooser(nullptr);
    m_suiteListener.reset();
    m_studio->prepareForTermination();
}

bool ZorvMusicApplication::load(QString* failure, const QUrl& view)
{
    qmlRegisterSingletonInstance("ZorvMusic", 1, 0, "Studio", m_studio.get());

    QList<QQmlError> errors;
    const QMetaObject::Connection collecting =
        QObject::connect(&m_engine, &QQmlEngine::warnings,
                         [&errors](const QList<QQmlError>& warnings) { errors.append(warnings); });
    m_engine.load(view);
    QObject::disconnect(collecting);

    const QList<QObject*> roots = m_engine.rootObjects();
    m_window = roots.isEmpty() ? nullptr : qobject_cast<QQuickWindow*>(roots.constFirst());
    if (m_window) {
        m_fileChooser->setParentWindow(m_window);
        return true;
    }
    if (failure) {
        const QString location = view.toDisplayString();
        if (!roots.isEmpty())
            *failure = QStringLiteral("the view %1 does not define a Window").arg(location);
        else if (errors.isEmpty())
            *failure = QStringLiteral("the view %1 could not be loaded").arg(location);
        else
            *failure = describeErrors(errors);
    }
    return false;
}
