/*
 * Builds, but does not throw, the errors for failed file operations, storing each sentence as
 * UTF-8 in std::runtime_error for description() to decode.
 */
#include "kit/files/ZorvFileError.h"


ZorvFileError::ZorvFileError(const QString& description)
    : std::runtime_error(description.toStdString())
{
}

ZorvFileError ZorvFileError::cannotOpen(const ZorvFilePath& path, const QString& reason)
{
    // Both texts are filled in by one arg() call, so a file named "a%2.wav" keeps its "%2" instead
    // of receiving the reason there.
    return ZorvFileError(QStringLiteral("The file “%1” couldn’t be opened: %2.")
                             .arg(path.displayName(), reason));
}

ZorvFileError ZorvFileError::cannotRead(const ZorvFilePath& path, const QString& reason)
{
    return ZorvFileError(QStringLiteral("The file “%1” couldn’t be read: %2.")
                             .arg(path.displayName(), reason));
}

ZorvFileError ZorvFileError::cannotWrite(const ZorvFilePath& path, const QString& reason)
{
    return ZorvFileError(QStringLiteral("The file “%1” couldn’t be saved: %2.")
                             .arg(path.displayName(), reason));
}
