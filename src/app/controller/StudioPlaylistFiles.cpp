/*
 * Moves playlists between M3U files and the library without blocking the main thread. Both
 * operations take the same path: the file dialog answers through a callback, that callback copies
 * what the job needs and hands it to a worker, and a completion step reports the outcome in a
 * toast. The worker steps touch neither the studio's callbacks nor the toasts. They return a plain
 * result whose error text is empty on success, and the completion step does the rest.
 */
#include "app/controller/StudioPlaylistFiles.h"

#include "app/controller/MusicFileChooser.h"
#include "app/controller/StudioLanguage.h"
#include "app/controller/StudioToasts.h"
#include "core/library/MusicLibraryScanner.h"
#include "core/playlists/PlaylistIOService.h"
#include "kit/files/ZorvFileSystem.h"

#include <QDateTime>
#include <QPointer>
#include <QSet>

#include <exception>

StudioPlaylistFiles::StudioPlaylistFiles(Studio studio, const MusicLibraryScanner& scanner, StudioLanguage& language,
                                         StudioToasts& toasts, QObject* parent)
    : QObject(parent)
    , m_studio(std::move(studio))
    , m_scanner(scanner)
    , m_language(language)
    , m_toasts(toasts)
    , m_workers(QStringLiteral("com.zorvantis.zorvmusic.studio.playlistFileWorkers"))
{
}

// Stops without a word when there is no dialog to ask with or nothing was chosen. The library
// changes only in the completion step, so an import that fails halfway adds neither tracks nor a
// playlist.
void StudioPlaylistFiles::importM3UViaPanel()
{
    MusicFileChooser* chooser = m_studio.chooser();
    if (!chooser)
        return;
    // The dialog may answer after this object is gone. The callback also captures `this`, so the
    // guard must be tested before any member is used.
    const QPointer<StudioPlaylistFiles> guard(this);
    chooser->openFiles(
        {m_language.t(QStringLiteral("Import M3U Playlist"), QStringLiteral("M3U Listesi İçe Aktar")),
         {m_language.t(QStringLiteral("Playlists (*.m3u8 *.m3u)"), QStringLiteral("Çalma listeleri (*.m3u8 *.m3u)"))}, false, {}},
        [this, guard](QList<QUrl> chosen) {
            if (!guard || chosen.isEmpty())
                return;
            struct Imported {
                QString name;
                QStringList paths;
                QList<AudioTrack> newTracks;
                QString failure;
            };
            // The paths the library already holds, collected here because the worker must not call
            // libraryTracks(). They are read after the file is chosen, so tracks added while the
            // dialog was open count as known.
            QSet<QString> known;
            for (const AudioTrack& track : m_studio.libraryTracks())
                known.insert(track.url.toLocalFile());
            // Copied to a local pointer so that the worker's lambda captures the scanner and not
            // `this`.
            const MusicLibraryScanner* scanner = &m_scanner;
            m_workers.run<Imported>(
                this,
                [path = ZorvFilePath::fromUrl(chosen.first()), known, scanner] {
                    Imported imported;
                    // An error leaves the worker as text in the result. Entries gathered before it
                    // are dropped, since the completion step returns on a failure.
                    try {
                        const PlaylistIOService::ImportedPlaylist playlist = PlaylistIOService::importM3U(path);
                        imported.name = playlist.name;
                        QSet<QString> inspected;
                        for (const QUrl& url : playlist.trackURLs) {
                            const ZorvFilePath file = ZorvFilePath::fromUrl(url);
                            // Entries whose file does not exist are left out of both the playlist
                            // and the count in the toast.
                            if (!ZorvFileSystem::isFile(file))
                                continue;
                            const QString trackPath = url.toLocalFile();
                            // Appended before the duplicate test, so the playlist keeps its order
                            // and its repeats. With the entries A, B, A and B already in the
                            // library, paths is A, B, A while newTracks holds only A.
                            imported.paths.append(trackPath);
                            if (known.contains(trackPath) || inspected.contains(trackPath))
                                continue;
                            // Marked before the inspection, so a file that yields no track is not
                            // inspected again when it repeats. Its path stays in the playlist all
                            // the same.
                            inspected.insert(trackPath);
                            if (std::optional<AudioTrack> track = scanner->inspectTrack(file, std::nullopt))
                                imported.newTracks.append(std::move(*track));
                        }
                    } catch (const std::exception& error) {
                        imported.failure = QString::fromUtf8(error.what());
                    }
                    return imported;
                },
                [this](Imported imported) {
                    if (!imported.failure.isEmpty()) {
                        m_toasts.show(m_language.t(QStringLiteral("M3U import failed: %1"), QStringLiteral("M3U içe aktarma hatası: %1"))
                                          .arg(imported.failure),
                                      true);
                        return;
                    }
                    const QDateTime now = QDateTime::currentDateTimeUtc();
                    // Counts playlist entries, repeats included, and not the newly added tracks:
                    // A, B, A gives 3.
                    const auto count = imported.paths.size();
                    m_studio.addImported(std::move(imported.newTracks),
                                         {QUuid::createUuid(), imported.name, imported.paths, now, now});
                    // Both values go into one arg() call, which fills the places in a single pass.
                    // With chained calls, a playlist named "Top %2" would have the count put into
                    // its name.
                    m_toasts.show(m_language.t(QStringLiteral("Imported M3U playlist '%1' (%2 tracks)."),
                                               QStringLiteral("'%1' M3U listesi içe aktarıldı (%2 parça)."))
                                      .arg(imported.name, QString::number(count)));
                });
        });
}

