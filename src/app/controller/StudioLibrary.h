#pragma once

#include "app/controller/DeferredTask.h"
#include "app/controller/LibraryIndex.h"
#include "app/controller/WorkerPool.h"
#include "app/models/AlbumListModel.h"
#include "app/models/ArtistListModel.h"
#include "app/models/PlaylistListModel.h"
#include "core/library/LibraryThreeWayMerge.h"
#include "core/library/LibraryWriteReport.h"
#include "core/model/AudioTrack.h"
#include "core/model/MusicLibrarySnapshot.h"

#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QUuid>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class LibraryFileSync;
class MusicLibraryScanner;
class MusicLibraryStore;
class StudioLanguage;
class StudioSettings;
class StudioToasts;
class TaskClock;
class TrackListModel;
class ZorvAppLogger;

// The library: its tracks and playlists, the index over them and the lists of albums, artists and
// playlists the views show, with their counts; reading it when the studio starts, rescans of the watched
// folders, the debounced save, the writes the command line hands over and the changes another program
// makes to its file.
//
// Whole-list changes announce tracksChanged (and indexChanged once the index follows); a change to one
// track in place (a play count, a favourite, a tag) announces trackChanged for that track alone, so what
// only counts tracks is not rebuilt for it.
//
// Main thread only; what it is given must outlive it. Reading and scanning run on its own workers with
// copies of what they need; a result that arrives after it is gone is dropped.
class StudioLibrary : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool isLoaded READ isLoaded NOTIFY isLoadedChanged)
    Q_PROPERTY(int trackCount READ trackCount NOTIFY tracksChanged)
    Q_PROPERTY(int playlistCount READ playlistCount NOTIFY playlistsChanged)
    Q_PROPERTY(int hiResTrackCount READ hiResTrackCount NOTIFY hiResTrackCountChanged)
    Q_PROPERTY(int losslessTrackCount READ losslessTrackCount NOTIFY losslessTrackCountChanged)
    // "<n> tracks · <m> playlists" in the current language.
    Q_PROPERTY(QString countsText READ countsText NOTIFY countsTextChanged)
    // Why the library could not be read, when it could not; else empty.
    Q_PROPERTY(QString statusText READ statusText NOTIFY statusTextChanged)
    Q_PROPERTY(AlbumListModel* albums READ albumsModel CONSTANT)
    Q_PROPERTY(ArtistListModel* artists READ artistsModel CONSTANT)
    Q_PROPERTY(PlaylistListModel* playlists READ playlistsModel CONSTANT)
    Q_PROPERTY(bool isScanning READ isScanning NOTIFY isScanningChanged)
    Q_PROPERTY(QString scanStatusText READ scanStatusText NOTIFY scanStatusTextChanged)
    // The watched folders the last rescan could not reach (an unplugged drive), as the settings name them;
    // their tracks stay.
    Q_PROPERTY(QStringList unreachableFolders READ unreachableFolders NOTIFY unreachableFoldersChanged)

