#pragma once

#include "kit/files/ZorvFilePath.h"

#include <QDateTime>
#include <QString>

#include <optional>

// Moves files to the desktop's Trash (the freedesktop.org Trash layout), by their exact bytes:
// QFile::moveToTrash takes text and cannot move a file whose name is not valid UTF-8.
//
// A file on the same file system as the home Trash ($XDG_DATA_HOME/Trash) goes there; a file on another
// one goes to the Trash at the top of its own mount ($topdir/.Trash/$uid when an administrator made a
// shared one, else $topdir/.Trash-$uid), since a Trash never copies across file systems. The info file
// is created first with O_EXCL, which reserves the name, and the file is then renamed into files/ in one
// step; when that fails, the info file is removed again and the file stays where it was.
// Stateless; any thread.
class ZorvTrash {
public:
    // Where the file went in the Trash; the failure's description otherwise.
    struct Outcome {
        std::optional<ZorvFilePath> trashedAs;
        QString failure;
    };

    static Outcome moveToTrash(const ZorvFilePath& path, const QDateTime& now = QDateTime::currentDateTime());

    // $XDG_DATA_HOME/Trash, or ~/.local/share/Trash.
    static ZorvFilePath homeTrash();
};
