#pragma once

#include <QSaveFile>

// Opens a file for atomic replacement. Without Qt's write buffer: a buffered flush that writes short (a
// full disk, a file-size limit) goes unreported, and commit() would then put a truncated file in place of
// the original. Unbuffered writes report the shortfall and commit() refuses.
inline bool zorvOpenForReplacement(QSaveFile& file)
{
    return file.open(QIODevice::WriteOnly | QIODevice::Unbuffered);
}
