/*
 * Builds the studio's parts, wires them together and takes them down again in order. The player
 * comes first, since the output, browser, lyrics, tags and equalizer all work from it, and many
 * links between parts are small functions that look up their target when called. Player signals
 * feed the output path and the live status, and the library's loaded signal releases file opens
 * that had to wait. The visibility setters meet in one method that tells the engine how much to
 * report. Termination stops pending work and the engine before anything is saved.
 */
#include "app/controller/MusicStudioViewModel.h"

#include "app/controller/SystemTaskClock.h"
#include "core/artwork/ArtworkDiskCache.h"
#include "core/audio/output/AudioOutput.h"
#include "core/duplicates/DuplicateTrackGroup.h"
#include "core/audio/output/AudioOutputFactory.h"
#include "core/library/MusicLibraryStore.h"
#include "core/playback/MusicPlaybackEngine.h"
#include "kit/files/ZorvFileSystem.h"
#include "kit/format/ZorvByteFormatter.h"
#include "kit/log/ZorvAppLogger.h"
#include "kit/log/ZorvFileRevealer.h"
#include "kit/suite/ZorvSuiteTelemetryBus.h"
#include "kit/text/ZorvText.h"

#include <QPointer>

#include <exception>

namespace {

// Asks the factory for the "auto" output. A warning is logged and does not stop the output from
// being returned.
std::unique_ptr<AudioOutput> defaultOutput(ZorvAppLogger& logger)
{
    QString warning;
    std::unique_ptr<AudioOutput> output = createAudioOutput(QStringLiteral("auto"), &warning);
    if (!warning.isEmpty())
        logger.warn(warning, QStringLiteral("audio"));
    return output;
}

} // namespace

