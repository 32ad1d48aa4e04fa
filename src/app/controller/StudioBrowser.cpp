/*
 * Keeps the shown track list, the sidebar and the selection in step with the library, the player's
 * queue and the language. The destination, the search text and the opened album decide what the
 * list holds; their setters store the value, emit a signal and then rebuild the list, the search
 * after a short pause. The selection is a set of track ids and outlives a rebuild, while the
 * keyboard focus is a row number and is dropped by one. Row actions check the row against the
 * shown list before handing its track to the player or changing the selection.
 */
#include "app/controller/StudioBrowser.h"

#include "app/controller/DisplayedTrackList.h"
#include "app/controller/StudioLanguage.h"
#include "app/controller/StudioLibrary.h"
#include "app/controller/StudioPlayer.h"
#include "app/controller/StudioSidebarRows.h"

#include <QDateTime>

#include <algorithm>

// The clock drives the search pause. The closing updateSidebar() fills the rows once, since the
// connections act on later changes alone.
StudioBrowser::StudioBrowser(StudioLibrary& library, StudioPlayer& player, StudioLanguage& language, TaskClock& clock,
                             QObject* parent)
    : QObject(parent)
    , m_library(library)
    , m_player(player)
    , m_language(language)
    , m_searchDebounceTask(clock)
{
    // All Tracks shows the library's own list: a track changed in place is set once for both.
    m_library.shareTracksWith(&m_displayedTracks);
    // The shown list follows the library: rebuilt with its index, a row changed with its track, and the
    // selection without the tracks that left.
    connect(&m_library, &StudioLibrary::indexChanged, this, &StudioBrowser::rebuildDisplayedTracks);
    connect(&m_library, &StudioLibrary::trackChanged, this, &StudioBrowser::followChangedTrack);
    // Set difference: ids that were not selected have no effect, and setSelectedTrackIDs() stays
    // silent when nothing selected was removed.
    connect(&m_library, &StudioLibrary::tracksRemoved, this,
            [this](const QSet<QUuid>& ids) { setSelectedTrackIDs(m_selectedTrackIDs - ids); });
    // The queue is one of the list's sources, but its changes matter to the table just while the
    // queue is the destination.
    connect(&m_player, &StudioPlayer::queueChanged, this, &StudioBrowser::rebuildDisplayedTracksIfShowingQueue);

    // The sidebar follows every count it shows; a handful of rows, rebuilt in a moment. A change to one
    // track changes no count.
    for (const auto changed : {&StudioLibrary::tracksChanged, &StudioLibrary::playlistsChanged,
                               &StudioLibrary::hiResTrackCountChanged})
        connect(&m_library, changed, this, &StudioBrowser::updateSidebar);
    connect(&m_language, &StudioLanguage::changed, this, &StudioBrowser::updateSidebar);
    connect(&m_language, &StudioLanguage::changed, this, &StudioBrowser::updateEmptyState);
    connect(&m_library, &StudioLibrary::isLoadedChanged, this, &StudioBrowser::updateEmptyState);
    connect(this, &StudioBrowser::searchQueryChanged, this, &StudioBrowser::updateEmptyState);
    connect(this, &StudioBrowser::selectedDestinationChanged, this, &StudioBrowser::updateSidebar);
    // The casts give the three models one common type, so a single loop can connect the same base
    // class signal.
    for (CountedListModel* list : {static_cast<CountedListModel*>(m_library.albumsModel()),
                                   static_cast<CountedListModel*>(m_library.artistsModel()),
                                   static_cast<CountedListModel*>(m_player.queueModel())})
        connect(list, &CountedListModel::countChanged, this, &StudioBrowser::updateSidebar);
    updateSidebar();
}

// ---- the shown list ----

void StudioBrowser::rebuildDisplayedTracks()
{
    // The sources are gathered afresh for each build, with the current time in UTC as one of them.
    const DisplayedTrackList::Sources sources {m_library.tracks(), m_library.index(), m_library.playlists(),
                                               m_player.queue(), m_selectedAlbumForDetail,
                                               QDateTime::currentDateTimeUtc()};
    QList<AudioTrack> shown = DisplayedTrackList::build(m_selectedDestination, m_searchQuery, sources);
    if (m_selectedDestination.kind != MusicSidebarDestination::Kind::queue)
        m_tableSort.apply(shown);
    // The order counts here: updateEmptyState() reads the size of the shown list, so it has to run
    // after the new tracks are set.
    m_displayedTracks.setTracks(shown);
    updateEmptyState();
    // The keyboard's place was a row of the old list.
    const int previousFocus = m_tableSelection.focusRow();
    // The focus is reset but the selected ids are kept, so a track that is still listed stays
    // selected after a sort or search. The signal is sent if a row had the focus, as otherwise
    // nothing changed for the views.
    m_tableSelection.reset();
    if (previousFocus >= 0)
        Q_EMIT focusedTrackRowChanged();
}

