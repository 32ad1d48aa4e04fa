/*
 * Works out which artist is active from two inputs: the picked name and the studio's artists
 * model. A new studio, a model reset or a new pick all lead to refresh(), which looks the name up
 * again. A pick by row is turned into a name first, so it survives a reset that reorders the rows.
 */
#include "app/models/ArtistsUIState.h"

#include "app/controller/MusicStudioViewModel.h"

void ArtistsUIState::setStudio(MusicStudioViewModel* studio)
{
    if (studio == m_studio)
        return;
    if (m_studio)
        disconnect(m_studio->library().artistsModel(), nullptr, this, nullptr);
    m_studio = studio;
    if (m_studio)
        connect(m_studio->library().artistsModel(), &QAbstractItemModel::modelReset, this, &ArtistsUIState::refresh);
    Q_EMIT studioChanged();
    refresh();
}

void ArtistsUIState::setSelectedArtistName(const QString& name)
{
    if (name == m_selectedArtistName)
        return;
    m_selectedArtistName = name;
    Q_EMIT selectedArtistNameChanged();
    refresh();
}

void ArtistsUIState::selectRow(int row)
{
    if (!m_studio)
        return;
    const std::vector<LibraryIndex::Artist>& artists = m_studio->library().artistsModel()->artists();
    if (row >= 0 && static_cast<std::size_t>(row) < artists.size())
        setSelectedArtistName(artists[static_cast<std::size_t>(row)].name);
}

void ArtistsUIState::refresh()
{
    const std::vector<LibraryIndex::Artist> none;
    const std::vector<LibraryIndex::Artist>& artists = m_studio ? m_studio->library().artistsModel()->artists() : none;
    // The first row is the fallback and a match by name replaces it. With artists A, B, C and B
    // picked the row is 1; if B disappears it is 0, while the picked name stays and matches again
    // should B return.
    int row = artists.empty() ? -1 : 0;
    for (std::size_t index = 0; index < artists.size(); ++index)
        if (artists[index].name == m_selectedArtistName) {
            row = static_cast<int>(index);
            break;
        }
    // A row of 0 or more implies a studio, because without one the list is empty and the row is
    // -1.
    const std::optional<ArtistGroup> artist =
        row >= 0 ? std::optional(LibraryIndex::artistGroup(artists[static_cast<std::size_t>(row)], m_studio->library().tracks())) : std::nullopt;
    const QList<AudioTrack> tracks = artist ? artist->tracks : QList<AudioTrack>();
    const bool changed = row != m_activeRow || tracks != m_tracks.tracks();
    m_activeRow = row;
    m_activeName = artist ? artist->name : QString();
    m_activeAlbumCount = artist ? artist->albumCount : 0;
    if (!changed)
        return;
    m_tracks.setTracks(tracks);
    Q_EMIT activeArtistChanged();
}
