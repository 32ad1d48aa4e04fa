#include "app/controller/MusicStudioViewModel.h"

#include "app/controller/DisplayedTrackList.h"
#include "app/controller/LibraryCountsText.h"
#include "app/controller/LibraryRescan.h"
#include "app/controller/SystemTaskClock.h"
#include "core/artwork/ArtworkDiskCache.h"
#include "core/audio/output/AudioOutput.h"
#include "core/duplicates/DuplicateTrackGroup.h"
#include "core/audio/output/AudioOutputFactory.h"
#include "core/library/MusicLibraryScanner.h"
#include "core/library/MusicLibraryStore.h"
#include "core/lyrics/LyricsParserEngine.h"
#include "core/playback/MusicPlaybackEngine.h"
#include "kit/files/ZorvFileSystem.h"
#include "kit/format/ZorvByteFormatter.h"
#include "kit/log/ZorvAppLogger.h"
#include "kit/log/ZorvFileRevealer.h"
#include "kit/suite/ZorvSuiteTelemetryBus.h"
#include "kit/text/ZorvText.h"

#include <QFile>
#include <QPointer>
#include <QStringDecoder>

#include <exception>

namespace {

std::unique_ptr<AudioOutput> defaultOutput(ZorvAppLogger& logger)
{
    QString warning;
    std::unique_ptr<AudioOutput> output = createAudioOutput(QStringLiteral("auto"), &warning);
    if (!warning.isEmpty())
        logger.warn(warning, QStringLiteral("audio"));
    return output;
}

std::optional<ParsedLyrics> readLyrics(const QUrl& trackURL, const std::optional<QString>& lyricsPath)
{
    if (lyricsPath) {
        const ZorvFilePath path = ZorvFilePath::fromStoredText(*lyricsPath);
        QFile file;
        if (!ZorvFileSystem::openForReading(path, file)) {
            QStringDecoder decoder(QStringDecoder::Utf8);
            const QString text = decoder(file.readAll());
            if (!decoder.hasError())
                return LyricsParserEngine::parse(text, path.toUrl());
        }
    }
    return LyricsParserEngine::loadSidecar(ZorvFilePath::fromUrl(trackURL));
}

} // namespace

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
    , m_artworkCache(environment.artworkCache ? *environment.artworkCache : ArtworkDiskCache::shared())
    , m_fileRevealer(environment.fileRevealer)
    , m_searchDebounceTask(m_clock)
    , m_librarySaveDebounceTask(m_clock)
{
    m_workers.setObjectName(QStringLiteral("com.zorvantis.zorvmusic.studio.workers"));
    m_lowPriorityWorkers.setObjectName(QStringLiteral("com.zorvantis.zorvmusic.studio.lowPriorityWorkers"));
    m_libraryCountsText = ::libraryCountsText(0, 0, m_language.current());
    m_libraryStatusText = t(QStringLiteral("Loading your library…"), QStringLiteral("Kitaplığınız yükleniyor…"));

    m_player = std::make_unique<StudioPlayer>(
        environment.output ? std::move(environment.output) : defaultOutput(m_logger), environment.nowPlaying,
        StudioPlayer::Library {[this](const QUuid& trackID) { incrementPlayCount(trackID); },
                               [this] { return displayedTracks(); }, [this] { return m_tracks; }},
        m_settings, m_language, m_toasts, m_logger);
    m_output = std::make_unique<StudioOutput>(
        dacInspector, m_settings, m_language, m_toasts,
        StudioOutput::Playback {[this]() -> const std::optional<AudioTrack>& { return m_player->currentTrack(); },
                                [this] { return m_player->engine().volume(); },
                                [this] { return m_player->directOutputPath(); }});
    m_output->playbackChanged(); // the volume is a stage of the path
    for (const auto changed : {&StudioPlayer::currentTrackChanged, &StudioPlayer::volumeChanged,
                               &StudioPlayer::outputRouteChanged, &StudioPlayer::directOutputPathChanged})
        connect(m_player.get(), changed, m_output.get(), &StudioOutput::playbackChanged);
    connect(m_player.get(), &StudioPlayer::currentTrackChanged, this, &MusicStudioViewModel::currentTrackChanged);
    connect(m_player.get(), &StudioPlayer::queueChanged, this, &MusicStudioViewModel::rebuildDisplayedTracksIfShowingQueue);
    connect(m_player.get(), &StudioPlayer::trackStarted, this, [this](const AudioTrack& track) {
        loadLyrics(track);
        m_output->playbackChanged(); // a track started again may be the same track
    });
    // The suite's live status follows the player: at once for the state, the track and the volume,
    // throttled for the position.
    connect(m_player.get(), &StudioPlayer::statusChanged, this, [this] { publishLiveTile(true); });
    connect(m_player.get(), &StudioPlayer::progressed, this, [this] { publishLiveTile(false); });
    connect(&m_settings, &StudioSettings::hideDockIconChanged, this, [this] {
        if (onHideDockIconChanged)
            onHideDockIconChanged(m_settings.hideDockIcon());
    });
    m_equalizer = std::make_unique<StudioEqualizer>(
        m_settings, m_language, m_toasts, *m_player->spectrumState(),
        [this](const EQConfiguration& eq) { m_player->engine().setEQConfiguration(eq); });
    m_duplicates = std::make_unique<StudioDuplicates>(
        StudioDuplicates::Library {[this] { return m_tracks; },
                                   [this](const QSet<QUuid>& trashed, const QUuid& kept) { takeOutTrashedCopies(trashed, kept); }},
        m_language, m_toasts, m_logger);
    m_playlistFiles = std::make_unique<StudioPlaylistFiles>(
        StudioPlaylistFiles::Studio {[this] { return m_fileChooser; }, [this] { return m_tracks; },
                                     [this] { return displayedTracks(); },
                                     [this](QList<AudioTrack> newTracks, UserPlaylist playlist) {
                                         addImportedPlaylist(std::move(newTracks), std::move(playlist));
                                     }},
        m_scanner, m_language, m_toasts);
    applySurfaceVisibility();
    m_libraryFileSync = std::make_unique<LibraryFileSync>(
        m_store, m_clock,
        LibraryFileSync::Owner{[this] { return snapshotNow(); },
                               [this](MusicLibrarySnapshot merged, const LibraryThreeWayMerge::Result& brought) {
                                   adoptOutsideChanges(std::move(merged), brought);
                               }});
    startLoadingLibrary();

    connect(&m_language, &StudioLanguage::changed, this, [this] {
        Q_EMIT languageChanged();
        updateCountsText();
        publishLiveTile(true);
    });
    // The sidebar follows every count it shows; a handful of rows, rebuilt in a moment.
    for (const auto changed : {&MusicStudioViewModel::tracksChanged, &MusicStudioViewModel::playlistsChanged,
                               &MusicStudioViewModel::hiResTrackCountChanged, &MusicStudioViewModel::languageChanged,
                               &MusicStudioViewModel::selectedDestinationChanged})
        connect(this, changed, this, &MusicStudioViewModel::updateSidebar);
    for (CountedListModel* list : {static_cast<CountedListModel*>(&m_albums), static_cast<CountedListModel*>(&m_artists),
                                   static_cast<CountedListModel*>(m_player->queueModel())})
        connect(list, &CountedListModel::countChanged, this, &MusicStudioViewModel::updateSidebar);
    updateSidebar();
}

