/*
 * Builds the parts behind the studio window in the order they depend on each other, and takes them
 * down again. The writer lock comes before the view model, which starts reading the library, and
 * the QML names are registered before load() makes a window from a view. Requests from the session
 * bus reach the same view model as the window does, files and URLs by way of open(). terminate()
 * first cuts off those requests, then lets the view model save, and gives up the lock at the end.
 */
#include "app/ZorvMusicApplication.h"

#include "app/components/AdaptiveGridColumns.h"
#include "app/components/ArtworkImageProvider.h"
#include "app/components/ArtworkPlaceholderProvider.h"
#include "app/components/FFTSpectrumVisualizerView.h"
#include "app/components/ScrubberDrag.h"
#include "app/components/RoundedFrameImageProvider.h"
#include "app/components/SymbolImageProvider.h"
#include "app/components/VolumeBarInteraction.h"
#include "app/components/WindowDragPress.h"
#include "app/models/AlbumDetailPage.h"
#include "app/models/ArtistsUIState.h"
#include "app/models/ListAsTableModel.h"
#include "app/models/BatchTagFormState.h"
#include "app/models/LyricsEditorUIState.h"
#include "app/startup/DesktopApplicationService.h"
#include "app/startup/QuickRendererChoice.h"
#include "app/startup/StudioLibraryService.h"
#include "app/surfaces/MusicStudioWindowController.h"
#include "app/surfaces/QuickDialogFileChooser.h"
#include "app/surfaces/QuickWindowLoader.h"
#include "app/surfaces/ZorvMusicMainMenu.h"
#include "core/audio/output/AudioOutputFactory.h"
#include "core/nowplaying/MprisNowPlayingService.h"
#include "core/playback/MusicPlaybackEngine.h"
#include "kit/log/ZorvAppLogger.h"
#include "kit/suite/ZorvSuiteCommandBus.h"
#include "kit/suite/ZorvSuiteCommandListener.h"

#include <QDBusConnection>
#include <QQmlEngineExtensionPlugin>
#include <QQuickWindow>

#include <chrono>
#include <utility>

// The kit's design module is linked in statically.
Q_IMPORT_QML_PLUGIN(Zorv_DesignPlugin)

namespace {

// A command-line writer holds the lock only while it reads, merges and writes the file.
constexpr auto longestWaitForWriter = std::chrono::seconds(15);

// The library folder's writer lock for this studio, taken before the library is read so that the read
// sees a command-line writer's result. Without it the studio still runs: its saves then merge what any
// other writer left in the file (MusicLibraryStore's guard) instead of writing over it.
std::unique_ptr<LibraryWriterLock> takeLibraryLock(const QString& directory, const QString& busName, ZorvAppLogger& logger)
{
    const LibraryWriterLock::Holder self =
        LibraryWriterLock::Holder::thisProcess(QString::fromLatin1(LibraryWriterLock::Holder::studioProgram), busName);
    // Another studio holds it for as long as it runs: not worth waiting for.
    LibraryWriterLock::Attempt attempt = LibraryWriterLock::acquireWaiting(
        directory, self, longestWaitForWriter,
        [](const LibraryWriterLock::Attempt& taken) { return taken.heldBy && taken.heldBy->isStudio(); });
    // There are three outcomes: the lock, a failure with its text, or a lock held elsewhere, with
    // or without a known holder. The message below prefers the failure text, then the holder's
    // description; with neither it says that another program holds it.
    if (attempt.lock)
        return std::move(attempt.lock);
    const QString why = !attempt.failure.isEmpty() ? attempt.failure
                        : attempt.heldBy         ? QStringLiteral("it is in use by %1").arg(attempt.heldBy->description())
                                                 : QStringLiteral("another program holds it");
    logger.warn(QStringLiteral("This studio does not hold the library in %1 (%2); its saves merge what others write there.")
                    .arg(directory, why),
                QStringLiteral("library"));
    // Null is an ordinary result: the constructor goes on without the lock, and libraryLock() then
    // returns null.
    return nullptr;
}

} // namespace

QUrl ZorvMusicApplication::mainViewUrl()
{
    return QUrl(MusicStudioWindowController::viewUrl());
}