// What the environment leaves out is replaced by a default: an own clock, the shared telemetry bus
// and artwork cache, and the automatic output. Members are initialised in the order the class
// declares them, so m_ownClock has to be declared before m_clock, which refers to it, and m_clock
// before the members that take it.
MusicStudioViewModel::MusicStudioViewModel(MusicLibraryStore& store, MusicLibraryScanner& scanner,
                                           AudioDACInspectorService& dacInspector, Environment environment,
                                           QObject* parent)
    : QObject(parent)
    , m_store(store)
    , m_scanner(scanner)
    , m_ownClock(environment.clock ? nullptr : std::make_unique<SystemTaskClock>())
    , m_clock(environment.clock ? *environment.clock : *m_ownClock)
    , m_logger(ZorvAppLogger::shared(QStringLiteral("ZorvMusic")))
    , m_settings(store, m_clock)
    , m_toasts(m_clock)
    , m_liveStatus(environment.telemetry ? *environment.telemetry : ZorvSuiteTelemetryBus::shared(), m_clock)
    , m_library(std::make_unique<StudioLibrary>(store, scanner, m_settings, m_language, m_toasts, m_logger, m_clock))
    , m_artworkCache(environment.artworkCache ? *environment.artworkCache : ArtworkDiskCache::shared())
    , m_fileRevealer(environment.fileRevealer)
{
    m_workers.setObjectName(QStringLiteral("com.zorvantis.zorvmusic.studio.workers"));

    // Two of the functions passed here use m_browser, which is created further down because it
    // needs the player. They look it up only when called, so nothing may trigger them before the
    // browser exists.
    m_player = std::make_unique<StudioPlayer>(
        environment.output ? std::move(environment.output) : defaultOutput(m_logger), environment.nowPlaying,
        StudioPlayer::Library {[this](const QUuid& trackID) { m_browser->incrementPlayCount(trackID); },
                               [this] { return m_browser->displayedTracks(); }, [this] { return m_library->tracks(); }},
        m_settings, m_language, m_toasts, m_logger);
    // The output reads playback through functions and so sees the present state each time. The
    // first one spells out its return type because a lambda would otherwise return a copy of the
    // track instead of a reference.
    m_output = std::make_unique<StudioOutput>(
        dacInspector, m_settings, m_language, m_toasts,
        StudioOutput::Playback {[this]() -> const std::optional<AudioTrack>& { return m_player->currentTrack(); },
                                [this] { return m_player->engine().volume(); },
                                [this] { return m_player->directOutputPath(); }});
    // The connections below report later changes only, so the first path is worked out here.
    m_output->playbackChanged(); // the volume is a stage of the path
    // The four signals need the same signature, since the braced list must deduce to a single
    // pointer type.
    for (const auto changed : {&StudioPlayer::currentTrackChanged, &StudioPlayer::volumeChanged,
                               &StudioPlayer::outputRouteChanged, &StudioPlayer::directOutputPathChanged})
        connect(m_player.get(), changed, m_output.get(), &StudioOutput::playbackChanged);
    // A track started again may be the same track.
    connect(m_player.get(), &StudioPlayer::trackStarted, m_output.get(), &StudioOutput::playbackChanged);
    // The suite's live status follows the player: at once for the state, the track and the volume,
    // throttled for the position.
    connect(m_player.get(), &StudioPlayer::statusChanged, this, [this] { publishLiveTile(true); });
    connect(m_player.get(), &StudioPlayer::progressed, this, [this] { publishLiveTile(false); });
    // The callback is tested when the signal arrives, so it can be set after construction or not
    // at all.
    connect(&m_settings, &StudioSettings::hideDockIconChanged, this, [this] {
        if (onHideDockIconChanged)
            onHideDockIconChanged(m_settings.hideDockIcon());
    });
    m_browser = std::make_unique<StudioBrowser>(*m_library, *m_player, m_language, m_clock);
    // The chooser is fetched through a function, so one that is set later is still found.
    m_lyrics = std::make_unique<StudioLyrics>(*m_player, *m_library, m_language, m_toasts, [this] { return m_fileChooser; });
    m_tags = std::make_unique<StudioTags>(*m_library, *m_player, m_artworkCache, m_language, m_toasts, m_logger);
    // An edited tag may belong to the playing track, so the live status is published again at
    // once.
    connect(m_tags.get(), &StudioTags::patchApplied, this, [this] { publishLiveTile(true); });
    m_equalizer = std::make_unique<StudioEqualizer>(
        m_settings, m_language, m_toasts, *m_player->spectrumState(),
        [this](const EQConfiguration& eq) { m_player->engine().setEQConfiguration(eq); });
    m_duplicates = std::make_unique<StudioDuplicates>(
        StudioDuplicates::Library {[this] { return m_library->tracks(); },
                                   [this](const QSet<QUuid>& trashed, const QUuid& kept) {
                                       // The library returns a track when its entry has to be
                                       // followed, and followInPlayer hands it to the player only
                                       // if that track is current.
                                       followInPlayer(m_library->takeOutTrashedCopies(trashed, kept));
                                   }},
        m_language, m_toasts, m_logger);
    m_playlistFiles = std::make_unique<StudioPlaylistFiles>(
        StudioPlaylistFiles::Studio {[this] { return m_fileChooser; }, [this] { return m_library->tracks(); },
                                     [this] { return m_browser->displayedTracks(); },
                                     [this](QList<AudioTrack> newTracks, UserPlaylist playlist) {
                                         // The id is copied before the playlist is moved away on
                                         // the next line. The playlist must be in the library
                                         // before the browser is sent to it.
                                         const QUuid id = playlist.id;
                                         m_library->addImportedPlaylist(std::move(newTracks), std::move(playlist));
                                         m_browser->setSelectedDestination(MusicSidebarDestination::userPlaylist(id));
                                     }},
        m_scanner, m_language, m_toasts);
    // The visibility setters return early when nothing changes, so the engine would not learn the
    // starting state without this call. It needs m_player to exist.
    applySurfaceVisibility();

    connect(m_library.get(), &StudioLibrary::isLoadedChanged, this, &MusicStudioViewModel::finishLoadingLibrary);

    connect(&m_language, &StudioLanguage::changed, this, [this] {
        Q_EMIT languageChanged();
        publishLiveTile(true);
    });
}