MusicStudioViewModel::MusicStudioViewModel(MusicLibraryStore& store, MusicLibraryScanner& scanner,
                                           AudioDACInspectorService& dacInspector)
    : MusicStudioViewModel(store, scanner, dacInspector, Environment {})
{
}

MusicStudioViewModel::~MusicStudioViewModel()
{
    m_workers.waitForDone();
    m_lowPriorityWorkers.waitForDone();
}

// ---- loading ----

MusicStudioViewModel::LibraryRead MusicStudioViewModel::readLibrary(MusicLibraryStore& store)
{
    LibraryRead read;
    try {
        read.snapshot = store.loadLibrary(&read.failure);
        read.index = LibraryIndex::build(read.snapshot.tracks);
    } catch (const std::exception& error) {
        read = {{}, {}, QString::fromLocal8Bit(error.what())};
    } catch (...) {
        read = {{}, {}, QStringLiteral("The library could not be read for an unknown reason.")};
    }
    return read;
}

void MusicStudioViewModel::startLoadingLibrary()
{
    // Read beside the window's start, yielding to its threads: the window's first frame comes as soon as
    // without a library, and the read takes the processor time the window leaves (on two cores, most of
    // it while the views load), so a large library is shown sooner than when read after that frame.
    MusicLibraryStore* store = &m_store;
    runInLowPriorityBackground<LibraryRead>([store] { return readLibrary(*store); },
                                            [this](LibraryRead read) { finishLoadingLibrary(std::move(read)); });
}

