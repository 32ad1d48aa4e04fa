#pragma once

// The running studio's door for command-line writers, on the session-bus connection named in the
// library's lock file (LibraryWriterLock): while the studio holds a library, work that would write the
// file is handed to it instead, and it answers with a LibraryWriteReport as JSON text.
struct StudioLibraryInterface {
    static constexpr auto objectPath = "/com/zorvantis/zorvmusic/Library";
    static constexpr auto interfaceName = "com.zorvantis.zorvmusic.Library";
    // (s libraryDirectory, as folders, ay tracks, b replace) -> s report: the scan of `folders`, as the
    // library file encodes tracks, merged into the studio's library (or replacing its tracks).
    static constexpr auto mergeScanMethod = "MergeScan";
    // (s libraryDirectory, ay tracks) -> s report: the authenticity reports these tracks carry, stored
    // with the studio's tracks of the same files where the files have not changed since.
    static constexpr auto storeAuthenticityMethod = "StoreAuthenticity";
    // A hand-over can wait for the studio to finish reading a large library.
    static constexpr int callTimeoutMs = 120'000;
};