// Called from several signals and from each rebuild, so it compares first and emits when the state
// really differs.
void StudioBrowser::updateEmptyState()
{
    TrackTableEmptyState state = TrackTableEmptyState::of(m_library.isLoaded(), m_library.tracks().size(), m_selectedDestination,
                                                          m_searchQuery, m_displayedTracks.tracks().size(), m_language.current());
    if (state == m_emptyState)
        return;
    m_emptyState = std::move(state);
    Q_EMIT emptyStateChanged();
}

void StudioBrowser::rebuildDisplayedTracksIfShowingQueue()
{
    if (m_selectedDestination.kind == MusicSidebarDestination::Kind::queue)
        rebuildDisplayedTracks();
}

// Each call cancels the wait before it. Typing "a" and then "ab" 50 ms later gives one rebuild, 80
// ms after the second letter, not two. A query that is empty or just spaces is applied at once, so
// clearing the search has no delay; the cancel before it keeps an older wait from rebuilding
// again.
void StudioBrowser::scheduleSearchFilterRebuild()
{
    m_searchDebounceTask.cancel();
    if (m_searchQuery.trimmed().isEmpty()) {
        rebuildDisplayedTracks();
        return;
    }
    m_searchDebounceTask.schedule(searchDebounceSeconds, [this] { rebuildDisplayedTracks(); });
}

// Comparing the data addresses tells whether both lists share one buffer, without looking at a
// single track. If they do, the row already has the new values. The queue's model is updated in
// either case, because the changed track may be queued whatever the table shows.
void StudioBrowser::followChangedTrack(const AudioTrack& track)
{
    // A shown list that is the library's own (All Tracks) changed with it.
    if (m_displayedTracks.tracks().constData() != m_library.tracks().constData())
        m_displayedTracks.updateTrack(track);
    m_player.queueModel()->updateTrack(track);
}

void StudioBrowser::updateSidebar()
{
    const StudioSidebarCounts counts {m_library.tracks().size(), m_library.albumsModel()->count(),
                                      m_library.artistsModel()->count(), m_library.hiResTrackCount(),
                                      m_player.queue().size()};
    // Rows, selected row and title are all derived from the same destination, playlists and
    // language, so they are refreshed together. The title has its own signal and is compared
    // first, as most count changes leave it alone.
    m_sidebar.setRows(studioSidebarRows(counts, m_library.playlists(), m_language.current()));
    m_sidebar.setSelectedDestination(m_selectedDestination.key());
    const QString title = ::trackWorkspaceTitle(m_selectedDestination, m_library.playlists(), m_language.current());
    if (title != m_trackWorkspaceTitle) {
        m_trackWorkspaceTitle = title;
        Q_EMIT trackWorkspaceTitleChanged();
    }
}

// ---- destination, search, selection, album ----

void StudioBrowser::setSelectedDestination(const MusicSidebarDestination& destination)
{
    if (destination == m_selectedDestination)
        return;
    // The destination is stored before the signal because updateSidebar() is connected to it and
    // reads the new value. The sidebar and title therefore change first and the track list
    // follows.
    m_selectedDestination = destination;
    Q_EMIT selectedDestinationChanged();
    rebuildDisplayedTracks();
}

// A key that does not parse is ignored and the present destination stays.
void StudioBrowser::setSelectedDestinationKey(const QString& key)
{
    if (const std::optional<MusicSidebarDestination> destination = MusicSidebarDestination::fromKey(key))
        setSelectedDestination(*destination);
}

void StudioBrowser::setSearchQuery(const QString& query)
{
    if (query == m_searchQuery)
        return;
    // The views see the new text at once, while the filtered list may follow later; until then the
    // table still shows the result for the earlier query.
    m_searchQuery = query;
    Q_EMIT searchQueryChanged();
    scheduleSearchFilterRebuild();
}