void MusicStudioViewModel::finishLoadingLibrary(LibraryRead read)
{
    setTracks(std::move(read.snapshot.tracks));
    setPlaylists(std::move(read.snapshot.playlists));
    adoptLibraryIndex(std::move(read.index));
    if (read.failure.isEmpty()) {
        setLibraryStatusText({});
    } else {
        m_logger.error(read.failure, QStringLiteral("library"));
        setLibraryStatusText(t(QStringLiteral("Your library file could not be read and has been left as it is. %1"),
                               QStringLiteral("Kitaplık dosyanız okunamadı ve olduğu gibi bırakıldı. %1"))
                                 .arg(read.failure));
    }
    m_isLibraryLoaded = true;
    Q_EMIT isLibraryLoadedChanged();
    publishLiveTile(true);
    const bool libraryWasEmpty = m_tracks.isEmpty();
    for (const auto& [urls, playFirst] : std::exchange(m_opensAwaitingLibrary, {}))
        openExternalAudioURLs(urls, playFirst);
    for (const std::function<void()>& handOver : std::exchange(m_handOversAwaitingLibrary, {}))
        handOver();
    if (libraryWasEmpty)
        rescanLibrary(true);
}

// ---- library index and displayed list ----

void MusicStudioViewModel::rebuildLibraryIndex()
{
    adoptLibraryIndex(LibraryIndex::build(m_tracks));
}

void MusicStudioViewModel::adoptLibraryIndex(LibraryIndex index)
{
    m_index = std::move(index);
    if (m_hiResTrackCount != m_index.hiResTrackCount()) {
        m_hiResTrackCount = m_index.hiResTrackCount();
        Q_EMIT hiResTrackCountChanged();
    }
    if (m_losslessTrackCount != m_index.losslessTrackCount()) {
        m_losslessTrackCount = m_index.losslessTrackCount();
        Q_EMIT losslessTrackCountChanged();
    }
    m_albums.setAlbums(m_index.albums());
    m_artists.setArtists(m_index.artists());
    rebuildDisplayedTracks();
}

void MusicStudioViewModel::rebuildDisplayedTracks()
{
    const DisplayedTrackList::Sources sources {m_tracks, m_index, m_playlists, m_player->queue(),
                                               m_selectedAlbumForDetail, QDateTime::currentDateTimeUtc()};
    QList<AudioTrack> shown = DisplayedTrackList::build(m_selectedDestination, m_searchQuery, sources);
    if (m_selectedDestination.kind != MusicSidebarDestination::Kind::queue)
        m_tableSort.apply(shown);
    m_displayedTracks.setTracks(shown);
    // The keyboard's place was a row of the old list.
    const int previousFocus = m_tableSelection.focusRow();
    m_tableSelection.reset();
    if (previousFocus >= 0)
        Q_EMIT focusedTrackRowChanged();
}

