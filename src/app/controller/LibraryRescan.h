#pragma once

#include "core/library/MusicLibraryScanner.h"
#include "core/model/AudioTrack.h"

#include <QList>
#include <QStringList>

// A rescan of the watched folders that loses nothing the user did:
// - tracks whose files lie outside the watched folders (opened from elsewhere, imported from a
//   playlist) stay while their files exist, re-read when they changed;
// - what the user changed in the library while the scan ran (play counts, favourites, ratings, lyrics,
//   tags kept only in the library) is carried over into the scan's result, which was made from copies
//   taken when it started.
class LibraryRescan {
public:
    struct Result {
        QList<AudioTrack> tracks;
        QStringList unavailableFolders;
    };

    // The scan itself; blocking, for a worker thread. `libraryAtStart` is a copy of the library.
    static Result scan(const MusicLibraryScanner& scanner, const QStringList& folders,
                       const QList<AudioTrack>& libraryAtStart, const MusicLibraryScanner::Progress& onProgress = {});

    // On the main thread once the scan is back: `scanned` with every change made between `atStart` and
    // `now` carried over, and the tracks added meanwhile kept.
    static QList<AudioTrack> mergeChangesMadeDuringScan(QList<AudioTrack> scanned, const QList<AudioTrack>& atStart,
                                                       const QList<AudioTrack>& now);
};
