#include "app/controller/LibraryRescan.h"

#include "core/library/LibraryFolderMerge.h"
#include "kit/files/ZorvFileSystem.h"

#include <QHash>
#include <QSet>

#include <algorithm>

namespace {

// Copies into `into` each field the user can change in the library that differs between `before` and
// `after`: the user's edit wins over what the scan read from the file as it was before the edit.
void carryOverUserChanges(AudioTrack& into, const AudioTrack& before, const AudioTrack& after)
{
    // A three-way merge of one field: a play count of 5 at the start and 6 now puts 6 into the
    // scanned track, while 5 and 5 leaves the scanned value alone.
    const auto carry = [](auto& target, const auto& was, const auto& is) {
        if (was != is)
            target = is;
    };
    carry(into.playCount, before.playCount, after.playCount);
    carry(into.isFavorite, before.isFavorite, after.isFavorite);
    carry(into.rating, before.rating, after.rating);
    carry(into.lyricsPath, before.lyricsPath, after.lyricsPath);
    carry(into.title, before.title, after.title);
    carry(into.artist, before.artist, after.artist);
    carry(into.album, before.album, after.album);
    carry(into.albumArtist, before.albumArtist, after.albumArtist);
    carry(into.genre, before.genre, after.genre);
    carry(into.year, before.year, after.year);
    carry(into.trackNumber, before.trackNumber, after.trackNumber);
    carry(into.discNumber, before.discNumber, after.discNumber);
}

} // namespace

LibraryRescan::Result LibraryRescan::scan(const MusicLibraryScanner& scanner, const QStringList& folders,
                                          const QList<AudioTrack>& libraryAtStart,
                                          const MusicLibraryScanner::Progress& onProgress)
{
    MusicLibraryScanner::ScanResult scanned =
        scanner.scan(folders, MusicLibraryScanner::recordsByPath(libraryAtStart), onProgress);

    const LibraryFolderMerge::FolderPrefixes watched = LibraryFolderMerge::folderPrefixes(folders);
    QSet<QString> found;
    found.reserve(scanned.tracks.size());
    for (const AudioTrack& track : std::as_const(scanned.tracks))
        found.insert(track.libraryKey());
    for (const AudioTrack& track : libraryAtStart) {
        const QString key = track.libraryKey();
        if (found.contains(key) || LibraryFolderMerge::isInsideFolders(track.url.toLocalFile(), watched))
            continue;
        // A track of a sheet outside the watched folders stays as it is while its image is there.
        if (track.cue) {
            if (ZorvFileSystem::exists(ZorvFilePath::fromUrl(track.url))) {
                found.insert(key);
                scanned.tracks.append(track);
            }
        } else if (std::optional<AudioTrack> kept = scanner.inspectTrack(ZorvFilePath::fromUrl(track.url), track)) {
            found.insert(key);
            scanned.tracks.append(std::move(*kept));
        }
    }
    return {std::move(scanned.tracks), std::move(scanned.unavailableFolders)};
}

QList<AudioTrack> LibraryRescan::mergeChangesMadeDuringScan(QList<AudioTrack> scanned, const QList<AudioTrack>& atStart,
                                                           const QList<AudioTrack>& now)
{
    QHash<QString, const AudioTrack*> startByPath, nowByPath;
    startByPath.reserve(atStart.size());
    nowByPath.reserve(now.size());
    // By key: a file, or a track of a sheet within its image.
    for (const AudioTrack& track : atStart)
        startByPath.insert(track.libraryKey(), &track);
    for (const AudioTrack& track : now)
        nowByPath.insert(track.libraryKey(), &track);

    QSet<QString> scannedPaths;
    scannedPaths.reserve(scanned.size());
    for (AudioTrack& track : scanned) {
        const QString path = track.libraryKey();
        scannedPaths.insert(path);
        const AudioTrack* current = nowByPath.value(path);
        if (!current)
            continue; // removed from the library meanwhile: the scan found it again
        if (const AudioTrack* before = startByPath.value(path)) {
            if (*before != *current)
                carryOverUserChanges(track, *before, *current);
        } else {
            // Added while the scan ran, and found by it too: the library's record, with its identity,
            // stands.
            track = *current;
        }
    }
    for (const AudioTrack& track : now) {
        const QString path = track.libraryKey();
        if (!startByPath.contains(path) && !scannedPaths.contains(path))
            scanned.append(track);
    }
    return scanned;
}
