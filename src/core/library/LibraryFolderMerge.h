#pragma once

#include "core/model/AudioTrack.h"

#include <QList>
#include <QStringList>

// Brings the scan of some folders into a library without losing what the library knew: the tracks
// found are added or updated, every track outside the scanned folders stays as it is, and a track under
// a scanned folder leaves only when its file is gone. A file the library already knew keeps its
// identity and what the user gave it (play count, favourite, rating, lyrics, date added); an unchanged
// file keeps its whole record, so that the library's own edits stand.
class LibraryFolderMerge {
public:
    struct Result {
        QList<AudioTrack> tracks;
        int added = 0;
        int updated = 0;
        int removed = 0;
        int kept = 0; // known and unchanged, or outside the scanned folders
        // With replace: the tracks that left the library although their files may still exist.
        QList<AudioTrack> dropped;
    };

    // `library` in library order; `scanned` as the scanner gave it for `folders` (known tracks of an
    // unavailable folder included). The result keeps the library's order, new tracks after it.
    static Result merge(const QList<AudioTrack>& library, const QList<AudioTrack>& scanned, const QStringList& folders);
    // The library becomes the scan, as an explicit replace asks; what it drops is listed.
    static Result replace(const QList<AudioTrack>& library, const QList<AudioTrack>& scanned);

    // `scanned` with the library's own fields of `known`, the record of the same file (`known` itself
    // when the file has not changed).
    static AudioTrack adoptLibraryFields(AudioTrack scanned, const AudioTrack& known);
    // What the library knows of a track that a scan of its file cannot tell, carried into `scanned`: the
    // id, date added, play count, favourite, rating, lyrics the user attached, an analysis of the same bytes.
    static void carryLibraryFields(AudioTrack& scanned, const AudioTrack& known);

    // Folders as the scanner takes them ("~" allowed), made absolute and ending in "/", for isInsideFolders.
    using FolderPrefixes = QStringList;
    static FolderPrefixes folderPrefixes(const QStringList& folders);
    static bool isInsideFolders(const QString& path, const FolderPrefixes& prefixes);
};
