#include "core/tags/io/AudioFileReplacement.h"

#include "core/tags/AudioTagError.h"
#include "kit/files/ZorvFileError.h"
#include "kit/files/ZorvSaveFile.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

QByteArray AudioFileReplacement::readWholeFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw AudioTagError::fileReadFailed(ZorvFileError::cannotOpen(path, file.errorString()).description());
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError || bytes.size() != file.size())
        throw AudioTagError::fileReadFailed(ZorvFileError::cannotRead(path, file.errorString()).description());
    return bytes;
}

void AudioFileReplacement::replace(const QString& path, std::initializer_list<QByteArrayView> parts)
{
    const auto failure = [&](const QString& reason) {
        return AudioTagError::fileWriteFailed(
            QStringLiteral("The file “%1” couldn’t be saved: %2.").arg(QFileInfo(path).fileName(), reason));
    };
    QSaveFile file(path);
    if (!zorvOpenForReplacement(file))
        throw failure(file.errorString());
    const QFileDevice::Permissions permissions = QFile::permissions(path);
    if (permissions != QFileDevice::Permissions() && !file.setPermissions(permissions))
        throw failure(file.errorString());
    for (const QByteArrayView part : parts) {
        if (file.write(part.data(), part.size()) != part.size())
            throw failure(file.errorString());
    }
    if (!file.commit())
        throw failure(file.errorString());
}
