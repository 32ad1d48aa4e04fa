#pragma once

#include "core/model/MusicLibrarySnapshot.h"

// Joins what another writer put into the library file with what this process changed since it last
// read or wrote that file, so that neither side's work is lost:
// - `base`: the library as this process last read or wrote it;
// - `theirs`: the file as the other writer left it;
// - `ours`: this process's library now.
// Tracks are matched by file, playlists by identity. A track or playlist only they added is added; one
// only they changed takes their record; where both changed a track, ours stands and each field that
// only they changed is carried over (their rescan of a changed file brings its new properties). What
// they removed stays while ours still has it: a writer that dropped tracks (an older program replacing
// the library, say) must not take them from this one. What we removed stays removed.
class LibraryThreeWayMerge {
public:
    struct Result {
        MusicLibrarySnapshot snapshot;
        int tracksAdded = 0;   // from theirs
        int tracksChanged = 0; // taken or carried over from theirs
        int playlistsAdded = 0;
        int playlistsChanged = 0;

        bool changedAnything() const { return tracksAdded + tracksChanged + playlistsAdded + playlistsChanged > 0; }
    };

    static Result merge(const MusicLibrarySnapshot& base, const MusicLibrarySnapshot& theirs,
                        const MusicLibrarySnapshot& ours);
};
