#pragma once

#include "cli/CliCommand.h"
#include "core/library/LibraryWriteReport.h"
#include "core/library/LibraryWriterLock.h"

#include <QDBusMessage>
#include <QVariantList>

#include <chrono>
#include <functional>

// How a command-line write reaches a library folder without losing another writer's work:
// - nobody holds the folder's writer lock: the write runs under it (the writer reads the library
//   again there, so that what it merges into is the file as it is now);
// - the studio holds it: the work is handed to the studio over the session bus, and the studio writes;
// - another command-line writer holds it: this one waits its turn (and hands over should the studio
//   take the lock in the meantime).
// Throws CliFailure when none of this can be done, naming the program that holds the library.
class LibraryWriteAccess {
public:
    static constexpr std::chrono::seconds longestWait{120};

    using Write = std::function<LibraryWriteReport()>;
    using HandOver = std::function<LibraryWriteReport(const LibraryWriterLock::Holder& studio)>;

    enum class WrittenBy { thisProcess, studio };
    struct Outcome {
        LibraryWriteReport report;
        WrittenBy writtenBy = WrittenBy::thisProcess;
        LibraryWriterLock::Holder studio; // with WrittenBy::studio
    };

    static Outcome run(const QString& libraryDirectory, const Write& write, const HandOver& handOver, CliStreams streams);

    // Calls `method` of the studio's library interface on the connection the holder named; the
    // studio's answer, or CliFailure naming the studio.
    static LibraryWriteReport callStudio(const LibraryWriterLock::Holder& studio, const char* method,
                                         const QVariantList& arguments);
};
