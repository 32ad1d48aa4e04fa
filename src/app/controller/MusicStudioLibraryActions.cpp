// Library actions of the studio controller: files, folders, playlists, favourites, duplicates, demo.
#include "app/controller/MusicStudioViewModel.h"

#include "app/controller/LibraryRescan.h"
#include "app/controller/MusicFileChooser.h"
#include "core/library/LibraryFolderMerge.h"
#include "core/analysis/TrackAuthenticityPass.h"
#include "core/demo/DemoTrackSynthesizer.h"
#include "core/duplicates/DuplicateTrackGroup.h"
#include "core/duplicates/MusicDuplicateFinder.h"
#include "core/library/MusicLibraryScanner.h"
#include "core/library/MusicLibraryStore.h"
#include "kit/files/ZorvFileSystem.h"
#include "kit/files/ZorvTrash.h"
#include "kit/format/ZorvByteFormatter.h"
#include "kit/log/ZorvAppLogger.h"
#include "kit/log/ZorvFileRevealer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <exception>

namespace {

QString audioFilesFilter(const MusicStudioViewModel& studio)
{
    QStringList patterns;
    for (const QString& extension : AudioCodecKind::supportedExtensions())
        patterns.append(QStringLiteral("*.") + extension);
    patterns.append(QStringLiteral("*.cue")); // a sheet opens as its tracks
    patterns.sort();
    return studio.language().t(QStringLiteral("Audio files (%1)"), QStringLiteral("Ses dosyaları (%1)")).arg(patterns.join(u' '));
}

QString errorText(const std::exception& error)
{
    return QString::fromUtf8(error.what());
}

} // namespace

void MusicStudioViewModel::importAudioFilesViaPanel()
{
    if (!m_fileChooser)
        return;
    const QPointer<MusicStudioViewModel> guard(this);
    m_fileChooser->openFiles({t(QStringLiteral("Open Audio Files"), QStringLiteral("Ses Dosyalarını Aç")),
                              {audioFilesFilter(*this)}, true, {}},
                             [this, guard](QList<QUrl> chosen) {
                                 if (guard && !chosen.isEmpty())
                                     openExternalAudioURLs(chosen, true);
                             });
}

void MusicStudioViewModel::addWatchedFolderViaPanel()
{
    if (!m_fileChooser)
        return;
    const QPointer<MusicStudioViewModel> guard(this);
    m_fileChooser->chooseFolders(
        {t(QStringLiteral("Choose music folders to scan"), QStringLiteral("Taranacak müzik klasörlerini seçin")), {}, true, {}},
        [this, guard](QList<QUrl> chosen) {
            if (guard)
                addWatchedFolders(chosen);
        });
}

void MusicStudioViewModel::removeWatchedFolder(const QString& path)
{
    m_settings.change([&](MusicAppConfig& config) { config.watchedFolders.removeAll(path); }, StudioSettings::Save::now);
    // A rescan keeps files outside the watched folders, so the tracks of a folder the user removes
    // leave here, before it.
    const LibraryFolderMerge::FolderPrefixes removed = LibraryFolderMerge::folderPrefixes({path});
    const LibraryFolderMerge::FolderPrefixes watched = LibraryFolderMerge::folderPrefixes(m_settings.config().watchedFolders);
    QSet<QUuid> leaving;
    for (const AudioTrack& track : std::as_const(m_tracks)) {
        const QString trackPath = track.url.toLocalFile();
        if (LibraryFolderMerge::isInsideFolders(trackPath, removed) && !LibraryFolderMerge::isInsideFolders(trackPath, watched))
            leaving.insert(track.id);
    }
    if (!leaving.isEmpty()) {
        removeTracks(leaving);
        scheduleLibrarySave(true);
    }
    rescanLibrary(false);
}

void MusicStudioViewModel::removeTracks(const QSet<QUuid>& ids)
{
    QList<AudioTrack> kept;
    kept.reserve(m_tracks.size());
    for (const AudioTrack& track : std::as_const(m_tracks))
        if (!ids.contains(track.id))
            kept.append(track);
    setTracks(std::move(kept));
    setSelectedTrackIDs(m_selectedTrackIDs - ids);
    rebuildLibraryIndex();
}

void MusicStudioViewModel::createPlaylist(const QString& name, const QStringList& trackPaths)
{
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty())
        return;
    const QDateTime now = QDateTime::currentDateTimeUtc();
    QList<UserPlaylist> playlists = m_playlists;
    playlists.append({QUuid::createUuid(), trimmed, trackPaths, now, now});
    setPlaylists(std::move(playlists));
    scheduleLibrarySave(true);
    m_toasts.show(t(QStringLiteral("Playlist '%1' created."), QStringLiteral("'%1' çalma listesi oluşturuldu.")).arg(trimmed));
}