void MusicStudioViewModel::rebuildDisplayedTracksIfShowingQueue()
{
    if (m_selectedDestination.kind == MusicSidebarDestination::Kind::queue)
        rebuildDisplayedTracks();
}

void MusicStudioViewModel::scheduleSearchFilterRebuild()
{
    m_searchDebounceTask.cancel();
    if (m_searchQuery.trimmed().isEmpty()) {
        rebuildDisplayedTracks();
        return;
    }
    m_searchDebounceTask.schedule(searchDebounceSeconds, [this] { rebuildDisplayedTracks(); });
}

void MusicStudioViewModel::setSelectedDestination(const MusicSidebarDestination& destination)
{
    if (destination == m_selectedDestination)
        return;
    m_selectedDestination = destination;
    Q_EMIT selectedDestinationChanged();
    rebuildDisplayedTracks();
}

void MusicStudioViewModel::setSelectedDestinationKey(const QString& key)
{
    if (const std::optional<MusicSidebarDestination> destination = MusicSidebarDestination::fromKey(key))
        setSelectedDestination(*destination);
}

void MusicStudioViewModel::setSearchQuery(const QString& query)
{
    if (query == m_searchQuery)
        return;
    m_searchQuery = query;
    Q_EMIT searchQueryChanged();
    scheduleSearchFilterRebuild();
}

void MusicStudioViewModel::setSelectedTrackIDs(const QSet<QUuid>& ids)
{
    if (ids == m_selectedTrackIDs)
        return;
    m_selectedTrackIDs = ids;
    m_displayedTracks.setSelectedIDs(ids);
    m_player->queueModel()->setSelectedIDs(ids);
    Q_EMIT selectedTrackIDsChanged();
}

QStringList MusicStudioViewModel::selectedTrackIDList() const
{
    QStringList ids;
    for (const AudioTrack& track : selectedTracks())
        ids.append(track.id.toString(QUuid::WithoutBraces).toUpper());
    return ids;
}

void MusicStudioViewModel::setSelectedTrackIDList(const QStringList& ids)
{
    QSet<QUuid> set;
    for (const QString& id : ids)
        if (const QUuid uuid = QUuid::fromString(id); !uuid.isNull())
            set.insert(uuid);
    setSelectedTrackIDs(set);
}

QList<AudioTrack> MusicStudioViewModel::selectedTracks() const
{
    QList<AudioTrack> selected;
    if (m_selectedTrackIDs.isEmpty())
        return selected;
    for (const AudioTrack& track : m_tracks)
        if (m_selectedTrackIDs.contains(track.id))
            selected.append(track);
    return selected;
}

void MusicStudioViewModel::setSelectedAlbumForDetail(const std::optional<AlbumGroup>& album)
{
    if (album == m_selectedAlbumForDetail)
        return;
    m_selectedAlbumForDetail = album;
    Q_EMIT selectedAlbumForDetailChanged();
    rebuildDisplayedTracks();
}

void MusicStudioViewModel::setSelectedAlbumID(const QString& id)
{
    const LibraryIndex::Album* album = m_index.album(id);
    setSelectedAlbumForDetail(album ? std::optional(LibraryIndex::albumGroup(*album, m_tracks)) : std::nullopt);
}

// ---- state setters: each notifies only a real change ----

void MusicStudioViewModel::setTracks(QList<AudioTrack> tracks)
{
    if (tracks == m_tracks)
        return;
    m_tracks = std::move(tracks);
    Q_EMIT tracksChanged();
    updateCountsText();
}

void MusicStudioViewModel::setPlaylists(QList<UserPlaylist> playlists)
{
    if (playlists == m_playlists)
        return;
    m_playlists = std::move(playlists);
    m_playlistsModel.setPlaylists(m_playlists);
    Q_EMIT playlistsChanged();
    updateCountsText();
}

