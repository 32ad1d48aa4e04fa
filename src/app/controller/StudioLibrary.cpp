/*
 * Owns the track list, the playlists and the index that finds a track by id, and carries each
 * change through the same steps: replace the list, rebuild or patch the index, signal, save.
 * Loading and rescanning run on workers with copies, and their results are taken in by
 * finishLoading() and finishRescan(). Index positions refer to the current list, so code that
 * replaces the tracks has to rebuild the index afterwards. Scans handed over before loading ends
 * wait in a queue. Some methods leave saving to their caller.
 */
#include "app/controller/StudioLibrary.h"

#include "app/controller/BackgroundThreadPriority.h"
#include "app/controller/LibraryCountsText.h"
#include "app/controller/LibraryFileSync.h"
#include "app/controller/LibraryRescan.h"
#include "app/controller/StudioLanguage.h"
#include "app/controller/StudioSettings.h"
#include "app/controller/StudioToasts.h"
#include "app/models/TrackListModel.h"
#include "core/analysis/TrackAuthenticityPass.h"
#include "core/library/LibraryFolderMerge.h"
#include "core/library/MusicLibraryScanner.h"
#include "core/library/MusicLibraryStore.h"
#include "kit/log/ZorvAppLogger.h"

#include <QDir>
#include <QPointer>

#include <algorithm>
#include <exception>

StudioLibrary::StudioLibrary(MusicLibraryStore& store, MusicLibraryScanner& scanner, StudioSettings& settings,
                             StudioLanguage& language, StudioToasts& toasts, ZorvAppLogger& logger, TaskClock& clock,
                             QObject* parent)
    : QObject(parent)
    , m_store(store)
    , m_scanner(scanner)
    , m_settings(settings)
    , m_language(language)
    , m_toasts(toasts)
    , m_logger(logger)
    , m_saveDebounceTask(clock)
    , m_workers(QStringLiteral("com.zorvantis.zorvmusic.studio.libraryWorkers"))
    , m_lowPriorityWorkers(QStringLiteral("com.zorvantis.zorvmusic.studio.libraryReadWorkers"))
{
    // Assigned directly rather than through updateCountsText(), as nobody can be connected to this
    // object yet.
    m_countsText = ::libraryCountsText(0, 0, m_language.current());
    m_statusText = t(QStringLiteral("Loading your library…"), QStringLiteral("Kütüphaneniz yükleniyor…"));
    connect(&m_language, &StudioLanguage::changed, this, &StudioLibrary::updateCountsText);
    // The sync reaches the library only through these two callbacks: one gives it the current
    // state, the other takes in a merged one.
    m_fileSync = std::make_unique<LibraryFileSync>(
        m_store, clock,
        LibraryFileSync::Owner {[this] { return snapshotNow(); },
                                [this](MusicLibrarySnapshot merged, const LibraryThreeWayMerge::Result& brought) {
                                    adoptOutsideChanges(std::move(merged), brought);
                                }});
    // Read beside the window's start, yielding to its threads: the window's first frame comes as soon as
    // without a library, and the read takes the processor time the window leaves (on two cores, most of
    // it while the views load), so a large library is shown sooner than when read after that frame.
    m_lowPriorityWorkers.run<Read>(
        this,
        [store = &m_store] {
            // Lowered first, so that both reading the file and building the index run at the lower
            // priority.
            lowerCurrentThreadPriority();
            return read(*store);
        },
        [this](Read read) { finishLoading(std::move(read)); });
}

// Defined here because destroying the file sync needs its complete type, which this file includes.
StudioLibrary::~StudioLibrary() = default;

QString StudioLibrary::t(const QString& en, const QString& tr) const
{
    return m_language.t(en, tr);
}

std::optional<AudioTrack> StudioLibrary::track(const QUuid& id) const
{
    const std::optional<qsizetype> index = m_index.indexOf(id);
    // The list is replaced before its index, so in between a position can lie past the end. If
    // five tracks have just become three, position 4 gives none instead of reading out of range.
    if (!index || *index >= m_tracks.size())
        return std::nullopt;
    return m_tracks.at(*index);
}