// The scanner keeps to the artwork cache declared before it. Only libraryDirectory is moved out of
// the options, so the body can still read the others.
ZorvMusicApplication::ZorvMusicApplication(Options options)
    : m_store(std::move(options.libraryDirectory))
    , m_scanner(m_artworkCache)
    , m_dacInspector(options.procAsoundRoot.value_or(QString::fromLatin1(AudioDACInspectorService::defaultProcAsoundRoot)))
{
    ZorvAppLogger& logger = ZorvAppLogger::shared(QStringLiteral("ZorvMusic"));
    if (options.joinSessionBus) {
        // Made before the view model, which gets its address, and declared before it, so it is
        // destroyed later. If registration fails the object is still handed over and only the
        // warning is logged; without the session bus the view model gets null.
        m_mpris = std::make_unique<MprisNowPlayingService>(QDBusConnection::sessionBus());
        if (!m_mpris->isRegistered())
            logger.warn(QStringLiteral("Desktop media controls are unavailable (%1).").arg(m_mpris->failure()),
                        QStringLiteral("audio"));
    }
    const QDBusConnection bus = options.joinSessionBus ? QDBusConnection::sessionBus() : QDBusConnection(QString());
    // Can hold up the start for as long as longestWaitForWriter while another writer finishes. The
    // holder's bus name stays empty unless the connection is really open.
    m_libraryLock = takeLibraryLock(m_store.baseDirectory(), bus.isConnected() ? bus.baseService() : QString(), logger);
    QString warning;
    MusicStudioViewModel::Environment environment;
    environment.output = createAudioOutput(options.audioOutput, &warning);
    if (!warning.isEmpty())
        logger.warn(warning, QStringLiteral("audio"));
    environment.nowPlaying = m_mpris.get();
    // The one cache the scanner fills: tag edits store their pictures where the views look for them.
    environment.artworkCache = &m_artworkCache;
    // The view model works on the store, scanner and inspector owned here, so they must stay
    // declared before it. The library lock has to be settled by now, because the reading starts
    // with this object.
    m_studio = std::make_unique<MusicStudioViewModel>(m_store, m_scanner, m_dacInspector, std::move(environment));
    m_studio->player().engine().setArtworkCache(&m_artworkCache);
    m_mainMenu = std::make_unique<ZorvMusicMainMenu>(*m_studio, ZorvMusicMainMenu::Surfaces {});
    // Asked while the library is read on the worker the controller started, before any window is made.
    QuickRendererChoice::applyForThisDesktop();
    m_engine.addImportPath(QStringLiteral("qrc:/"));
    // The engine takes ownership of image providers, which is why they are created with a plain
    // new and kept nowhere else.
    m_engine.addImageProvider(QString::fromLatin1(ArtworkImageProvider::name), new ArtworkImageProvider(m_artworkCache));
    m_engine.addImageProvider(QString::fromLatin1(ArtworkPlaceholderProvider::name), new ArtworkPlaceholderProvider);
    m_engine.addImageProvider(QString::fromLatin1(SymbolImageProvider::name), new SymbolImageProvider);
    m_engine.addImageProvider(QString::fromLatin1(RoundedFrameImageProvider::name), new RoundedFrameImageProvider);
    // QML does not own an instance registered this way. The view model and the menu must outlive
    // the engine, which their place before m_engine in the class ensures.
    qmlRegisterSingletonInstance("ZorvMusic", 1, 0, "Studio", m_studio.get());
    qmlRegisterType<VolumeBarInteraction>("ZorvMusic", 1, 0, "VolumeBarInteraction");
    qmlRegisterType<ScrubberDrag>("ZorvMusic", 1, 0, "ScrubberDrag");
    qmlRegisterType<WindowDragPress>("ZorvMusic", 1, 0, "WindowDragPress");
    qmlRegisterType<FFTSpectrumVisualizerView>("ZorvMusic", 1, 0, "FFTSpectrumVisualizerView");
    qmlRegisterType<AdaptiveGridColumns>("ZorvMusic", 1, 0, "AdaptiveGridColumns");
    qmlRegisterType<ListAsTableModel>("ZorvMusic", 1, 0, "ListAsTableModel");
    qmlRegisterType<AlbumDetailPage>("ZorvMusic", 1, 0, "AlbumDetailPage");
    qmlRegisterType<ArtistsUIState>("ZorvMusic", 1, 0, "ArtistsUIState");
    qmlRegisterType<BatchTagFormState>("ZorvMusic", 1, 0, "BatchTagFormState");
    qmlRegisterType<LyricsEditorUIState>("ZorvMusic", 1, 0, "LyricsEditorUIState");
    qmlRegisterSingletonInstance("ZorvMusic", 1, 0, "MainMenu", m_mainMenu.get());
    m_fileChooser = std::make_unique<QuickDialogFileChooser>(m_engine);
    // The view model is given a plain pointer to the chooser, so terminate() sets it back to null
    // before the chooser is destroyed.
    m_studio->setFileChooser(m_fileChooser.get());
    if (options.joinSessionBus) {
        // The handlers below hold plain pointers to the view model and to this object. They stay
        // valid because terminate(), which the destructor also calls, removes the listener and the
        // services first.
        MusicStudioViewModel* studio = m_studio.get();
        m_suiteListener = ZorvSuiteCommandBus::shared().startListening(
            ZorvSuiteApp::zorvMusic, [studio](const ZorvSuiteCommandEnvelope& envelope) { studio->handleSuiteCommand(envelope); });
        m_desktopService = std::make_unique<DesktopApplicationService>();
        // Looked up at the time of each call, since the delegate sets onOpenStudioRequested only
        // after this constructor. Both handlers are in place before exportOn(), so a request that
        // arrives early finds them.
        m_desktopService->onActivate = [studio] {
            if (studio->onOpenStudioRequested)
                studio->onOpenStudioRequested();
        };
        m_desktopService->onOpen = [this](const QList<QUrl>& urls) { open(urls); };
        if (!m_desktopService->exportOn(QDBusConnection::sessionBus()))
            logger.warn(QStringLiteral("Other launches cannot reach this one: the session bus is unavailable."),
                        QStringLiteral("lifecycle"));
        m_libraryService = std::make_unique<StudioLibraryService>(*m_studio, m_store.baseDirectory());
        if (!m_libraryService->exportOn(QDBusConnection::sessionBus()))
            logger.warn(QStringLiteral("The command line cannot hand its library writes to this studio."),
                        QStringLiteral("library"));
    }
}