// Delegates with an empty Environment, which leaves the choice of each dependency to the main
// constructor.
MusicStudioViewModel::MusicStudioViewModel(MusicLibraryStore& store, MusicLibraryScanner& scanner,
                                           AudioDACInspectorService& dacInspector)
    : MusicStudioViewModel(store, scanner, dacInspector, Environment {})
{
}

MusicStudioViewModel::~MusicStudioViewModel()
{
    // The destructor's body runs before the members are destroyed, so jobs on this pool finish
    // while the objects they point to still exist.
    m_workers.waitForDone();
}

// ---- loading ----

void MusicStudioViewModel::finishLoadingLibrary()
{
    publishLiveTile(true);
    // The exchange empties the waiting list before the loop starts. An open that adds to the list
    // again therefore cannot disturb the one being walked, and no request is handled twice.
    // Requests run in the order they came.
    for (const auto& [urls, playFirst] : std::exchange(m_opensAwaitingLibrary, {}))
        openExternalAudioURLs(urls, playFirst);
}

// ---- state setters: each notifies only a real change ----

// ---- surfaces, termination ----

QString MusicStudioViewModel::formatDuration(double seconds) const
{
    return ZorvByteFormatter::formatDuration(seconds);
}

void MusicStudioViewModel::setStudioWindowVisible(bool visible)
{
    // A repeated value stops here, so the engine is reconfigured only when a surface really
    // appears or disappears. The mini bar and popover setters work the same way.
    if (visible == m_isStudioWindowVisible)
        return;
    m_isStudioWindowVisible = visible;
    applySurfaceVisibility();
}

void MusicStudioViewModel::setMiniBarVisible(bool visible)
{
    if (visible == m_isMiniBarVisible)
        return;
    m_isMiniBarVisible = visible;
    applySurfaceVisibility();
}

void MusicStudioViewModel::setPopoverVisible(bool visible)
{
    if (visible == m_isPopoverVisible)
        return;
    m_isPopoverVisible = visible;
    applySurfaceVisibility();
}

// The tray is not a surface that draws playback, so this only notifies and leaves the engine's
// settings alone.
void MusicStudioViewModel::setSystemTrayAvailable(bool available)
{
    if (available == m_isSystemTrayAvailable)
        return;
    m_isSystemTrayAvailable = available;
    Q_EMIT isSystemTrayAvailableChanged();
}

// Derives both engine switches from the three visibility flags. With just the popover open the
// spectrum is off and frequent progress is on; with everything hidden both are off.
void MusicStudioViewModel::applySurfaceVisibility()
{
    MusicPlaybackEngine& engine = m_player->engine();
    engine.setSpectrumEnabled(m_isStudioWindowVisible || m_isMiniBarVisible);
    engine.setHighFrequencyProgressEnabled(m_isStudioWindowVisible || m_isMiniBarVisible || m_isPopoverVisible);
}

// The order matters. Pending searches, lyrics loads and listings are dropped first so that they do
// not deliver into a studio that is closing.
void MusicStudioViewModel::prepareForTermination()
{
    m_browser->dropPendingSearch();
    m_lyrics->dropPendingLoad();
    m_output->dropPendingListing();
    m_player->engine().shutdown();
    // Cleared after the engine's shutdown, because a state change reported during shutdown could
    // publish the status again.
    m_liveStatus.clear();
    m_library->saveBeforeQuitting();
    m_settings.saveNow();
    // Library and settings both work on this store, so it is flushed last, once their final saves
    // have been handed over.
    m_store.flush();
}

// ---- play counts, lyrics ----

void MusicStudioViewModel::followInPlayer(const std::optional<AudioTrack>& track)
{
    // The player holds its own copy of the current track, which would go stale after a library
    // change. A missing track or one with another id leaves the player as it is.
    if (track && m_player->currentTrack() && m_player->currentTrack()->id == track->id)
        m_player->setCurrentTrack(*track);
}

// Sets a flag and emits the signal given as a member pointer, for a real change only.
void MusicStudioViewModel::setFlag(bool& flag, bool value, void (MusicStudioViewModel::*changed)())
{
    if (flag == value)
        return;
    // Written before the signal, so a slot that reads the property already gets the new value.
    flag = value;
    Q_EMIT(this->*changed)();
}