// ---- loading ----

StudioLibrary::Read StudioLibrary::read(MusicLibraryStore& store)
{
    Read read;
    try {
        read.snapshot = store.loadLibrary(&read.failure);
        // Built here on the worker, so finishLoading() only has to adopt it. This function uses
        // nothing but the store it is given, which is what lets it run off the object's thread.
        read.index = LibraryIndex::build(read.snapshot.tracks);
    } catch (const std::exception& error) {
        // The whole result is replaced, so a snapshot whose index failed to build isn't adopted
        // half finished. The failure text is what finishLoading() tests.
        read = {{}, {}, QString::fromLocal8Bit(error.what())};
    } catch (...) {
        read = {{}, {}, QStringLiteral("The library could not be read for an unknown reason.")};
    }
    return read;
}

// Runs once the worker has read the file. Tracks, playlists and index are all in place before
// isLoadedChanged goes out, so whoever waits for that signal can look tracks up at once.
void StudioLibrary::finishLoading(Read read)
{
    setTracks(std::move(read.snapshot.tracks));
    setPlaylists(std::move(read.snapshot.playlists));
    adoptIndex(std::move(read.index));
    if (read.failure.isEmpty()) {
        setStatusText({});
    } else {
        m_logger.error(read.failure, QStringLiteral("library"));
        setStatusText(t(QStringLiteral("Your library file could not be read and has been left as it is. %1"),
                        QStringLiteral("Kütüphane dosyanız okunamadı ve olduğu gibi bırakıldı. %1"))
                          .arg(read.failure));
    }
    // Set before the waiting hand-overs run: each of them checks this flag and would otherwise put
    // itself back in the queue.
    m_isLoaded = true;
    // Noted before the signal and the hand-overs, which may add tracks. A library that was read as
    // empty gets its first scan even if a hand-over has just filled it.
    const bool wasEmpty = m_tracks.isEmpty();
    Q_EMIT isLoadedChanged();
    // The exchange empties the member first, so a callback that adds to the queue can't disturb
    // the list being walked.
    for (const std::function<void()>& handOver : std::exchange(m_handOversAwaitingLoad, {}))
        handOver();
    if (wasEmpty)
        rescan(true);
}

// ---- index ----

void StudioLibrary::rebuildIndex()
{
    adoptIndex(LibraryIndex::build(m_tracks));
}

// Takes in a finished index, whether from the loading worker or from rebuildIndex(). The two
// counts are compared with the cached ones so that their signals mark a real change, while the
// album and artist models and indexChanged follow every adoption.
void StudioLibrary::adoptIndex(LibraryIndex index)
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
    Q_EMIT indexChanged();
}

// ---- state setters: each notifies only a real change ----

void StudioLibrary::setTracks(QList<AudioTrack> tracks)
{
    // Compares the full lists, so a rescan that found nothing new causes no signal. The index
    // isn't touched here: callers adopt or rebuild one next.
    if (tracks == m_tracks)
        return;
    m_tracks = std::move(tracks);
    // Listeners run while the index still describes the previous list. Those that need lookups or
    // albums should wait for indexChanged.
    Q_EMIT tracksChanged();
    updateCountsText();
}

void StudioLibrary::setPlaylists(QList<UserPlaylist> playlists)
{
    // The comparison works only if callers edit a copy and pass it in. Editing m_playlists in
    // place would make both sides equal, and neither the model nor the listeners would hear of it.
    if (playlists == m_playlists)
        return;
    m_playlists = std::move(playlists);
    m_playlistsModel.setPlaylists(m_playlists);
    Q_EMIT playlistsChanged();
    updateCountsText();
}

