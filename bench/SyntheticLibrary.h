#pragma once

#include "core/model/MusicLibrarySnapshot.h"

// A library shaped like a real collection: 1,500 artists, 9,000 albums, every optional field set as a
// scanner would set it, a mix of formats and rates, and a few playlists of a hundred tracks.
MusicLibrarySnapshot syntheticLibrary(int trackCount);
