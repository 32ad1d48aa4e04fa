#pragma once

#include "kit/files/ZorvFileDescriptor.h"
#include "kit/files/ZorvFilePath.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <cstdint>
#include <optional>

// Size and modification time of files, from one stat() call each. A run of files in one folder is read
// through that folder, opened once, so the kernel resolves one path component per file instead of the
// whole path. Keeps that folder open between calls: one reader per thread.
class FileAttributeReader {
public:
    struct Attributes {
        std::int64_t size = 0;
        std::optional<QDateTime> modified; // UTC
    };

    // The file whose name starts at `nameStart` in `nativePath` (ended by a NUL). Nothing when no file
    // is there.
    std::optional<Attributes> read(const char* nativePath, qsizetype nameStart);
    // One file by its whole path. Nothing when no file is there.
    static std::optional<Attributes> read(const ZorvFilePath& path);
    // An open file's; nothing when the descriptor cannot be examined.
    static std::optional<Attributes> readOpen(int fileDescriptor);

private:
    QByteArray m_folderPath; // with its closing '/'
    ZorvFileDescriptor m_folder;
};
