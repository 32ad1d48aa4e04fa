// The studio window's controls that are not the browser's: the version badge, the mini bar, the
// favourite hearts of the transport and the tray, the new-playlist dialog and what is dropped on the
// window.

#include "app/controller/MusicStudioViewModel.h"

#include "kit/version/ZorvAppVersion.h"

#include <QDir>
#include <QFileInfo>

QString MusicStudioViewModel::versionTag() const
{
    return ZorvAppVersion::current().tag();
}

void MusicStudioViewModel::toggleMiniBar()
{
    if (onToggleMiniBarRequested)
        onToggleMiniBarRequested();
}

void MusicStudioViewModel::toggleFavoriteTrack(const QString& trackID)
{
    if (const QUuid id = QUuid::fromString(trackID); !id.isNull())
        m_browser->toggleFavorite(id);
}

void MusicStudioViewModel::toggleFavoriteOfCurrentTrack()
{
    if (m_player->currentTrack())
        m_browser->toggleFavorite(m_player->currentTrack()->id);
}

void MusicStudioViewModel::createPlaylistNamed(const QString& name)
{
    m_library->createPlaylist(name, {});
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
