#pragma once

#include <QString>

// The last component of a path and its extension, where a leading dot (".hidden") starts no extension.
class FileNameParts {
public:
    static QString lastComponent(const QString& path);
    // The last component without its last extension: "/a/b.c.mp3" gives "b.c".
    static QString baseName(const QString& path);
    // "FLAC" for "/Music/x.FLAC"; empty when there is none.
    static QString extension(const QString& path);
};
