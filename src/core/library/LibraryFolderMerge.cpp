/*
 * Both ways of taking in a scan match tracks by library key through a hash, then walk one list to
 * build the result and the other to find what is left over. merge walks the library first and so
 * keeps its order, while replace walks the scan and takes the scan's order. A track found on both
 * sides goes through appendKnown, which lets adoptLibraryFields choose between the old record and
 * the fresh one. In either result, added, updated and kept together equal the number of tracks.
 */
#include "core/library/LibraryFolderMerge.h"

#include "core/library/MusicLibraryScanner.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSet>

#include <algorithm>

namespace {

// The closing slash makes a prefix end at a folder boundary: "/music/Rock/" does not match
// "/music/Rockabilly/a.flac". The root folder already ends in one and gets no second.
QString folderPrefix(const QString& folder)
{
    QString cleaned = QDir::cleanPath(QDir(MusicLibraryScanner::expandHome(folder)).absolutePath());
    if (!cleaned.endsWith(u'/'))
        cleaned += u'/';
    return cleaned;
}

// The scanned record of a file the library knew, with the library's own fields, counted as kept or updated.
void appendKnown(LibraryFolderMerge::Result& result, const AudioTrack& scanned, const AudioTrack& known)
{
    // The whole record is compared after the library's fields are in, so a differing play count
    // alone never counts as an update.
    AudioTrack merged = LibraryFolderMerge::adoptLibraryFields(scanned, known);
    (merged == known ? result.kept : result.updated) += 1;
    result.tracks.append(std::move(merged));
}

} // namespace

LibraryFolderMerge::FolderPrefixes LibraryFolderMerge::folderPrefixes(const QStringList& folders)
{
    FolderPrefixes prefixes;
    for (const QString& folder : folders)
        prefixes.append(folderPrefix(folder));
    return prefixes;
}

// Plain text comparison, so the path must be absolute with forward slashes. An empty path, which
// toLocalFile gives for a URL that is not a local file, lies in no folder.
bool LibraryFolderMerge::isInsideFolders(const QString& path, const FolderPrefixes& prefixes)
{
    return std::any_of(prefixes.cbegin(), prefixes.cend(), [&](const QString& prefix) { return path.startsWith(prefix); });
}

AudioTrack LibraryFolderMerge::adoptLibraryFields(AudioTrack scanned, const AudioTrack& known)
{
    if (scanned.hasSameFileStateAs(known))
        return known;
    carryLibraryFields(scanned, known);
    return scanned;
}

void LibraryFolderMerge::carryLibraryFields(AudioTrack& scanned, const AudioTrack& known)
{
    scanned.id = known.id;
    scanned.dateAdded = known.dateAdded;
    scanned.playCount = known.playCount;
    scanned.isFavorite = known.isFavorite;
    scanned.rating = known.rating;
    // Lyrics the scan found win; the library's path only fills a gap.
    if (!scanned.lyricsPath)
        scanned.lyricsPath = known.lyricsPath;
    // An analysis describes certain bytes, so it is carried only if it still fits the scanned size
    // and modification time.
    if (!scanned.authenticity && known.authenticity
        && known.authenticity->isCurrentFor(scanned.fileSizeBytes, scanned.fileModifiedAt))
        scanned.authenticity = known.authenticity;
}

LibraryFolderMerge::Result LibraryFolderMerge::merge(const QList<AudioTrack>& library, const QList<AudioTrack>& scanned,
                                                     const QStringList& folders)
{
    // Tracks are matched by their keys: a file, or a track of a sheet within its image.
    QHash<QString, const AudioTrack*> scannedByKey;
    QStringList scannedKeys; // by position in `scanned`
    QSet<QUrl> scannedFiles;
    scannedByKey.reserve(scanned.size());
    scannedKeys.reserve(scanned.size());
    for (const AudioTrack& track : scanned) {
        scannedKeys.append(track.libraryKey());
        scannedByKey.insert(scannedKeys.last(), &track);
        scannedFiles.insert(track.url);
    }
    const FolderPrefixes prefixes = folderPrefixes(folders);

    Result result;
    result.tracks.reserve(std::max(library.size(), scanned.size()));
    QSet<QString> known;
    known.reserve(library.size());
    for (const AudioTrack& track : library) {
        const QString key = track.libraryKey();
        known.insert(key);
        if (const AudioTrack* found = scannedByKey.value(key)) {
            // The key is gone but the file was scanned: an image known as one track that now gives
            // three counts as one removed and three added. The disk is asked last, only for tracks
            // inside the folders that the scan did not return.
            appendKnown(result, *found, track);
        } else if (scannedFiles.contains(track.url)
                   || (isInsideFolders(track.url.toLocalFile(), prefixes) && !QFileInfo::exists(track.url.toLocalFile()))) {
            // Gone, or its file now gives other tracks (a sheet came or went).
            ++result.removed;
        } else {
            ++result.kept;
            result.tracks.append(track);
        }
    }
    for (qsizetype i = 0; i < scanned.size(); ++i) {
        if (!known.contains(scannedKeys[i])) {
            ++result.added;
            result.tracks.append(scanned[i]);
        }
    }
    return result;
}

// Works without looking at the disk. With A and B in the library and B and C scanned, the result
// is B, C, with C added and A removed and listed in `dropped`.
LibraryFolderMerge::Result LibraryFolderMerge::replace(const QList<AudioTrack>& library, const QList<AudioTrack>& scanned)
{
    QHash<QString, const AudioTrack*> libraryByKey;
    QStringList libraryKeys; // by position in `library`
    libraryByKey.reserve(library.size());
    libraryKeys.reserve(library.size());
    for (const AudioTrack& track : library) {
        libraryKeys.append(track.libraryKey());
        libraryByKey.insert(libraryKeys.last(), &track);
    }

    Result result;
    result.tracks.reserve(scanned.size());
    QSet<QString> found;
    found.reserve(scanned.size());
    for (const AudioTrack& track : scanned) {
        const QString key = track.libraryKey();
        found.insert(key);
        if (const AudioTrack* knownTrack = libraryByKey.value(key)) {
            appendKnown(result, track, *knownTrack);
        } else {
            ++result.added;
            result.tracks.append(track);
        }
    }
    for (qsizetype i = 0; i < library.size(); ++i) {
        if (!found.contains(libraryKeys[i])) {
            ++result.removed;
            result.dropped.append(library[i]);
        }
    }
    return result;
}