public:
    static constexpr double saveDebounceSeconds = 0.6;

    enum class Save { now, afterPause };

    // Starts reading the stored library on a worker at once.
    StudioLibrary(MusicLibraryStore& store, MusicLibraryScanner& scanner, StudioSettings& settings,
                  StudioLanguage& language, StudioToasts& toasts, ZorvAppLogger& logger, TaskClock& clock,
                  QObject* parent = nullptr);
    // Waits for the work still running on its workers.
    ~StudioLibrary() override;

    bool isLoaded() const { return m_isLoaded; }
    const QList<AudioTrack>& tracks() const { return m_tracks; }
    const QList<UserPlaylist>& playlists() const { return m_playlists; }
    const LibraryIndex& index() const { return m_index; }
    int trackCount() const { return static_cast<int>(m_tracks.size()); }
    int playlistCount() const { return static_cast<int>(m_playlists.size()); }
    int hiResTrackCount() const { return m_hiResTrackCount; }
    int losslessTrackCount() const { return m_losslessTrackCount; }
    const QString& countsText() const { return m_countsText; }
    const QString& statusText() const { return m_statusText; }
    AlbumListModel* albumsModel() { return &m_albums; }
    ArtistListModel* artistsModel() { return &m_artists; }
    PlaylistListModel* playlistsModel() { return &m_playlistsModel; }
    bool isScanning() const { return m_isScanning; }
    const QString& scanStatusText() const { return m_scanStatusText; }
    const QStringList& unreachableFolders() const { return m_unreachableFolders; }
    // The track with `id`; none when the library has no such track.
    std::optional<AudioTrack> track(const QUuid& id) const;

    // A list that may hold the library's own list of tracks (All Tracks shows it as it is): a track
    // changed in place is then set once for both, so that neither is copied whole. Must outlive this.
    void shareTracksWith(TrackListModel* list) { m_listSharingTracks = list; }

    // ---- the whole list ----
    // Scans the watched folders; the changes made to the library meanwhile are kept. Nothing while a
    // scan runs. `silentIfEmpty`: no message when the scan found nothing.
    Q_INVOKABLE void rescan(bool silentIfEmpty = false);
    void rebuildIndex();
    // The same with an index already built from the tracks (off the main thread).
    void adoptIndex(LibraryIndex index);
    void save(Save when);
    // Once, when the application quits: what was pending is saved now.
    void saveBeforeQuitting();
    // `added` go first, each in the place of a library track of the same file; the library is saved.
    void addTracksAtTop(const QList<AudioTrack>& added);
    void removeTracks(const QSet<QUuid>& ids);

    // ---- one track in place ----
    // Replaces the track with the same id by `track`, in place. False when no track has that id.
    bool replaceTrack(const AudioTrack& track);
    // False when the library has no such track.
    bool incrementPlayCount(const QUuid& trackID);
    // The track as it is now; none when the library has no such track.
    std::optional<AudioTrack> toggleFavorite(const QUuid& trackID);
    // Changes in place the track of each id (skipping ids no longer in the library), then rebuilds the
    // index. `change` gets the track and the id's position; answers the tracks as changed.
    QList<AudioTrack> changeTracks(const QList<QUuid>& ids, const std::function<void(AudioTrack&, qsizetype)>& change);

    // ---- playlists ----
    void createPlaylist(const QString& name, const QStringList& trackPaths);
    // False when there is no such playlist.
    bool addTracksToPlaylist(const QList<QUuid>& trackIDs, const QUuid& playlistID);
    void deletePlaylist(const QUuid& playlistID);
    // Entries of files that moved (from, to) follow them, in order; not saved yet.
    void movePlaylistEntries(const QList<std::pair<QString, QString>>& moves);
    // An imported playlist joins the library with its files not in it yet, and is saved.
    void addImportedPlaylist(QList<AudioTrack> newTracks, UserPlaylist playlist);
    // Trashed duplicate copies leave the library, which is saved at once; their play counts and
    // favourite marks go to the kept copy first, and playlists that listed them list the kept copy
    // instead. Answers the kept copy as it is now, when the library has it.
    std::optional<AudioTrack> takeOutTrashedCopies(const QSet<QUuid>& trashed, const QUuid& keptID);

    // ---- watched folders ----
    // Watches `folders` (those not watched yet) and rescans.
    void addWatchedFolders(const QList<QUrl>& folders);
    // The folder is no longer watched and its tracks leave the library (those of another watched
    // folder inside it stay), then a rescan.
    Q_INVOKABLE void removeWatchedFolder(const QString& path);

    // ---- writes handed over by the command line while this studio holds the library ----
    // Each is answered once the library is loaded: `done` gets what was done.
    using HandOverDone = std::function<void(const LibraryWriteReport&)>;
    // A scan of `folders` merged into the library as the command line merges it, or replacing its tracks.
    void mergeHandedOverScan(const QList<AudioTrack>& scanned, const QStringList& folders, bool replace, HandOverDone done);
    // Authenticity reports made on a copy of the library, stored with the tracks they still fit.
    void storeHandedOverAuthenticity(const QList<AudioTrack>& analysed, HandOverDone done);

Q_SIGNALS:
    void isLoadedChanged();
    void tracksChanged();
    // One track changed in place; the index knows it already.
    void trackChanged(const AudioTrack& track);
    // These tracks left the library.
    void tracksRemoved(const QSet<QUuid>& ids);
    // The index (albums, artists, counts) was rebuilt for the tracks now.
    void indexChanged();
    void playlistsChanged();
    void hiResTrackCountChanged();
    void losslessTrackCountChanged();
    void countsTextChanged();
    void statusTextChanged();
    void isScanningChanged();
    void scanStatusTextChanged();
    void unreachableFoldersChanged();

private:
    struct Read {
        MusicLibrarySnapshot snapshot;
        LibraryIndex index; // of the snapshot's tracks, built on the worker too
        QString failure;    // empty when the library was read (or there was none yet)
    };
    static Read read(MusicLibraryStore& store);
    void finishLoading(Read read);
    void finishRescan(QList<AudioTrack> scanned, QStringList unreachable, const QList<AudioTrack>& libraryAtStart, int folderCount,
                      bool silentIfEmpty);
    // The library as another program's write of its file left it, merged with this one's.
    void adoptOutsideChanges(MusicLibrarySnapshot merged, const LibraryThreeWayMerge::Result& brought);
    void setTracks(QList<AudioTrack> tracks);
    void setPlaylists(QList<UserPlaylist> playlists);
    MusicLibrarySnapshot snapshotNow() const;
    void updateCountsText();
    void setStatusText(const QString& text);
    void setScanning(bool scanning, const QString& statusText);
    void setScanStatusText(const QString& text);
    QString t(const QString& en, const QString& tr) const;

    MusicLibraryStore& m_store;
    MusicLibraryScanner& m_scanner;
    StudioSettings& m_settings;
    StudioLanguage& m_language;
    StudioToasts& m_toasts;
    ZorvAppLogger& m_logger;

    bool m_isLoaded = false;
    QList<AudioTrack> m_tracks;
    QList<UserPlaylist> m_playlists;
    LibraryIndex m_index;
    AlbumListModel m_albums;
    ArtistListModel m_artists;
    PlaylistListModel m_playlistsModel;
    int m_hiResTrackCount = 0;
    int m_losslessTrackCount = 0;
    QString m_countsText;
    QString m_statusText;
    bool m_isScanning = false;
    QString m_scanStatusText;
    QStringList m_unreachableFolders;
    TrackListModel* m_listSharingTracks = nullptr;
    std::vector<std::function<void()>> m_handOversAwaitingLoad;

    DeferredTask m_saveDebounceTask;
    std::unique_ptr<LibraryFileSync> m_fileSync;
    // Last: destroyed first, so no worker outlives the state above.
    WorkerPool m_workers;
    WorkerPool m_lowPriorityWorkers; // each job lowers its thread's priority first
};