// Called after a change of either list and on a language switch, since the text depends on both
// sizes and on the language.
void StudioLibrary::updateCountsText()
{
    const QString text = ::libraryCountsText(m_tracks.size(), m_playlists.size(), m_language.current());
    if (text == m_countsText)
        return;
    m_countsText = text;
    Q_EMIT countsTextChanged();
}

void StudioLibrary::setStatusText(const QString& text)
{
    if (text == m_statusText)
        return;
    m_statusText = text;
    Q_EMIT statusTextChanged();
}

void StudioLibrary::setScanning(bool scanning, const QString& statusText)
{
    if (scanning != m_isScanning) {
        m_isScanning = scanning;
        Q_EMIT isScanningChanged();
    }
    // Outside the check above, so the text is updated even when the scanning state stays the same.
    setScanStatusText(statusText);
}

void StudioLibrary::setScanStatusText(const QString& text)
{
    if (text == m_scanStatusText)
        return;
    m_scanStatusText = text;
    Q_EMIT scanStatusTextChanged();
}

// ---- rescan ----

void StudioLibrary::rescan(bool silentIfEmpty)
{
    // One scan at a time: a call made while one runs is dropped, not queued.
    if (m_isScanning)
        return;
    setScanning(true, t(QStringLiteral("Scanning audio library…"), QStringLiteral("Müzik kütüphanesi taranıyor…")));
    const QStringList folders = m_settings.config().watchedFolders;
    // Kept as the state the scan started from. finishRescan() needs it to tell what changed in the
    // library while the worker was busy. QList shares its data, so the copy costs little until one
    // side is written.
    const QList<AudioTrack> libraryAtStart = m_tracks;
    const QPointer<StudioLibrary> guard(this);
    const MusicLibraryScanner* scanner = &m_scanner;
    // The scanner calls this from the worker, so the text is set through a queued call on this
    // object's thread. A report for the twelfth file reads like "12 · song.flac".
    const MusicLibraryScanner::Progress progress = [this, guard](int filesDone, const QString& fileName) {
        QMetaObject::invokeMethod(
            this,
            [guard, filesDone, fileName] {
                // A queued report can arrive after the scan has ended. Without the m_isScanning
                // check it would put a file name back into the status text that finishRescan() has
                // cleared.
                if (guard && guard->m_isScanning)
                    guard->setScanStatusText(QString::number(filesDone) + QStringLiteral(" · ") + fileName);
            },
            Qt::QueuedConnection);
    };
    m_workers.run<LibraryRescan::Result>(
        this,
        [scanner, folders, libraryAtStart, progress] {
            try {
                return LibraryRescan::scan(*scanner, folders, libraryAtStart, progress);
            } catch (...) {
                // The scanner absorbs file errors; anything else keeps the library.
                return LibraryRescan::Result{libraryAtStart, {}};
            }
        },
        [this, libraryAtStart, folderCount = static_cast<int>(folders.size()), silentIfEmpty](LibraryRescan::Result scanned) {
            finishRescan(std::move(scanned.tracks), std::move(scanned.unavailableFolders), libraryAtStart, folderCount, silentIfEmpty);
        });
}

