#pragma once

#include "kit/files/ZorvFilePath.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <initializer_list>

// Whole-file reads and atomic replacements for the tag writers. Stateless; any thread.
class AudioFileReplacement {
public:
    // The whole file. Throws AudioTagError::fileReadFailed with the platform's description.
    static QByteArray readWholeFile(const ZorvFilePath& path);

    // Writes `parts` one after another into a temporary file in the same folder, gives it the permissions
    // of the file it replaces, and renames it over `path` in one step. Throws AudioTagError::fileWriteFailed;
    // the file at `path` is then exactly as it was.
    static void replace(const ZorvFilePath& path, std::initializer_list<QByteArrayView> parts);
};
