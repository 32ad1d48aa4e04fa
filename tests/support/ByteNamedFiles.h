#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <dirent.h>
#include <ftw.h>
#include <cstdio>
#include <cstring>

// File names as old drives, archives and shares hold them: bytes in legacy encodings that are not
// UTF-8, beside valid UTF-8 names and names a shell or a line-based format would trip over.
struct ByteName {
    const char* what;
    QByteArray stem; // without the extension
};

inline const QList<ByteName>& byteNames()
{
    static const QList<ByteName> names {
        {"Latin-1", QByteArrayLiteral("caf\xe9 latin1")},
        {"Windows-1252", QByteArrayLiteral("\x93quoted\x94 \x80uro cp1252")},
        {"Shift-JIS", QByteArrayLiteral("\x83\x65\x83\x58\x83\x67 sjis")},
        {"UTF-8 accents", QByteArrayLiteral("Caf\xc3\xa9 \xc3\x9cn\xc3\xaf" "c\xc3\xb6" "d\xc3\xa9")},
        {"UTF-8 CJK", QByteArrayLiteral("\xe9\x9f\xb3\xe6\xa5\xbd \xe3\x83\x86\xe3\x82\xb9\xe3\x83\x88")},
        {"UTF-8 emoji", QByteArrayLiteral("\xf0\x9f\x8e\xb5 emoji")},
        {"newline", QByteArrayLiteral("new\nline")},
        {"leading dash", QByteArrayLiteral("-dash")},
    };
    return names;
}

// A folder name that is not UTF-8 either, so that folder parts are seen to keep their bytes too.
inline QByteArray byteNamedFolder() { return QByteArrayLiteral("m\xfasica"); }

// The names in a folder, by their bytes (QDir would decode them as text), "." and ".." left out.
inline QList<QByteArray> entryNames(const QByteArray& folder)
{
    QList<QByteArray> names;
    if (DIR* directory = ::opendir(folder.constData())) {
        while (const dirent* entry = ::readdir(directory)) {
            if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
                names.append(QByteArray(entry->d_name));
        }
        ::closedir(directory);
    }
    return names;
}

// Empties a temporary folder that holds such names, which QTemporaryDir cannot remove by their text.
inline void removeContents(const QString& root)
{
    const QByteArray path = root.toUtf8();
    ::nftw(
        path.constData(),
        [](const char* entry, const struct stat*, int, FTW* where) { return where->level > 0 ? std::remove(entry) : 0; },
        16, FTW_DEPTH | FTW_PHYS);
}