// Takes in a scan's result in a fixed order: merge, end the scanning state, index, save, then
// report. Folders that couldn't be reached are remembered first, as the log line and the toast
// both name them.
void StudioLibrary::finishRescan(QList<AudioTrack> scanned, QStringList unreachable, const QList<AudioTrack>& libraryAtStart,
                                 int folderCount, bool silentIfEmpty)
{
    if (unreachable != m_unreachableFolders) {
        m_unreachableFolders = std::move(unreachable);
        Q_EMIT unreachableFoldersChanged();
    }
    // Plays, favourites and other edits stay possible while the worker runs, so its result can't
    // simply replace the list. The merge gets the library as it was at the start and as it is now.
    setTracks(LibraryRescan::mergeChangesMadeDuringScan(std::move(scanned), libraryAtStart, m_tracks));
    setScanning(false, {});
    // Needed before the next steps: the notes on playlist entries come from the new index, and the
    // toast's Hi-Res figure is the count it refreshes.
    rebuildIndex();
    // Nothing leaves a playlist when a sheet goes, and the log says where an entry now points.
    for (const QString& note : m_index.entriesFoundAsWholeImages(m_playlists))
        m_logger.info(note, QStringLiteral("library"));
    save(Save::now);
    const qsizetype count = m_tracks.size();
    m_logger.info(QStringLiteral("Scanned %1 audio tracks across %2 folder(s)").arg(count).arg(folderCount),
                  QStringLiteral("library"));
    // A first scan that found nothing stays silent, a missing default folder too (Settings marks it).
    if (silentIfEmpty && count == 0)
        return;
    QString said = t(QStringLiteral("Library updated: %1 tracks (%2 Hi-Res)"), QStringLiteral("Kütüphane güncellendi: %1 parça (%2 Hi-Res)"))
                       .arg(QString::number(count), QString::number(m_hiResTrackCount));
    if (!m_unreachableFolders.isEmpty()) {
        m_logger.warn(QStringLiteral("Not reachable, tracks kept: %1").arg(m_unreachableFolders.join(QStringLiteral(", "))),
                      QStringLiteral("library"));
        said += QStringLiteral(". ")
                + t(QStringLiteral("Not reachable, its tracks kept: %1"), QStringLiteral("Erişilemiyor, parçaları korundu: %1"))
                      .arg(m_unreachableFolders.join(QStringLiteral(", ")));
    }
    m_toasts.show(said);
}

// ---- saving ----

MusicLibrarySnapshot StudioLibrary::snapshotNow() const
{
    // The time is taken at the call, in UTC, so a snapshot carries the moment of its save and not
    // that of the last edit.
    return {m_tracks, m_playlists, QDateTime::currentDateTimeUtc()};
}

void StudioLibrary::save(Save when)
{
    // Cancelled in both cases. An immediate save already contains whatever a waiting one would
    // write, and a delayed save starts its pause anew, so five favourites toggled in quick
    // succession end in one write after the last.
    m_saveDebounceTask.cancel();
    if (when == Save::now) {
        m_store.saveLibraryAsync(snapshotNow());
        return;
    }
    // The snapshot is made when the pause ends, not here, so edits made during the wait are
    // written too.
    m_saveDebounceTask.schedule(saveDebounceSeconds, [this] { m_store.saveLibraryAsync(snapshotNow()); });
}

void StudioLibrary::saveBeforeQuitting()
{
    m_saveDebounceTask.cancel();
    // Uses the store's direct save instead of the asynchronous one, as the process may be gone
    // before a background write could finish.
    m_store.saveLibrary(snapshotNow());
}

// ---- the whole list ----

void StudioLibrary::addTracksAtTop(const QList<AudioTrack>& added)
{
    if (added.isEmpty())
        return;
    // Matches by path and not by id, so a file added again replaces its old entry. With A, B, C in
    // the library, adding C and D gives C, D, A, B.
    QSet<QString> addedPaths;
    for (const AudioTrack& track : added)
        addedPaths.insert(LibraryIndex::pathOf(track));
    QList<AudioTrack> tracks = added;
    tracks.reserve(added.size() + m_tracks.size());
    for (const AudioTrack& track : std::as_const(m_tracks))
        if (!addedPaths.contains(LibraryIndex::pathOf(track)))
            tracks.append(track);
    setTracks(std::move(tracks));
    rebuildIndex();
    save(Save::now);
}

// Drops the tracks from the list and the index. Playlists keep their entries, and saving is left
// to the caller, which may have more to change first.
void StudioLibrary::removeTracks(const QSet<QUuid>& ids)
{
    QList<AudioTrack> kept;
    kept.reserve(m_tracks.size());
    for (const AudioTrack& track : std::as_const(m_tracks))
        if (!ids.contains(track.id))
            kept.append(track);
    setTracks(std::move(kept));
    // Sent once the list no longer holds the tracks but before the index is rebuilt, so listeners
    // should work from the ids they are given.
    Q_EMIT tracksRemoved(ids);
    rebuildIndex();
}