void StudioPlaylistFiles::exportShownTracksViaPanel()
{
    // Taken before the dialog opens, so the file holds what was shown when the export was asked
    // for, even if the view changes meanwhile.
    const QList<AudioTrack> shown = m_studio.shownTracks();
    const QList<AudioTrack> exported = shown.isEmpty() ? m_studio.libraryTracks() : shown;
    // Tested ahead of the dialog, so nobody is asked for a file name when there is nothing to
    // write.
    if (exported.isEmpty()) {
        m_toasts.show(m_language.t(QStringLiteral("No tracks to export."), QStringLiteral("Dışa aktarılacak parça yok.")), true);
        return;
    }
    MusicFileChooser* chooser = m_studio.chooser();
    if (!chooser)
        return;
    const QPointer<StudioPlaylistFiles> guard(this);
    chooser->saveFile(
        {m_language.t(QStringLiteral("Export Playlist"), QStringLiteral("Listeyi Dışa Aktar")),
         {m_language.t(QStringLiteral("Playlists (*.m3u8)"), QStringLiteral("Çalma listeleri (*.m3u8)"))}, false,
         QStringLiteral("ZorvMusic-Playlist.m3u8")},
        [this, guard, exported](std::optional<QUrl> chosen) {
            if (!guard || !chosen)
                return;
            const ZorvFilePath path = ZorvFilePath::fromUrl(*chosen);
            // The worker gets its own copies of the list and the path, and its result is the error
            // text alone: empty means the file was written.
            m_workers.run<QString>(
                this,
                [exported, path] {
                    try {
                        PlaylistIOService::writeM3U8(exported, path);
                        return QString();
                    } catch (const std::exception& error) {
                        return QString::fromUtf8(error.what());
                    }
                },
                [this, path, count = exported.size()](QString failure) {
                    if (!failure.isEmpty()) {
                        m_toasts.show(m_language.t(QStringLiteral("Export failed: %1"), QStringLiteral("Dışa aktarma hatası: %1"))
                                          .arg(failure),
                                      true);
                        return;
                    }
                    const QString name = path.displayName();
                    // One arg() call again, so that a file name containing "%1" or "%2" is shown
                    // as it is.
                    m_toasts.show(m_language.t(QStringLiteral("Exported %1 tracks to %2."), QStringLiteral("%1 parça %2 olarak dışa aktarıldı."))
                                      .arg(QString::number(count), name));
                });
        });
}
