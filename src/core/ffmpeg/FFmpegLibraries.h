#pragma once

// FFmpeg's libraries are opened on first use instead of when the program starts. They bring about a
// hundred shared libraries with them (every codec's own), and loading those costs each start of the
// command-line tool and the application tens of milliseconds even when no file is decoded: a rescan
// that finds nothing changed, or a duplicate search over the stored library, never needs them.
//
// The FFmpeg functions the core calls are defined in FFmpegLibraries.cpp, hidden inside our own
// binaries, and forward to the libraries opened by the first call; a call to a function not defined
// there fails to link. Opening is thread-safe and happens once. When the libraries cannot be opened
// (a broken installation) the process stops with a message naming the library, as the loader would
// have stopped at start.
class FFmpegLibraries {
public:
    // Whether this process has opened them yet.
    static bool areLoaded();
};