// ---- one track in place ----

bool StudioLibrary::replaceTrack(const AudioTrack& track)
{
    // Swaps one track for a changed one with the same id, at the same position. It signals
    // trackChanged rather than tracksChanged and doesn't save, so callers decide when to write.
    const std::optional<qsizetype> index = m_index.indexOf(track.id);
    if (!index || *index >= m_tracks.size())
        return false;
    // A list model may share its storage with m_tracks, and a plain write to a shared QList copies
    // the whole list first. The model is therefore offered the update, and the assignment runs
    // only when there is no such model or it declines.
    if (!m_listSharingTracks || !m_listSharingTracks->updateTrackSharedWith(m_tracks, *index, track))
        m_tracks[*index] = track;
    // Patches the index for this one position, which spares a rebuild on every play or favourite.
    m_index.trackChanged(*index, track);
    Q_EMIT trackChanged(track);
    return true;
}

bool StudioLibrary::incrementPlayCount(const QUuid& trackID)
{
    // Works on a copy and passes it to replaceTrack(), so the index and the listeners learn of the
    // new count. An unknown id changes nothing and gives false.
    std::optional<AudioTrack> played = track(trackID);
    if (!played)
        return false;
    ++played->playCount;
    replaceTrack(*played);
    save(Save::afterPause);
    return true;
}

std::optional<AudioTrack> StudioLibrary::toggleFavorite(const QUuid& trackID)
{
    std::optional<AudioTrack> toggled = track(trackID);
    if (!toggled)
        return std::nullopt;
    toggled->isFavorite = !toggled->isFavorite;
    replaceTrack(*toggled);
    // Saved after the pause, so switching a favourite on and off again costs one write.
    save(Save::afterPause);
    return toggled;
}

// Applies one edit to many tracks with a single index rebuild. Saving is up to the caller, which
// gets back the tracks as they are after the change.
QList<AudioTrack> StudioLibrary::changeTracks(const QList<QUuid>& ids,
                                              const std::function<void(AudioTrack&, qsizetype)>& change)
{
    QList<AudioTrack> changed;
    for (qsizetype position = 0; position < ids.size(); ++position) {
        const std::optional<qsizetype> index = m_index.indexOf(ids[position]);
        if (!index || *index >= m_tracks.size())
            continue;
        AudioTrack& track = m_tracks[*index];
        // `position` counts within `ids`, not within the library, and unknown ids still use up a
        // number. With three ids of which the second is unknown, `change` is called with 0 and 2,
        // so callers can pair it with a list parallel to `ids`. It mustn't add or remove library
        // tracks, since it holds a reference into the list.
        change(track, position);
        changed.append(track);
    }
    // Sent after the whole loop, so a listener that looks at other tracks finds them changed as
    // well.
    for (const AudioTrack& track : std::as_const(changed))
        Q_EMIT trackChanged(track);
    // A full rebuild, because `change` may alter any field the index groups or counts by.
    rebuildIndex();
    return changed;
}

// ---- playlists ----

void StudioLibrary::createPlaylist(const QString& name, const QStringList& trackPaths)
{
    const QString trimmed = name.trimmed();
    // A name of nothing but spaces is ignored without a message. Two playlists may share a name,
    // as they are told apart by their id.
    if (trimmed.isEmpty())
        return;
    const QDateTime now = QDateTime::currentDateTimeUtc();
    // Edits a copy, so that setPlaylists() sees a difference and notifies.
    QList<UserPlaylist> playlists = m_playlists;
    playlists.append({QUuid::createUuid(), trimmed, trackPaths, now, now});
    setPlaylists(std::move(playlists));
    save(Save::now);
    m_toasts.show(t(QStringLiteral("Playlist '%1' created."), QStringLiteral("'%1' çalma listesi oluşturuldu.")).arg(trimmed));
}

