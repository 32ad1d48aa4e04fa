/*
 * Reads a whole audio file and replaces it from several parts, turning file system failures into
 * AudioTagError.
 */
#include "core/tags/io/AudioFileReplacement.h"

#include "core/tags/AudioTagError.h"
#include "kit/files/ZorvFileError.h"
#include "kit/files/ZorvFileSystem.h"

#include <QFile>

QByteArray AudioFileReplacement::readWholeFile(const ZorvFilePath& path)
{
    QFile file;
    if (const ZorvFileSystem::Failure failure = ZorvFileSystem::openForReading(path, file))
        throw AudioTagError::fileReadFailed(ZorvFileError::cannotOpen(path, *failure).description());
    QByteArray bytes = file.readAll();
    // The size comparison also catches a short read that set no error; rewriting from it would cut
    // off the audio.
    if (file.error() != QFileDevice::NoError || bytes.size() != file.size())
        throw AudioTagError::fileReadFailed(ZorvFileError::cannotRead(path, file.errorString()).description());
    return bytes;
}

void AudioFileReplacement::replace(const ZorvFilePath& path, std::initializer_list<QByteArrayView> parts)
{
    // The parts are views, so the caller must keep their bytes alive during the call.
    if (const ZorvFileSystem::Failure failure = ZorvFileSystem::replaceAtomically(path, parts))
        throw AudioTagError::fileWriteFailed(
            QStringLiteral("The file “%1” couldn’t be saved: %2.").arg(path.displayName(), *failure));
}
