// The studio window's controls: the sidebar, the track table (selection, keyboard, context menu,
// sorting), the favourite hearts, the new-playlist dialog and what is dropped on the window.

#include "app/controller/MusicStudioViewModel.h"

#include "app/controller/StudioSidebarRows.h"
#include "kit/version/ZorvAppVersion.h"

#include <QDir>
#include <QFileInfo>

QString MusicStudioViewModel::versionTag() const
{
    return ZorvAppVersion::current().tag();
}

void MusicStudioViewModel::updateSidebar()
{
    const StudioLibrary& library = *m_library;
    const StudioSidebarCounts counts {library.tracks().size(), m_library->albumsModel()->count(),
                                      m_library->artistsModel()->count(), library.hiResTrackCount(),
                                      m_player->queue().size()};
    m_sidebar.setRows(studioSidebarRows(counts, library.playlists(), m_language.current()));
    m_sidebar.setSelectedDestination(m_selectedDestination.key());
    const QString title = ::trackWorkspaceTitle(m_selectedDestination, library.playlists(), m_language.current());
    if (title != m_trackWorkspaceTitle) {
        m_trackWorkspaceTitle = title;
        Q_EMIT trackWorkspaceTitleChanged();
    }
}

void MusicStudioViewModel::selectSidebarDestination(const QString& key)
{
    const std::optional<MusicSidebarDestination> destination = MusicSidebarDestination::fromKey(key);
    if (!destination)
        return;
    if (destination->kind != MusicSidebarDestination::Kind::albums)
        setSelectedAlbumForDetail(std::nullopt);
    setSelectedDestination(*destination);
}

void MusicStudioViewModel::toggleMiniBar()
{
    if (onToggleMiniBarRequested)
        onToggleMiniBarRequested();
}

void MusicStudioViewModel::adoptTableSelection(const QSet<QUuid>& selected, int previousFocus)
{
    setSelectedTrackIDs(selected);
    if (m_tableSelection.focusRow() != previousFocus)
        Q_EMIT focusedTrackRowChanged();
}

void MusicStudioViewModel::clickDisplayedTrack(int row, int modifiers)
{
    const auto kind = modifiers & Qt::ControlModifier ? TrackTableSelection::Click::toggle
                      : modifiers & Qt::ShiftModifier ? TrackTableSelection::Click::extend
                                                      : TrackTableSelection::Click::replace;
    const int previousFocus = m_tableSelection.focusRow();
    adoptTableSelection(m_tableSelection.click(row, kind, m_displayedTracks.tracks(), m_selectedTrackIDs), previousFocus);
}

void MusicStudioViewModel::moveTrackSelection(int delta, bool extend)
{
    const int previousFocus = m_tableSelection.focusRow();
    adoptTableSelection(m_tableSelection.move(delta, extend, m_displayedTracks.tracks(), m_selectedTrackIDs),
                        previousFocus);
}

void MusicStudioViewModel::playDisplayedTrack(int row)
{
    const QList<AudioTrack>& displayed = m_displayedTracks.tracks();
    if (row >= 0 && row < displayed.size())
        m_player->playTrack(displayed[row], displayed);
}

void MusicStudioViewModel::playFocusedTrack()
{
    if (const int row = m_tableSelection.focusRow(); row >= 0)
        playDisplayedTrack(row);
}

void MusicStudioViewModel::clearTrackSelection()
{
    setSelectedTrackIDs({});
}

void MusicStudioViewModel::playAllDisplayed()
{
    const QList<AudioTrack>& shown = m_displayedTracks.tracks();
    if (!shown.isEmpty())
        m_player->playTrack(shown.first(), shown);
}

void MusicStudioViewModel::playDisplayedTrackNext(int row)
{
    if (row >= 0 && row < m_displayedTracks.count())
        m_player->enqueuePlayNext(m_displayedTracks.tracks().at(row));
}

