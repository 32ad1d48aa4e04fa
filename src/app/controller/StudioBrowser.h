#pragma once

#include "app/controller/DeferredTask.h"
#include "app/controller/MusicSidebarDestination.h"
#include "app/controller/TrackTableSelection.h"
#include "app/controller/TrackTableEmptyState.h"
#include "app/controller/TrackTableSort.h"
#include "app/models/SidebarListModel.h"
#include "app/models/TrackListModel.h"
#include "core/model/AudioTrack.h"
#include "core/model/AlbumGroup.h"
#include "core/model/ArtistGroup.h"

#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <optional>

class StudioLanguage;
class StudioLibrary;
class StudioPlayer;
class TaskClock;

// What the studio window browses: the sidebar's destination and its rows, the search and its pause, the
// album opened on the album page, the track table's sort, selection and keyboard focus, and the list of
// tracks shown, with what its rows do (play, queue, add to a playlist, edit tags). It follows the
// library: the list is rebuilt with the library's index and a row changes with its track.
//
// Main thread only; what it is given must outlive it.
class StudioBrowser : public QObject {
    Q_OBJECT
    Q_PROPERTY(TrackListModel* displayedTracks READ displayedTracksModel CONSTANT)
    Q_PROPERTY(SidebarListModel* sidebar READ sidebarModel CONSTANT)
    // The track table's heading for the destination shown.
    Q_PROPERTY(QString trackWorkspaceTitle READ trackWorkspaceTitle NOTIFY trackWorkspaceTitleChanged)
    Q_PROPERTY(int focusedTrackRow READ focusedTrackRow NOTIFY focusedTrackRowChanged)
    Q_PROPERTY(QString sortColumn READ sortColumnName NOTIFY trackSortChanged)
    Q_PROPERTY(bool sortAscending READ sortAscending NOTIFY trackSortChanged)
    // "allTracks", "albums", "smartPlaylist:favorites", "userPlaylist:<UUID>" … (MusicSidebarDestination).
    Q_PROPERTY(QString selectedDestination READ selectedDestinationKey WRITE setSelectedDestinationKey NOTIFY
                   selectedDestinationChanged)
    Q_PROPERTY(QString searchQuery READ searchQuery WRITE setSearchQuery NOTIFY searchQueryChanged)
    Q_PROPERTY(QStringList selectedTrackIDs READ selectedTrackIDList WRITE setSelectedTrackIDList NOTIFY
                   selectedTrackIDsChanged)
    // The album opened in the album view ("" for none), by its id.
    Q_PROPERTY(QString selectedAlbumID READ selectedAlbumID WRITE setSelectedAlbumID NOTIFY selectedAlbumForDetailChanged)
    // Why the track table lists nothing ("" while it lists tracks; see TrackTableEmptyState), and what
    // it says then.
    Q_PROPERTY(QString emptyState READ emptyStateName NOTIFY emptyStateChanged)
    Q_PROPERTY(QString emptyTitle READ emptyTitle NOTIFY emptyStateChanged)
    Q_PROPERTY(QString emptyHint READ emptyHint NOTIFY emptyStateChanged)

public:
    static constexpr double searchDebounceSeconds = 0.08;

    StudioBrowser(StudioLibrary& library, StudioPlayer& player, StudioLanguage& language, TaskClock& clock,
                  QObject* parent = nullptr);

    TrackListModel* displayedTracksModel() { return &m_displayedTracks; }
    const QList<AudioTrack>& displayedTracks() const { return m_displayedTracks.tracks(); }
    SidebarListModel* sidebarModel() { return &m_sidebar; }
    const QString& trackWorkspaceTitle() const { return m_trackWorkspaceTitle; }
    int focusedTrackRow() const { return m_tableSelection.focusRow(); }
    QString sortColumnName() const { return TrackTableSort::nameOf(m_tableSort.column); }
    bool sortAscending() const { return m_tableSort.ascending; }
    const TrackTableEmptyState& emptyState() const { return m_emptyState; }
    QString emptyStateName() const { return m_emptyState.name(); }
    const QString& emptyTitle() const { return m_emptyState.title; }
    const QString& emptyHint() const { return m_emptyState.hint; }

    const MusicSidebarDestination& selectedDestination() const { return m_selectedDestination; }
    void setSelectedDestination(const MusicSidebarDestination& destination);
    QString selectedDestinationKey() const { return m_selectedDestination.key(); }
    void setSelectedDestinationKey(const QString& key);
    const QString& searchQuery() const { return m_searchQuery; }
    void setSearchQuery(const QString& query);
    const QSet<QUuid>& selectedTrackIDs() const { return m_selectedTrackIDs; }
    void setSelectedTrackIDs(const QSet<QUuid>& ids);
    QStringList selectedTrackIDList() const;
    void setSelectedTrackIDList(const QStringList& ids);
    // The selected tracks in library order.
    QList<AudioTrack> selectedTracks() const;
    const std::optional<AlbumGroup>& selectedAlbumForDetail() const { return m_selectedAlbumForDetail; }
    void setSelectedAlbumForDetail(const std::optional<AlbumGroup>& album);
    QString selectedAlbumID() const { return m_selectedAlbumForDetail ? m_selectedAlbumForDetail->id() : QString(); }
    void setSelectedAlbumID(const QString& id);
    // The open album as the library holds it now; the album as it was opened when the library no longer
    // has it; none when no album is open.
    std::optional<AlbumGroup> openAlbum() const;
    // The first artist of that exact name, with its tracks in library order; none when there is none.
    std::optional<ArtistGroup> artistNamed(const QString& name) const;

