#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// File operations on the suite's shared folder, where other processes of the user leave files.
// Synchronous; safe from any thread.
class ZorvSuiteFiles {
public:
    // Commands larger than this are not commands of ours.
    static constexpr qint64 maximumCommandBytes = 64 * 1024;

    // "<XDG data home>/Zorvantis/SuiteTelemetry" (~/.local/share/… when the data home is unknown).
    static QString defaultBaseDirectory();

    // Replaces `path` atomically with `bytes` (a temporary file renamed over it). A symbolic link at
    // `path` is replaced itself, never written through. False when anything failed.
    static bool writeAtomically(const QString& path, const QByteArray& bytes);

    // The bytes of `path` when it is a regular file owned by this process's user and at most
    // maximumCommandBytes long. Never follows a symbolic link and never waits on a FIFO; the checks are
    // made on the opened file, so a file swapped in between cannot slip past them.
    static std::optional<QByteArray> readOwnedCommandFile(const QString& path);

    // Takes `path` out of the way of every other reader and writer by renaming it to a unique hidden
    // name in its folder, and returns that name; none when there is nothing to take (or it is a folder).
    // A sender that replaces the file afterwards creates a new one, which the next claim finds.
    static std::optional<QString> claim(const QString& path);

    // Removes the directory entry; a symbolic link is removed, not its target. Errors are ignored.
    static void remove(const QString& path);
};