bool StudioLibrary::addTracksToPlaylist(const QList<QUuid>& trackIDs, const QUuid& playlistID)
{
    QList<UserPlaylist> playlists = m_playlists;
    const auto playlist = std::find_if(playlists.begin(), playlists.end(),
                                       [&](const UserPlaylist& candidate) { return candidate.id == playlistID; });
    if (playlist == playlists.end())
        return false;
    const QSet<QUuid> wanted(trackIDs.cbegin(), trackIDs.cend());
    int found = 0;
    // Walks the library and not the ids, so new entries are appended in library order, and ids the
    // library doesn't know drop out. A path already in the playlist isn't added again.
    for (const AudioTrack& track : std::as_const(m_tracks)) {
        if (!wanted.contains(track.id))
            continue;
        ++found;
        const QString path = LibraryIndex::pathOf(track);
        if (!playlist->trackPaths.contains(path))
            playlist->trackPaths.append(path);
    }
    playlist->updatedAt = QDateTime::currentDateTimeUtc();
    // Copied before the list is moved away, because the iterator points into it and the toast
    // still needs the name.
    const QString name = playlist->name;
    setPlaylists(std::move(playlists));
    save(Save::now);
    m_toasts.show(t(QStringLiteral("Added %1 track(s) to '%2'."), QStringLiteral("%1 parça '%2' listesine eklendi."))
                      .arg(QString::number(found), name));
    return true;
}

void StudioLibrary::deletePlaylist(const QUuid& playlistID)
{
    QList<UserPlaylist> playlists = m_playlists;
    // An id that matches no playlist leaves the copy equal to the original, so setPlaylists()
    // stays silent.
    playlists.removeIf([&](const UserPlaylist& playlist) { return playlist.id == playlistID; });
    setPlaylists(std::move(playlists));
    save(Save::now);
}

// Playlists refer to files by path, so moved files need their entries rewritten. The caller saves,
// usually along with the tracks that moved.
void StudioLibrary::movePlaylistEntries(const QList<std::pair<QString, QString>>& moves)
{
    QList<UserPlaylist> playlists = m_playlists;
    // Moves are applied one after another to all playlists, so A to B followed by B to C turns an
    // entry A into C. Their order matters.
    for (const auto& [from, to] : moves)
        for (UserPlaylist& playlist : playlists)
            std::replace(playlist.trackPaths.begin(), playlist.trackPaths.end(), from, to);
    setPlaylists(std::move(playlists));
}

void StudioLibrary::addImportedPlaylist(QList<AudioTrack> newTracks, UserPlaylist playlist)
{
    if (!newTracks.isEmpty()) {
        // Tracks come before the playlist, so its paths can be resolved when listeners hear of it.
        // They are appended without a check for duplicates, so `newTracks` must hold only tracks
        // the library lacks.
        setTracks(m_tracks + newTracks);
        rebuildIndex();
    }
    setPlaylists(m_playlists + QList<UserPlaylist> {std::move(playlist)});
    save(Save::now);
}