void MusicStudioViewModel::addDisplayedTrackToQueue(int row)
{
    if (row >= 0 && row < m_displayedTracks.count())
        m_player->enqueueEnd(m_displayedTracks.tracks().at(row));
}

void MusicStudioViewModel::editTagsOfDisplayedTrack(int row)
{
    if (row < 0 || row >= m_displayedTracks.count())
        return;
    // The tag editor works on the selection; a row outside it becomes the selection.
    if (!m_selectedTrackIDs.contains(m_displayedTracks.tracks().at(row).id))
        clickDisplayedTrack(row, Qt::NoModifier);
    selectSidebarDestination(MusicSidebarDestination::of(MusicSidebarDestination::Kind::batchTagEditor).key());
}

void MusicStudioViewModel::addSelectedTracksToPlaylist(const QString& playlistID)
{
    const QUuid id = QUuid::fromString(playlistID);
    if (!id.isNull() && !m_selectedTrackIDs.isEmpty())
        addTracksToPlaylist({m_selectedTrackIDs.cbegin(), m_selectedTrackIDs.cend()}, id);
}

bool MusicStudioViewModel::removeDisplayedQueueEntry(int row)
{
    if (m_selectedDestination.kind != MusicSidebarDestination::Kind::queue || row < 0 || row >= m_displayedTracks.count())
        return false;
    // The rows shown are the queue's entries in order, some left out by the search: the row's entry is
    // found by walking both lists together, so a track queued twice is told apart by its place.
    const QList<AudioTrack>& shown = m_displayedTracks.tracks();
    const QList<AudioTrack>& queue = m_player->queue();
    int shownRow = 0;
    for (int index = 0; index < queue.size() && shownRow < shown.size(); ++index) {
        if (queue[index].id != shown[shownRow].id)
            continue;
        if (shownRow == row) {
            m_player->removeFromQueue(index);
            return true;
        }
        ++shownRow;
    }
    return false;
}

void MusicStudioViewModel::removeFocusedQueueEntry()
{
    const int row = m_tableSelection.focusRow();
    if (!removeDisplayedQueueEntry(row))
        return;
    // The entry that moved up into the removed one's place is the next to go with another Delete.
    if (m_displayedTracks.count() > 0)
        clickDisplayedTrack(std::min(row, m_displayedTracks.count() - 1), Qt::NoModifier);
    else
        setSelectedTrackIDs({});
}

void MusicStudioViewModel::toggleFavoriteTrack(const QString& trackID)
{
    if (const QUuid id = QUuid::fromString(trackID); !id.isNull())
        toggleFavorite(id);
}

void MusicStudioViewModel::toggleFavoriteOfCurrentTrack()
{
    if (m_player->currentTrack())
        toggleFavorite(m_player->currentTrack()->id);
}

void MusicStudioViewModel::createPlaylistNamed(const QString& name)
{
    m_library->createPlaylist(name, {});
}

void MusicStudioViewModel::sortDisplayedTracksBy(const QString& column)
{
    // The queue keeps its playing order.
    if (m_selectedDestination.kind == MusicSidebarDestination::Kind::queue)
        return;
    const TrackTableSort sort = m_tableSort.afterClickOn(TrackTableSort::columnFromName(column));
    if (sort.column == m_tableSort.column && sort.ascending == m_tableSort.ascending)
        return;
    m_tableSort = sort;
    Q_EMIT trackSortChanged();
    rebuildDisplayedTracks();
}

void MusicStudioViewModel::openDroppedURLs(const QList<QUrl>& urls)
{
    QList<QUrl> files;
    QList<QUrl> folders;
    for (const QUrl& url : urls) {
        if (!url.isLocalFile())
            continue;
        (QFileInfo(url.toLocalFile()).isDir() ? folders : files).append(url);
    }
    if (!files.isEmpty())
        openExternalAudioURLs(files, true);
    if (!folders.isEmpty())
        m_library->addWatchedFolders(folders);
}
