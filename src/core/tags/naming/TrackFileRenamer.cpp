#include "core/tags/naming/TrackFileRenamer.h"

#include "core/tags/AudioTagError.h"
#include "core/tags/naming/FilenameFormatter.h"
#include "kit/files/ZorvFileError.h"

#include <QFile>
#include <QFileInfo>

QUrl TrackFileRenamer::rename(const AudioTrack& track, FilenameTemplate filenameTemplate)
{
    const QString path = track.url.toLocalFile();
    const QString newName = FilenameFormatter::format(track, filenameTemplate);
    const QString newPath = QFileInfo(path).path() + u'/' + newName;
    if (newPath == path)
        return track.url;
    const QFileInfo target(newPath);
    if (target.exists() || target.isSymLink())
        throw AudioTagError::destinationAlreadyExists(newName);
    // QFile::rename refuses to replace an existing file, so a file created meanwhile is not lost either.
    QFile file(path);
    if (!file.rename(newPath))
        throw ZorvFileError(QStringLiteral("The file “%1” couldn’t be moved to “%2”: %3.")
                                .arg(QFileInfo(path).fileName(), newName, file.errorString()));
    return QUrl::fromLocalFile(newPath);
}