// Folds the trashed copies into the kept track before removing them, so their plays, favourite
// mark and playlist places survive. Gives the kept track with its new values, or none when the
// library no longer has it; the trashed tracks are removed either way.
std::optional<AudioTrack> StudioLibrary::takeOutTrashedCopies(const QSet<QUuid>& trashed, const QUuid& keptID)
{
    std::optional<AudioTrack> kept = track(keptID);
    if (kept) {
        const QString keptPath = LibraryIndex::pathOf(*kept);
        QSet<QString> trashedPaths;
        for (const AudioTrack& track : std::as_const(m_tracks)) {
            if (!trashed.contains(track.id))
                continue;
            trashedPaths.insert(LibraryIndex::pathOf(track));
            // Plays add up and one favourite is enough: a kept track with 3 plays and copies with
            // 5 and 2 ends at 10, and it becomes a favourite if any of them was.
            kept->playCount += track.playCount;
            kept->isFavorite = kept->isFavorite || track.isFavorite;
        }
        // Has to precede removeTracks(), while the index positions still match the list.
        replaceTrack(*kept);

        // Playlist entries of a trashed copy point at the kept one, without listing it twice in a playlist.
        QList<UserPlaylist> playlists = m_playlists;
        for (UserPlaylist& playlist : playlists) {
            QStringList paths;
            bool changed = false;
            for (const QString& path : std::as_const(playlist.trackPaths)) {
                if (!trashedPaths.contains(path)) {
                    paths.append(path);
                    continue;
                }
                changed = true;
                // The kept path takes the place of the first trashed entry, unless the playlist
                // lists it anyway. With K kept and A1 and A2 trashed, A1, B, A2 becomes K, B, and
                // A1, K, B becomes K, B as well.
                if (!playlist.trackPaths.contains(keptPath) && !paths.contains(keptPath))
                    paths.append(keptPath);
            }
            if (changed)
                playlist.trackPaths = paths;
        }
        setPlaylists(std::move(playlists));
    }
    // Last, because the loop above reads the trashed tracks' paths, plays and favourites from the
    // list.
    removeTracks(trashed);
    save(Save::now);
    return kept;
}

// ---- watched folders ----

void StudioLibrary::addWatchedFolders(const QList<QUrl>& chosen)
{
    QStringList folders = m_settings.config().watchedFolders;
    for (const QUrl& url : chosen) {
        // Cleaning makes "/Music/" and "/Music" the same text, so the duplicate check catches
        // both. A URL that isn't a local file gives an empty path and is skipped.
        const QString path = QDir::cleanPath(url.toLocalFile());
        if (!path.isEmpty() && !folders.contains(path))
            folders.append(path);
    }
    // If every chosen folder was already watched, there is nothing to save and no reason to scan.
    if (folders == m_settings.config().watchedFolders)
        return;
    m_settings.change([&](MusicAppConfig& config) { config.watchedFolders = folders; }, StudioSettings::Save::now);
    rescan(false);
}

void StudioLibrary::removeWatchedFolder(const QString& path)
{
    m_settings.change([&](MusicAppConfig& config) { config.watchedFolders.removeAll(path); }, StudioSettings::Save::now);
    // A rescan keeps files outside the watched folders, so the tracks of a folder the user removes
    // leave here, before it.
    const LibraryFolderMerge::FolderPrefixes removed = LibraryFolderMerge::folderPrefixes({path});
    // Read after the change above, so it covers only the folders still watched.
    const LibraryFolderMerge::FolderPrefixes watched = LibraryFolderMerge::folderPrefixes(m_settings.config().watchedFolders);
    QSet<QUuid> leaving;
    for (const AudioTrack& track : std::as_const(m_tracks)) {
        const QString trackPath = track.url.toLocalFile();
        // A track leaves only if no remaining folder covers it. Removing /Music/Jazz while /Music
        // is still watched keeps the tracks, whereas removing it when it stood alone takes them
        // out.
        if (LibraryFolderMerge::isInsideFolders(trackPath, removed) && !LibraryFolderMerge::isInsideFolders(trackPath, watched))
            leaving.insert(track.id);
    }
    if (!leaving.isEmpty()) {
        removeTracks(leaving);
        save(Save::now);
    }
    rescan(false);
}

// ---- writes from outside ----

