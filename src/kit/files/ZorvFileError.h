#pragma once

#include "kit/files/ZorvFilePath.h"

#include <QString>

#include <stdexcept>

// A file operation that failed, with an English description that names the file and the cause.
class ZorvFileError : public std::runtime_error {
public:
    explicit ZorvFileError(const QString& description);

    QString description() const { return QString::fromUtf8(what()); }

    // "The file “NAME” couldn’t be opened: REASON." and friends, from errno-style reasons.
    static ZorvFileError cannotOpen(const ZorvFilePath& path, const QString& reason);
    static ZorvFileError cannotRead(const ZorvFilePath& path, const QString& reason);
    static ZorvFileError cannotWrite(const ZorvFilePath& path, const QString& reason);
};