ZorvMusicApplication::ZorvMusicApplication() : ZorvMusicApplication(Options {}) {}

void ZorvMusicApplication::open(const QList<QUrl>& urls)
{
    QList<QUrl> files;
    // Commands run at once, while files are gathered and opened together afterwards, whatever
    // their order in the list. Given two file URLs, then a zorvmusic: URL and an http: URL, the
    // command runs first, the two files open in one call and the http: URL is dropped.
    for (const QUrl& url : urls) {
        if (url.scheme().compare(QLatin1String(MusicURLCommand::scheme), Qt::CaseInsensitive) == 0)
            m_studio->openURL(url);
        else if (url.isLocalFile())
            files.append(url);
    }
    // With commands alone the studio is not brought forward from here.
    if (files.isEmpty())
        return;
    m_studio->openExternalAudioURLs(files, true);
    if (m_studio->onOpenStudioRequested)
        m_studio->onOpenStudioRequested();
}

ZorvMusicApplication::~ZorvMusicApplication()
{
    terminate();
    // The window goes while the engine, the file chooser and the view model its view uses still
    // exist.
    m_window.reset();
}

void ZorvMusicApplication::terminate()
{
    if (m_terminated)
        return;
    // Set before the steps below, so that a call made back into terminate() during one of them
    // returns at once.
    m_terminated = true;
    m_desktopService.reset();
    m_libraryService.reset();
    m_studio->setFileChooser(nullptr);
    m_suiteListener.reset();
    // Runs after the bus services and the suite listener are gone, so no outside request can
    // change the library once it has been saved.
    m_studio->prepareForTermination();
    // Released only after the save: a command-line writer waiting for the lock then reads the
    // finished file. Does nothing when the lock was never obtained.
    m_libraryLock.reset();
}

bool ZorvMusicApplication::load(QString* failure, const QUrl& view)
{
    // Replaces a window from an earlier load, also on failure: after a failed second load the
    // first window is gone and window() returns null.
    m_window = QuickWindowLoader::load(m_engine, view, failure);
    if (!m_window)
        return false;
    // Set before the window shows, so that a file dialog asked for by the view already has its
    // parent.
    m_fileChooser->setParentWindow(m_window.get());
    m_window->show();
    return true;
}