void MusicStudioViewModel::updateCountsText()
{
    const QString text = ::libraryCountsText(m_tracks.size(), m_playlists.size(), m_language.current());
    if (text == m_libraryCountsText)
        return;
    m_libraryCountsText = text;
    Q_EMIT libraryCountsTextChanged();
}

void MusicStudioViewModel::setLibraryStatusText(const QString& text)
{
    if (text == m_libraryStatusText)
        return;
    m_libraryStatusText = text;
    Q_EMIT libraryStatusTextChanged();
}

void MusicStudioViewModel::setScanning(bool scanning, const QString& statusText)
{
    if (scanning != m_isScanning) {
        m_isScanning = scanning;
        Q_EMIT isScanningChanged();
    }
    setScanStatusText(statusText);
}

void MusicStudioViewModel::setScanStatusText(const QString& text)
{
    if (text == m_scanStatusText)
        return;
    m_scanStatusText = text;
    Q_EMIT scanStatusTextChanged();
}

void MusicStudioViewModel::setHasActiveLyrics(bool has)
{
    if (has == m_hasActiveLyrics)
        return;
    m_hasActiveLyrics = has;
    Q_EMIT hasActiveLyricsChanged();
}

// ---- rescan ----

void MusicStudioViewModel::rescanLibrary(bool silentIfEmpty)
{
    if (m_isScanning)
        return;
    setScanning(true, t(QStringLiteral("Scanning audio library…"), QStringLiteral("Müzik kütüphanesi taranıyor…")));
    const QStringList folders = m_settings.config().watchedFolders;
    const QList<AudioTrack> libraryAtStart = m_tracks;
    const QPointer<MusicStudioViewModel> guard(this);
    const MusicLibraryScanner* scanner = &m_scanner;
    const MusicLibraryScanner::Progress progress = [this, guard](int filesDone, const QString& fileName) {
        QMetaObject::invokeMethod(
            this,
            [guard, filesDone, fileName] {
                if (guard && guard->m_isScanning)
                    guard->setScanStatusText(QString::number(filesDone) + QStringLiteral(" · ") + fileName);
            },
            Qt::QueuedConnection);
    };
    runInBackground<QList<AudioTrack>>(
        [scanner, folders, libraryAtStart, progress] {
            try {
                return LibraryRescan::scan(*scanner, folders, libraryAtStart, progress).tracks;
            } catch (...) {
                return libraryAtStart; // the scanner absorbs file errors; anything else keeps the library
            }
        },
        [this, libraryAtStart, folderCount = static_cast<int>(folders.size()), silentIfEmpty](QList<AudioTrack> scanned) {
            finishRescan(std::move(scanned), libraryAtStart, folderCount, silentIfEmpty);
        });
}

void MusicStudioViewModel::finishRescan(QList<AudioTrack> scanned, const QList<AudioTrack>& libraryAtStart,
                                        int folderCount, bool silentIfEmpty)
{
    setTracks(LibraryRescan::mergeChangesMadeDuringScan(std::move(scanned), libraryAtStart, m_tracks));
    setScanning(false, {});
    rebuildLibraryIndex();
    // Nothing leaves a playlist when a sheet goes, and the log says where an entry now points.
    for (const QString& note : m_index.entriesFoundAsWholeImages(m_playlists))
        m_logger.info(note, QStringLiteral("library"));
    scheduleLibrarySave(true);
    const qsizetype count = m_tracks.size();
    m_logger.info(QStringLiteral("Scanned %1 audio tracks across %2 folder(s)").arg(count).arg(folderCount),
                  QStringLiteral("library"));
    if (silentIfEmpty && count == 0)
        return;
    m_toasts.show(t(QStringLiteral("Library updated: %1 tracks (%2 Hi-Res)"), QStringLiteral("Kütüphane güncellendi: %1 parça (%2 Hi-Res)"))
                      .arg(QString::number(count), QString::number(m_hiResTrackCount)));
}

// ---- saving and configuration ----

MusicLibrarySnapshot MusicStudioViewModel::snapshotNow() const
{
    return {m_tracks, m_playlists, QDateTime::currentDateTimeUtc()};
}

