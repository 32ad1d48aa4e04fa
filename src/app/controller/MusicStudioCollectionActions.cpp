// The controller's operations on albums and artists: what their pages show and play.
#include "app/controller/MusicStudioViewModel.h"

#include <algorithm>

// Looks the album up by id in the current index on each call, so the page and playback follow
// library changes made after it was opened.
std::optional<AlbumGroup> MusicStudioViewModel::openAlbum() const
{
    if (!m_selectedAlbumForDetail)
        return std::nullopt;
    if (const LibraryIndex::Album* album = m_library->index().album(m_selectedAlbumForDetail->id()))
        return LibraryIndex::albumGroup(*album, m_library->tracks());
    // The index no longer has this id, for instance after a retag changed the artist or album text
    // it is built from; the stored copy keeps the page filled.
    return m_selectedAlbumForDetail;
}

std::optional<ArtistGroup> MusicStudioViewModel::artistNamed(const QString& name) const
{
    const std::vector<LibraryIndex::Artist>& artists = m_library->index().artists();
    // Case-sensitive, as the index groups artists: "ABBA" and "Abba" are two entries.
    const auto artist = std::find_if(artists.begin(), artists.end(), [&](const auto& candidate) { return candidate.name == name; });
    if (artist == artists.end())
        return std::nullopt;
    return LibraryIndex::artistGroup(*artist, m_library->tracks());
}

void MusicStudioViewModel::playAlbumTrack(int row)
{
    const std::optional<AlbumGroup> album = openAlbum();
    // The album is rebuilt here and may have shrunk, so a stale row plays nothing.
    if (album && row >= 0 && row < album->tracks.size())
        m_player->playTrack(album->tracks[row], album->tracks);
}

void MusicStudioViewModel::playArtistTrack(const QString& artistName, int row)
{
    const std::optional<ArtistGroup> artist = artistNamed(artistName);
    // Rows count in library order, not by track number as in an album.
    if (artist && row >= 0 && row < artist->tracks.size())
        m_player->playTrack(artist->tracks[row], artist->tracks);
}
