#include "kit/files/ZorvFileError.h"

#include <QFileInfo>

ZorvFileError::ZorvFileError(const QString& description)
    : std::runtime_error(description.toStdString())
{
}

ZorvFileError ZorvFileError::cannotOpen(const QString& path, const QString& reason)
{
    return ZorvFileError(QStringLiteral("The file “%1” couldn’t be opened: %2.")
                             .arg(QFileInfo(path).fileName(), reason));
}

ZorvFileError ZorvFileError::cannotRead(const QString& path, const QString& reason)
{
    return ZorvFileError(QStringLiteral("The file “%1” couldn’t be read: %2.")
                             .arg(QFileInfo(path).fileName(), reason));
}

ZorvFileError ZorvFileError::cannotWrite(const QString& path, const QString& reason)
{
    return ZorvFileError(QStringLiteral("The file “%1” couldn’t be saved: %2.")
                             .arg(QFileInfo(path).fileName(), reason));
}