// Every selection change ends here, whether it comes from the table, a removal or a property
// write. The table's and the queue's models both get the ids so that they mark the same tracks.
// The early return also stops a binding that writes back the value it was just told.
void StudioBrowser::setSelectedTrackIDs(const QSet<QUuid>& ids)
{
    if (ids == m_selectedTrackIDs)
        return;
    m_selectedTrackIDs = ids;
    m_displayedTracks.setSelectedIDs(ids);
    m_player.queueModel()->setSelectedIDs(ids);
    Q_EMIT selectedTrackIDsChanged();
}

// Ids are written in upper case without braces, a form QUuid::fromString() reads back, so the list
// can be handed to setSelectedTrackIDList() again. An id the library does not hold is left out.
QStringList StudioBrowser::selectedTrackIDList() const
{
    QStringList ids;
    for (const AudioTrack& track : selectedTracks())
        ids.append(track.id.toString(QUuid::WithoutBraces).toUpper());
    return ids;
}

void StudioBrowser::setSelectedTrackIDList(const QStringList& ids)
{
    QSet<QUuid> set;
    // Text that is not a UUID parses to a null id and is skipped; duplicates collapse in the set.
    for (const QString& id : ids)
        if (const QUuid uuid = QUuid::fromString(id); !uuid.isNull())
            set.insert(uuid);
    setSelectedTrackIDs(set);
}

// Walks the library rather than the set, since a QSet has no order of its own. The early return
// saves that walk when nothing is selected.
QList<AudioTrack> StudioBrowser::selectedTracks() const
{
    QList<AudioTrack> selected;
    if (m_selectedTrackIDs.isEmpty())
        return selected;
    for (const AudioTrack& track : m_library.tracks())
        if (m_selectedTrackIDs.contains(track.id))
            selected.append(track);
    return selected;
}

// The opened album is a source of the shown list, so opening, changing or closing it rebuilds the
// list.
void StudioBrowser::setSelectedAlbumForDetail(const std::optional<AlbumGroup>& album)
{
    if (album == m_selectedAlbumForDetail)
        return;
    m_selectedAlbumForDetail = album;
    Q_EMIT selectedAlbumForDetailChanged();
    rebuildDisplayedTracks();
}

void StudioBrowser::setSelectedAlbumID(const QString& id)
{
    const LibraryIndex::Album* album = m_library.index().album(id);
    // An id for which the index has no album closes the open one.
    setSelectedAlbumForDetail(album ? std::optional(LibraryIndex::albumGroup(*album, m_library.tracks())) : std::nullopt);
}

std::optional<AlbumGroup> StudioBrowser::openAlbum() const
{
    if (!m_selectedAlbumForDetail)
        return std::nullopt;
    // Looked up again by id because the stored album is a snapshot from when it was opened and may
    // lack later changes to its tracks.
    if (const LibraryIndex::Album* album = m_library.index().album(m_selectedAlbumForDetail->id()))
        return LibraryIndex::albumGroup(*album, m_library.tracks());
    return m_selectedAlbumForDetail;
}

std::optional<ArtistGroup> StudioBrowser::artistNamed(const QString& name) const
{
    const std::vector<LibraryIndex::Artist>& artists = m_library.index().artists();
    const auto artist = std::find_if(artists.begin(), artists.end(), [&](const auto& candidate) { return candidate.name == name; });
    if (artist == artists.end())
        return std::nullopt;
    return LibraryIndex::artistGroup(*artist, m_library.tracks());
}

// ---- the library's changes ----

void StudioBrowser::incrementPlayCount(const QUuid& trackID)
{
    // The library call stands first in the condition, so the play is counted whatever is shown;
    // the destination just decides whether the list must be rebuilt.
    if (m_library.incrementPlayCount(trackID)
        && m_selectedDestination == MusicSidebarDestination::smart(SmartPlaylistKind::mostPlayed))
        rebuildDisplayedTracks();
}

void StudioBrowser::toggleFavorite(const QUuid& trackID)
{
    const std::optional<AudioTrack> track = m_library.toggleFavorite(trackID);
    if (!track)
        return;
    // The player holds its own copy of the current track, which would otherwise keep the old mark.
    if (m_player.currentTrack() && m_player.currentTrack()->id == trackID)
        m_player.setCurrentTrack(*track);
    // Two destinations list favourites, the sidebar's own entry and the smart playlist, and a
    // track may have to enter or leave either.
    if (m_selectedDestination == MusicSidebarDestination::of(MusicSidebarDestination::Kind::favorites)
        || m_selectedDestination == MusicSidebarDestination::smart(SmartPlaylistKind::favorites))
        rebuildDisplayedTracks();
}