void MusicStudioViewModel::addTracksToPlaylist(const QList<QUuid>& trackIDs, const QUuid& playlistID)
{
    QList<UserPlaylist> playlists = m_playlists;
    const auto playlist = std::find_if(playlists.begin(), playlists.end(),
                                       [&](const UserPlaylist& candidate) { return candidate.id == playlistID; });
    if (playlist == playlists.end())
        return;
    const QSet<QUuid> wanted(trackIDs.cbegin(), trackIDs.cend());
    int found = 0;
    for (const AudioTrack& track : std::as_const(m_tracks)) {
        if (!wanted.contains(track.id))
            continue;
        ++found;
        const QString path = LibraryIndex::pathOf(track);
        if (!playlist->trackPaths.contains(path))
            playlist->trackPaths.append(path);
    }
    playlist->updatedAt = QDateTime::currentDateTimeUtc();
    const QString name = playlist->name;
    setPlaylists(std::move(playlists));
    if (m_selectedDestination == MusicSidebarDestination::userPlaylist(playlistID))
        rebuildDisplayedTracks();
    scheduleLibrarySave(true);
    m_toasts.show(t(QStringLiteral("Added %1 track(s) to '%2'."), QStringLiteral("%1 parça '%2' listesine eklendi."))
                      .arg(QString::number(found), name));
}

void MusicStudioViewModel::deletePlaylist(const QUuid& playlistID)
{
    QList<UserPlaylist> playlists = m_playlists;
    playlists.removeIf([&](const UserPlaylist& playlist) { return playlist.id == playlistID; });
    setPlaylists(std::move(playlists));
    if (m_selectedDestination == MusicSidebarDestination::userPlaylist(playlistID))
        setSelectedDestination(MusicSidebarDestination::of(MusicSidebarDestination::Kind::allTracks));
    scheduleLibrarySave(true);
}

void MusicStudioViewModel::toggleFavorite(const QUuid& trackID)
{
    const std::optional<qsizetype> index = m_index.indexOf(trackID);
    if (!index || *index >= m_tracks.size())
        return;
    AudioTrack track = m_tracks.at(*index);
    track.isFavorite = !track.isFavorite;
    replaceTrackInPlace(track);
    if (m_player->currentTrack() && m_player->currentTrack()->id == trackID)
        m_player->setCurrentTrack(track);
    if (m_selectedDestination == MusicSidebarDestination::of(MusicSidebarDestination::Kind::favorites)
        || m_selectedDestination == MusicSidebarDestination::smart(SmartPlaylistKind::favorites))
        rebuildDisplayedTracks();
    scheduleLibrarySave(false);
}

void MusicStudioViewModel::addImportedPlaylist(QList<AudioTrack> newTracks, UserPlaylist playlist)
{
    if (!newTracks.isEmpty()) {
        setTracks(m_tracks + newTracks);
        rebuildLibraryIndex();
    }
    const QUuid id = playlist.id;
    setPlaylists(m_playlists + QList<UserPlaylist> {std::move(playlist)});
    scheduleLibrarySave(true);
    setSelectedDestination(MusicSidebarDestination::userPlaylist(id));
}

void MusicStudioViewModel::takeOutTrashedCopies(const QSet<QUuid>& trashed, const QUuid& keptID)
{
    keepWhatTrashedCopiesHeld(trashed, keptID);
    removeTracks(trashed);
    scheduleLibrarySave(true);
}

void MusicStudioViewModel::keepWhatTrashedCopiesHeld(const QSet<QUuid>& trashed, const QUuid& keptID)
{
    const std::optional<qsizetype> keptIndex = m_index.indexOf(keptID);
    if (!keptIndex || *keptIndex >= m_tracks.size())
        return;
    AudioTrack kept = m_tracks.at(*keptIndex);
    const QString keptPath = LibraryIndex::pathOf(kept);
    QSet<QString> trashedPaths;
    for (const AudioTrack& track : std::as_const(m_tracks)) {
        if (!trashed.contains(track.id))
            continue;
        trashedPaths.insert(LibraryIndex::pathOf(track));
        kept.playCount += track.playCount;
        kept.isFavorite = kept.isFavorite || track.isFavorite;
    }
    replaceTrackInPlace(kept);
    if (m_player->currentTrack() && m_player->currentTrack()->id == keptID)
        m_player->setCurrentTrack(kept);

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
            if (!playlist.trackPaths.contains(keptPath) && !paths.contains(keptPath))
                paths.append(keptPath);
        }
        if (changed)
            playlist.trackPaths = paths;
    }
    setPlaylists(std::move(playlists));
}

