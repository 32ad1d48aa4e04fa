#pragma once

#include "kit/files/ZorvFilePath.h"

#include <QByteArrayView>
#include <QFile>
#include <QString>

#include <initializer_list>
#include <optional>

// The system calls the program makes on files it did not name itself, by their exact bytes (Qt's file
// classes take text and would lose a name that is not valid UTF-8). Failures come back as the system's
// description of the cause ("No such file or directory"). Stateless; any thread.
class ZorvFileSystem {
public:
    using Failure = std::optional<QString>;

    // Opens `file` on the path for reading; `file` then owns the descriptor. A folder is refused.
    static Failure openForReading(const ZorvFilePath& path, QFile& file);

    static bool exists(const ZorvFilePath& path); // a broken link exists too
    static bool isFile(const ZorvFilePath& path); // after following links
    static bool isFolder(const ZorvFilePath& path);

    // Renames within one file system and never replaces: fails when `to` exists, even if it appeared just
    // now.
    static Failure renameWithoutReplacing(const ZorvFilePath& from, const ZorvFilePath& to);

    // Writes `parts` one after another into a hidden temporary file beside the file (beside a link's
    // target, which is what gets replaced), gives it the replaced file's permissions, flushes it to disk
    // and renames it over the file in one step. On failure the file is as it was and the temporary file
    // is gone.
    static Failure replaceAtomically(const ZorvFilePath& path, std::initializer_list<QByteArrayView> parts);

    // The system's description of an errno value.
    static QString describe(int error);
};