void StudioBrowser::addTracksToPlaylist(const QList<QUuid>& trackIDs, const QUuid& playlistID)
{
    if (m_library.addTracksToPlaylist(trackIDs, playlistID)
        && m_selectedDestination == MusicSidebarDestination::userPlaylist(playlistID))
        rebuildDisplayedTracks();
}

void StudioBrowser::deletePlaylist(const QUuid& playlistID)
{
    m_library.deletePlaylist(playlistID);
    if (m_selectedDestination == MusicSidebarDestination::userPlaylist(playlistID))
        setSelectedDestination(MusicSidebarDestination::of(MusicSidebarDestination::Kind::allTracks));
}

// ---- the sidebar and the track table ----

void StudioBrowser::selectSidebarDestination(const QString& key)
{
    const std::optional<MusicSidebarDestination> destination = MusicSidebarDestination::fromKey(key);
    if (!destination)
        return;
    // Going to "Albums" keeps an opened album. For other destinations it is closed before the
    // switch, so the new list is built without it.
    if (destination->kind != MusicSidebarDestination::Kind::albums)
        setSelectedAlbumForDetail(std::nullopt);
    setSelectedDestination(*destination);
}

// The focus has to be read before the click or move, because those calls change m_tableSelection;
// afterwards the old row could no longer be compared. Selection and focus have separate signals,
// since one can change without the other.
void StudioBrowser::adoptTableSelection(const QSet<QUuid>& selected, int previousFocus)
{
    setSelectedTrackIDs(selected);
    if (m_tableSelection.focusRow() != previousFocus)
        Q_EMIT focusedTrackRowChanged();
}

void StudioBrowser::clickDisplayedTrack(int row, int modifiers)
{
    // Ctrl is tested first, so Ctrl and Shift together toggle the row instead of extending the
    // range.
    const auto kind = modifiers & Qt::ControlModifier ? TrackTableSelection::Click::toggle
                      : modifiers & Qt::ShiftModifier ? TrackTableSelection::Click::extend
                                                      : TrackTableSelection::Click::replace;
    const int previousFocus = m_tableSelection.focusRow();
    adoptTableSelection(m_tableSelection.click(row, kind, m_displayedTracks.tracks(), m_selectedTrackIDs), previousFocus);
}

void StudioBrowser::moveTrackSelection(int delta, bool extend)
{
    const int previousFocus = m_tableSelection.focusRow();
    adoptTableSelection(m_tableSelection.move(delta, extend, m_displayedTracks.tracks(), m_selectedTrackIDs),
                        previousFocus);
}

void StudioBrowser::clearTrackSelection()
{
    setSelectedTrackIDs({});
}

void StudioBrowser::selectAllDisplayed()
{
    QSet<QUuid> all;
    all.reserve(m_displayedTracks.tracks().size());
    for (const AudioTrack& track : m_displayedTracks.tracks())
        all.insert(track.id);
    setSelectedTrackIDs(all);
}

void StudioBrowser::selectForContextMenu(int row)
{
    if (row < 0 || row >= m_displayedTracks.tracks().size())
        return;
    // A row already in the selection leaves it whole, so a menu opened on one of five selected
    // tracks acts on all five.
    if (!m_selectedTrackIDs.contains(m_displayedTracks.tracks().at(row).id))
        clickDisplayedTrack(row, Qt::NoModifier);
}

void StudioBrowser::sortDisplayedTracksBy(const QString& column)
{
    // The queue keeps its playing order.
    if (m_selectedDestination.kind == MusicSidebarDestination::Kind::queue)
        return;
    // The next sort is worked out from the present one and the clicked column. If neither column
    // nor direction differs, there is no signal and no rebuild.
    const TrackTableSort sort = m_tableSort.afterClickOn(TrackTableSort::columnFromName(column));
    if (sort.column == m_tableSort.column && sort.ascending == m_tableSort.ascending)
        return;
    m_tableSort = sort;
    Q_EMIT trackSortChanged();
    rebuildDisplayedTracks();
}