    void rebuildDisplayedTracks();
    void scheduleSearchFilterRebuild();
    // A search still waiting for a pause in typing is not applied.
    void dropPendingSearch() { m_searchDebounceTask.cancel(); }

    // ---- the library's changes, with the shown list following them ----
    // A play counted in the library; the Most Played list follows it.
    void incrementPlayCount(const QUuid& trackID);
    // The current track follows its favourite mark; so does a favourites list.
    void toggleFavorite(const QUuid& trackID);
    void addTracksToPlaylist(const QList<QUuid>& trackIDs, const QUuid& playlistID);
    // A playlist shown when it goes gives way to All Tracks.
    void deletePlaylist(const QUuid& playlistID);

    // ---- the sidebar and the track table ----
    // A sidebar row: its destination, and the album page closed unless the row is "Albums".
    Q_INVOKABLE void selectSidebarDestination(const QString& key);
    // A click on a row of the track table; `modifiers` as Qt's keyboard modifiers (Ctrl toggles the
    // row, Shift selects the range from the last plain click).
    Q_INVOKABLE void clickDisplayedTrack(int row, int modifiers);
    // Up and Down in the track table, with Shift to extend the selection.
    Q_INVOKABLE void moveTrackSelection(int delta, bool extend);
    Q_INVOKABLE void clearTrackSelection();
    // Ctrl+A in the track table: every row shown.
    Q_INVOKABLE void selectAllDisplayed();
    // A right-click on `row`: the menu acts on the selection when the row is in it, else on the row
    // alone, which becomes the selection as a click would make it.
    Q_INVOKABLE void selectForContextMenu(int row);
    // A click on a column header of the track table: sorted by it, or the other way round.
    Q_INVOKABLE void sortDisplayedTracksBy(const QString& column);
    // The displayed track in `row`, in the context of the displayed list.
    Q_INVOKABLE void playDisplayedTrack(int row);
    // Enter in the track table: plays the focused row.
    Q_INVOKABLE void playFocusedTrack();
    Q_INVOKABLE void playAllDisplayed();
    Q_INVOKABLE void playDisplayedTrackNext(int row);
    Q_INVOKABLE void addDisplayedTrackToQueue(int row);
    // "Edit Tags…": the row becomes the selection and the tag editor opens on it.
    Q_INVOKABLE void editTagsOfDisplayedTrack(int row);
    Q_INVOKABLE void addSelectedTracksToPlaylist(const QString& playlistID);
    // Delete in the queue: the focused entry leaves the queue.
    Q_INVOKABLE void removeFocusedQueueEntry();
    // "Remove from Queue" on a row of the queue as shown, which a search may have thinned out; false
    // when the queue is not shown or has no such row.
    Q_INVOKABLE bool removeDisplayedQueueEntry(int row);
    // Plays the open album's track in `row` (its first by default) with the album as the queue; nothing
    // without an open album or such a row.
    Q_INVOKABLE void playAlbumTrack(int row = 0);
    // Plays the named artist's track in `row` (the first by default) with the artist's tracks as the
    // queue; nothing without such an artist or row.
    Q_INVOKABLE void playArtistTrack(const QString& artistName, int row = 0);

Q_SIGNALS:
    void emptyStateChanged();
    void selectedDestinationChanged();
    void searchQueryChanged();
    void selectedTrackIDsChanged();
    void selectedAlbumForDetailChanged();
    void focusedTrackRowChanged();
    void trackSortChanged();
    void trackWorkspaceTitleChanged();

private:
    void updateEmptyState();
    // A track changed in the library: the rows that show it follow.
    void followChangedTrack(const AudioTrack& track);
    void rebuildDisplayedTracksIfShowingQueue();
    void updateSidebar();
    // The selection and focus after a selection change made in the track table.
    void adoptTableSelection(const QSet<QUuid>& selected, int previousFocus);

    StudioLibrary& m_library;
    StudioPlayer& m_player;
    StudioLanguage& m_language;
    TrackListModel m_displayedTracks;
    SidebarListModel m_sidebar;
    TrackTableSelection m_tableSelection;
    TrackTableSort m_tableSort;
    QString m_trackWorkspaceTitle;
    TrackTableEmptyState m_emptyState;
    MusicSidebarDestination m_selectedDestination;
    QString m_searchQuery;
    QSet<QUuid> m_selectedTrackIDs;
    std::optional<AlbumGroup> m_selectedAlbumForDetail;
    DeferredTask m_searchDebounceTask;
};