void StudioLibrary::mergeHandedOverScan(const QList<AudioTrack>& scanned, const QStringList& folders, bool replace,
                                        HandOverDone done)
{
    // Merging into a library that isn't read yet would be undone when finishLoading() sets the
    // tracks. The call is therefore stored with copies of its arguments and repeated after
    // loading, and `done` is called then.
    if (!m_isLoaded) {
        m_handOversAwaitingLoad.push_back(
            [this, scanned, folders, replace, done] { mergeHandedOverScan(scanned, folders, replace, done); });
        return;
    }
    const LibraryFolderMerge::Result merged = replace ? LibraryFolderMerge::replace(m_tracks, scanned)
                                                      : LibraryFolderMerge::merge(m_tracks, scanned, folders);
    const LibraryWriteReport report = LibraryWriteReport::of(merged);
    m_logger.info(QStringLiteral("The command line's scan of %1 folder(s) was %2 the library: %3")
                      .arg(folders.size())
                      .arg(replace ? QStringLiteral("made") : QStringLiteral("merged into"))
                      .arg(report.countsText()),
                  QStringLiteral("library"));
    // A scan that changes nothing causes no signal, write or toast, yet `done` still gets its
    // report below.
    if (merged.added + merged.updated + merged.removed > 0) {
        // The merge gives a count of removed tracks but listeners need their ids, so they are
        // found by comparing the old list with the new one.
        QSet<QUuid> remaining;
        for (const AudioTrack& track : merged.tracks)
            remaining.insert(track.id);
        QSet<QUuid> removed;
        for (const AudioTrack& track : std::as_const(m_tracks))
            if (!remaining.contains(track.id))
                removed.insert(track.id);
        setTracks(merged.tracks);
        if (!removed.isEmpty())
            Q_EMIT tracksRemoved(removed);
        rebuildIndex();
        // This write doesn't go through save(), because it tells the store whether it replaces or
        // updates the library. The waiting save therefore has to be cancelled here.
        m_saveDebounceTask.cancel();
        m_store.saveLibraryAsync(snapshotNow(), replace ? MusicLibraryStore::LibraryWrite::replacing
                                                        : MusicLibraryStore::LibraryWrite::update);
        m_toasts.show(t(QStringLiteral("Library updated from the command line: %1 added, %2 updated, %3 removed"),
                        QStringLiteral("Kütüphane komut satırından güncellendi: %1 eklendi, %2 güncellendi, %3 kaldırıldı"))
                          .arg(merged.added)
                          .arg(merged.updated)
                          .arg(merged.removed));
    }
    done(report);
}

void StudioLibrary::storeHandedOverAuthenticity(const QList<AudioTrack>& analysed, HandOverDone done)
{
    // Waits for loading in the same way as a handed-over scan, since the reports need tracks to be
    // stored on.
    if (!m_isLoaded) {
        m_handOversAwaitingLoad.push_back([this, analysed, done] { storeHandedOverAuthenticity(analysed, done); });
        return;
    }
    // The reports are written into a copy, so setTracks() can see the difference and notify.
    QList<AudioTrack> tracks = m_tracks;
    LibraryWriteReport report;
    report.updated = TrackAuthenticityPass::storeReports(tracks, analysed);
    // The tracks that received no report: with 100 tracks and 4 updated, 96 are kept.
    report.kept = static_cast<int>(tracks.size()) - report.updated;
    if (report.updated > 0) {
        setTracks(std::move(tracks));
        rebuildIndex();
        save(Save::now);
    }
    done(report);
}

// Called by the file sync with a merge of this library and the changed file. The setters compare
// first, so a list the merge left as it was causes no signal of its own.
void StudioLibrary::adoptOutsideChanges(MusicLibrarySnapshot merged, const LibraryThreeWayMerge::Result& brought)
{
    setTracks(std::move(merged.tracks));
    setPlaylists(std::move(merged.playlists));
    rebuildIndex();
    // The merged state is adopted in any case, but the listener is told only when the other
    // program's changes altered something.
    if (!brought.changedAnything())
        return;
    m_toasts.show(t(QStringLiteral("Another program changed your library file; its %1 new and %2 changed tracks were kept."),
                    QStringLiteral("Başka bir program kütüphane dosyanızı değiştirdi; %1 yeni ve %2 değişmiş parçası korundu."))
                      .arg(brought.tracksAdded)
                      .arg(brought.tracksChanged));
}
