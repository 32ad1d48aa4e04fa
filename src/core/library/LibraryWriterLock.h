#pragma once

#include "kit/files/ZorvFileDescriptor.h"

#include <QByteArray>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

// The one-writer-at-a-time lock of a library folder: an advisory lock (flock) on "library.lock" in it,
// held by the studio for as long as it runs and by a command-line writer while it reads, merges and
// writes. The kernel releases it when its holder ends, crashed or not. The file names its holder, so
// that a process that finds the lock taken can say who has it and reach a studio over its session bus.
// Not thread-safe; one object per holder.
class LibraryWriterLock {
public:
    static constexpr auto fileName = "library.lock";

    struct Holder {
        static constexpr auto studioProgram = "zorvmusic";
        static constexpr auto cliProgram = "zorvmusic-cli";

        QString program;
        qint64 processId = 0;
        QString busName; // the studio's unique name on its session bus, when it has one

        static Holder thisProcess(const QString& program, const QString& busName = {});
        bool isStudio() const { return program == QLatin1String(studioProgram); }
        // "ZorvMusic (process 1234)", "zorvmusic-cli (process 99)".
        QString description() const;
        QByteArray encode() const;
        static std::optional<Holder> decode(const QByteArray& bytes);
        bool operator==(const Holder&) const = default;
    };

    struct Attempt {
        std::unique_ptr<LibraryWriterLock> lock; // set when taken
        std::optional<Holder> heldBy;            // when another holds it and has named itself
        QString failure;                         // when the lock file cannot be made or opened
    };

    // Takes the lock of `directory` (made when missing) without waiting.
    static Attempt tryAcquire(const QString& directory, const Holder& self);
    // Tries again every tenth of a second while another holds the lock, until it is taken, the attempt
    // fails, `stopsWaiting` says this holder is not worth waiting for, or `longest` has passed; the last
    // attempt. `onWait` hears of each attempt that is waited out. Blocks the calling thread.
    static Attempt acquireWaiting(const QString& directory, const Holder& self, std::chrono::milliseconds longest,
                                  const std::function<bool(const Attempt&)>& stopsWaiting,
                                  const std::function<void(const Attempt&)>& onWait = {});
    static QString lockFilePath(const QString& directory);

    ~LibraryWriterLock() = default; // closing the file releases the lock
    LibraryWriterLock(const LibraryWriterLock&) = delete;
    LibraryWriterLock& operator=(const LibraryWriterLock&) = delete;

    const Holder& holder() const { return m_holder; }
    // Names the holder anew in the file (say once the studio's bus name is known).
    void rename(const Holder& holder);

private:
    LibraryWriterLock(ZorvFileDescriptor file, Holder holder);

    ZorvFileDescriptor m_file;
    Holder m_holder;
};