void MusicStudioViewModel::generateAndPlaySampleHiResTrack()
{
    if (m_isGeneratingDemo)
        return;
    setFlag(m_isGeneratingDemo, true, &MusicStudioViewModel::isGeneratingDemoChanged);
    struct Demo {
        std::optional<AudioTrack> track;
        QString failure;
    };
    const QString folder = m_store.demoTracksDirectoryPath();
    const MusicLibraryScanner* scanner = &m_scanner;
    runInBackground<Demo>(
        [folder, scanner] {
            Demo demo;
            try {
                demo.track = scanner->inspectTrack(DemoTrackSynthesizer::generateSampleHiResWAV(folder), std::nullopt);
            } catch (const std::exception& error) {
                demo.failure = errorText(error);
            }
            return demo;
        },
        [this, folder](Demo demo) {
            setFlag(m_isGeneratingDemo, false, &MusicStudioViewModel::isGeneratingDemoChanged);
            if (!demo.failure.isEmpty()) {
                m_toasts.show(t(QStringLiteral("Could not synthesize demo track: %1"), QStringLiteral("Demo parça üretilemedi: %1"))
                                  .arg(demo.failure),
                              true);
                return;
            }
            if (!m_settings.config().watchedFolders.contains(folder))
                m_settings.change([&](MusicAppConfig& config) { config.watchedFolders.append(folder); }, StudioSettings::Save::now);
            if (!demo.track)
                return;
            const QString path = demo.track->url.toLocalFile();
            QList<AudioTrack> tracks = {*demo.track};
            for (const AudioTrack& track : std::as_const(m_tracks))
                if (track.url.toLocalFile() != path)
                    tracks.append(track);
            setTracks(std::move(tracks));
            rebuildLibraryIndex();
            scheduleLibrarySave(true);
            m_player->playTrack(*demo.track, m_tracks);
            m_toasts.show(t(QStringLiteral("Generated 96 kHz / 24-bit Lossless WAV + Synced Lyrics!"),
                            QStringLiteral("96 kHz / 24-bit Kayıpsız WAV + Senkron Şarkı Sözü oluşturuldu!")));
        });
}

void MusicStudioViewModel::showInFolder(const QString& trackID)
{
    const std::optional<qsizetype> index = m_index.indexOf(QUuid::fromString(trackID));
    if (!index || *index >= m_tracks.size())
        return;
    if (!m_fileRevealer) {
        m_ownFileRevealer = std::make_unique<ZorvFileRevealer>(ZorvFileRevealer::onSessionBus());
        m_fileRevealer = m_ownFileRevealer.get();
    }
    // Asking the bus whether a file manager is there can take a while: not on this thread.
    const ZorvFileRevealer* revealer = m_fileRevealer;
    const ZorvFilePath file = ZorvFilePath::fromUrl(m_tracks.at(*index).url);
    runInBackground<ZorvFileRevealer::Outcome>(
        [revealer, file] { return revealer->reveal(file); },
        [this, path = file.displayText()](ZorvFileRevealer::Outcome outcome) {
            if (outcome != ZorvFileRevealer::Outcome::failed)
                return;
            m_logger.warn(QStringLiteral("Could not show %1 in its folder").arg(path), QStringLiteral("library"));
            m_toasts.show(t(QStringLiteral("Could not show %1 in its folder."), QStringLiteral("%1 klasöründe gösterilemedi."))
                              .arg(QFileInfo(path).fileName()),
                          true);
        });
}

// ---- writes from outside ----

void MusicStudioViewModel::mergeHandedOverScan(const QList<AudioTrack>& scanned, const QStringList& folders,
                                               bool replace, HandOverDone done)
{
    if (!m_isLibraryLoaded) {
        m_handOversAwaitingLibrary.push_back(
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
    if (merged.added + merged.updated + merged.removed > 0) {
        QSet<QUuid> remaining;
        for (const AudioTrack& track : merged.tracks)
            remaining.insert(track.id);
        setTracks(merged.tracks);
        setSelectedTrackIDs(m_selectedTrackIDs & remaining);
        rebuildLibraryIndex();
        m_librarySaveDebounceTask.cancel();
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

void MusicStudioViewModel::storeHandedOverAuthenticity(const QList<AudioTrack>& analysed, HandOverDone done)
{
    if (!m_isLibraryLoaded) {
        m_handOversAwaitingLibrary.push_back([this, analysed, done] { storeHandedOverAuthenticity(analysed, done); });
        return;
    }
    QList<AudioTrack> tracks = m_tracks;
    LibraryWriteReport report;
    report.updated = TrackAuthenticityPass::storeReports(tracks, analysed);
    report.kept = static_cast<int>(tracks.size()) - report.updated;
    if (report.updated > 0) {
        setTracks(std::move(tracks));
        rebuildLibraryIndex();
        scheduleLibrarySave(true);
    }
    done(report);
}

void MusicStudioViewModel::adoptOutsideChanges(MusicLibrarySnapshot merged, const LibraryThreeWayMerge::Result& brought)
{
    setTracks(std::move(merged.tracks));
    setPlaylists(std::move(merged.playlists));
    rebuildLibraryIndex();
    if (!brought.changedAnything())
        return;
    m_toasts.show(t(QStringLiteral("Another program changed your library file; its %1 new and %2 changed tracks were kept."),
                    QStringLiteral("Başka bir program kütüphane dosyanızı değiştirdi; %1 yeni ve %2 değişmiş parçası korundu."))
                      .arg(brought.tracksAdded)
                      .arg(brought.tracksChanged));
}
