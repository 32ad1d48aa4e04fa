/*
 * Mirrors the studio's open album for the page. A new studio, another album opening and a reset of
 * the albums model all lead to refresh(). It takes the album afresh and republishes header and
 * tracks together only when it differs from the copy held.
 */
#include "app/models/AlbumDetailPage.h"

#include "app/controller/MusicStudioViewModel.h"

void AlbumDetailPage::setStudio(MusicStudioViewModel* studio)
{
    if (studio == m_studio)
        return;
    if (m_studio) {
        disconnect(&m_studio->browser(), nullptr, this, nullptr);
        disconnect(m_studio->library().albumsModel(), nullptr, this, nullptr);
    }
    m_studio = studio;
    if (m_studio) {
        connect(&m_studio->browser(), &StudioBrowser::selectedAlbumForDetailChanged, this, &AlbumDetailPage::refresh);
        // The albums are rebuilt whenever the library changes: the open album may have changed with it.
        connect(m_studio->library().albumsModel(), &QAbstractItemModel::modelReset, this, &AlbumDetailPage::refresh);
    }
    Q_EMIT studioChanged();
    refresh();
}

QString AlbumDetailPage::artistLine() const
{
    if (!m_album)
        return {};
    if (!m_album->year)
        return m_album->artist;
    return m_album->artist + QStringLiteral(" · ") + QString::number(*m_album->year);
}

void AlbumDetailPage::refresh()
{
    std::optional<AlbumGroup> album = m_studio ? m_studio->browser().openAlbum() : std::nullopt;
    // A reset that leaves the open album equal to the copy ends here, so the track list is not
    // replaced for nothing.
    if (album == m_album)
        return;
    m_album = std::move(album);
    m_tracks.setTracks(m_album ? m_album->tracks : QList<AudioTrack>());
    Q_EMIT albumChanged();
}
