/*
 * Saves a generated library to a chosen folder and prints the path of the file.
 */
#include "SyntheticLibrary.h"

#include "core/library/MusicLibraryStore.h"

#include <cstdio>
#include <cstdlib>

// write_synthetic_library DIR [TRACKS]: writes DIR/library.json through the library store.
int main(int argc, char* argv[])
{
    if (argc < 2) {
        std::fprintf(stderr, "Usage: write_synthetic_library DIR [TRACKS]\n");
        return 2;
    }
    // atoi gives 0 for text that is not a number, which writes a library without tracks or
    // playlists.
    const int tracks = argc > 2 ? std::atoi(argv[2]) : 100'000;
    MusicLibraryStore store(QString::fromLocal8Bit(argv[1]));
    store.saveLibrary(syntheticLibrary(tracks));
    std::printf("%s\n", qPrintable(store.libraryFilePath()));
    return 0;
}