void MusicStudioViewModel::scheduleLibrarySave(bool immediate)
{
    m_librarySaveDebounceTask.cancel();
    if (immediate) {
        m_store.saveLibraryAsync(snapshotNow());
        return;
    }
    m_librarySaveDebounceTask.schedule(librarySaveDebounceSeconds, [this] { m_store.saveLibraryAsync(snapshotNow()); });
}

// ---- surfaces, termination ----

QString MusicStudioViewModel::formatDuration(double seconds) const
{
    return ZorvByteFormatter::formatDuration(seconds);
}

void MusicStudioViewModel::setStudioWindowVisible(bool visible)
{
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

void MusicStudioViewModel::setSystemTrayAvailable(bool available)
{
    if (available == m_isSystemTrayAvailable)
        return;
    m_isSystemTrayAvailable = available;
    Q_EMIT isSystemTrayAvailableChanged();
}

void MusicStudioViewModel::applySurfaceVisibility()
{
    MusicPlaybackEngine& engine = m_player->engine();
    engine.setSpectrumEnabled(m_isStudioWindowVisible || m_isMiniBarVisible);
    engine.setHighFrequencyProgressEnabled(m_isStudioWindowVisible || m_isMiniBarVisible || m_isPopoverVisible);
}

void MusicStudioViewModel::prepareForTermination()
{
    m_searchDebounceTask.cancel();
    m_librarySaveDebounceTask.cancel();
    ++m_lyricsLoadGeneration;
    m_output->dropPendingListing();
    m_player->engine().shutdown();
    m_liveStatus.clear();
    m_store.saveLibrary(snapshotNow());
    m_settings.saveNow();
    m_store.flush();
}

// ---- play counts, lyrics ----

bool MusicStudioViewModel::replaceTrackInPlace(const AudioTrack& track)
{
    const std::optional<qsizetype> index = m_index.indexOf(track.id);
    if (!index || *index >= m_tracks.size())
        return false;
    if (!m_displayedTracks.updateTrackSharedWith(m_tracks, *index, track)) {
        m_tracks[*index] = track;
        m_displayedTracks.updateTrack(track);
    }
    m_index.trackChanged(*index, track);
    Q_EMIT tracksChanged();
    m_player->queueModel()->updateTrack(track);
    return true;
}

void MusicStudioViewModel::incrementPlayCount(const QUuid& trackID)
{
    const std::optional<qsizetype> index = m_index.indexOf(trackID);
    if (!index || *index >= m_tracks.size())
        return;
    AudioTrack track = m_tracks.at(*index);
    ++track.playCount;
    replaceTrackInPlace(track);
    if (m_selectedDestination == MusicSidebarDestination::smart(SmartPlaylistKind::mostPlayed))
        rebuildDisplayedTracks();
    scheduleLibrarySave(false);
}

void MusicStudioViewModel::loadLyrics(const AudioTrack& track)
{
    const quint64 generation = ++m_lyricsLoadGeneration;
    const QUuid trackID = track.id;
    runInBackground<std::optional<ParsedLyrics>>(
        [url = track.url, lyricsPath = track.lyricsPath] { return readLyrics(url, lyricsPath); },
        [this, generation, trackID](std::optional<ParsedLyrics> lyrics) {
            const std::optional<AudioTrack>& current = m_player->currentTrack();
            if (generation != m_lyricsLoadGeneration || !current || current->id != trackID)
                return;
            const bool hasLines = lyrics && !lyrics->lines.isEmpty();
            m_player->lyricsState()->setLyrics(std::move(lyrics), m_player->currentTime());
            setHasActiveLyrics(hasLines);
        });
}

void MusicStudioViewModel::setFlag(bool& flag, bool value, void (MusicStudioViewModel::*changed)())
{
    if (flag == value)
        return;
    flag = value;
    Q_EMIT(this->*changed)();
}