void StudioBrowser::playDisplayedTrack(int row)
{
    const QList<AudioTrack>& displayed = m_displayedTracks.tracks();
    // The whole shown list goes along as the context, in its present order and with the search
    // applied.
    if (row >= 0 && row < displayed.size())
        m_player.playTrack(displayed[row], displayed);
}

void StudioBrowser::playFocusedTrack()
{
    // The focus row is negative when no row has the focus, and then nothing plays.
    if (const int row = m_tableSelection.focusRow(); row >= 0)
        playDisplayedTrack(row);
}

void StudioBrowser::playAllDisplayed()
{
    const QList<AudioTrack>& shown = m_displayedTracks.tracks();
    if (!shown.isEmpty())
        m_player.playTrack(shown.first(), shown);
}

void StudioBrowser::playDisplayedTrackNext(int row)
{
    if (row >= 0 && row < m_displayedTracks.count())
        m_player.enqueuePlayNext(m_displayedTracks.tracks().at(row));
}

void StudioBrowser::addDisplayedTrackToQueue(int row)
{
    if (row >= 0 && row < m_displayedTracks.count())
        m_player.enqueueEnd(m_displayedTracks.tracks().at(row));
}

void StudioBrowser::editTagsOfDisplayedTrack(int row)
{
    if (row < 0 || row >= m_displayedTracks.count())
        return;
    // The tag editor works on the selection; a row outside it becomes the selection.
    if (!m_selectedTrackIDs.contains(m_displayedTracks.tracks().at(row).id))
        clickDisplayedTrack(row, Qt::NoModifier);
    // The click comes before the change of destination because `row` counts in the list shown now;
    // the switch rebuilds that list and the number could then mean another track.
    selectSidebarDestination(MusicSidebarDestination::of(MusicSidebarDestination::Kind::batchTagEditor).key());
}

void StudioBrowser::addSelectedTracksToPlaylist(const QString& playlistID)
{
    const QUuid id = QUuid::fromString(playlistID);
    if (!id.isNull() && !m_selectedTrackIDs.isEmpty())
        addTracksToPlaylist({m_selectedTrackIDs.cbegin(), m_selectedTrackIDs.cend()}, id);
}

// Example: the queue is A, B, A, C and the search leaves A, A. For row 1, index 0 matches shown
// row 0, index 1 is skipped, and index 2 matches shown row 1, so entry 2 is removed and the first
// A stays.
bool StudioBrowser::removeDisplayedQueueEntry(int row)
{
    if (m_selectedDestination.kind != MusicSidebarDestination::Kind::queue || row < 0 || row >= m_displayedTracks.count())
        return false;
    // The rows shown are the queue's entries in order, some left out by the search: the row's entry is
    // found by walking both lists together, so a track queued twice is told apart by its place.
    const QList<AudioTrack>& shown = m_displayedTracks.tracks();
    const QList<AudioTrack>& queue = m_player.queue();
    int shownRow = 0;
    for (int index = 0; index < queue.size() && shownRow < shown.size(); ++index) {
        if (queue[index].id != shown[shownRow].id)
            continue;
        if (shownRow == row) {
            m_player.removeFromQueue(index);
            // Returning at once matters: `queue` and `shown` refer to live lists, which the
            // removal changes.
            return true;
        }
        ++shownRow;
    }
    return false;
}

void StudioBrowser::removeFocusedQueueEntry()
{
    // The row is noted first because the rebuild after a removal resets the focus. Without a
    // focused row it is negative and the removal refuses it.
    const int row = m_tableSelection.focusRow();
    if (!removeDisplayedQueueEntry(row))
        return;
    // The entry that moved up into the removed one's place is the next to go with another Delete.
    if (m_displayedTracks.count() > 0)
        clickDisplayedTrack(std::min(row, m_displayedTracks.count() - 1), Qt::NoModifier);
    else
        setSelectedTrackIDs({});
}

void StudioBrowser::playAlbumTrack(int row)
{
    // Uses the album as the library holds it now, so `row` is checked against its present tracks.
    const std::optional<AlbumGroup> album = openAlbum();
    if (album && row >= 0 && row < album->tracks.size())
        m_player.playTrack(album->tracks[row], album->tracks);
}

void StudioBrowser::playArtistTrack(const QString& artistName, int row)
{
    const std::optional<ArtistGroup> artist = artistNamed(artistName);
    if (artist && row >= 0 && row < artist->tracks.size())
        m_player.playTrack(artist->tracks[row], artist->tracks);
}
