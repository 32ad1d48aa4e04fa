#include "core/tags/naming/TrackFileRenamer.h"

#include "core/tags/AudioTagError.h"
#include "core/tags/naming/FilenameFormatter.h"
#include "kit/files/ZorvFileError.h"
#include "kit/files/ZorvFileSystem.h"

QUrl TrackFileRenamer::rename(const AudioTrack& track, FilenameTemplate filenameTemplate)
{
    // The new name is text made from the tags; the folder keeps its bytes, whatever they are.
    const ZorvFilePath path = ZorvFilePath::fromUrl(track.url);
    const QString newName = FilenameFormatter::format(track, filenameTemplate);
    const ZorvFilePath newPath = path.folder().child(newName);
    if (newPath == path)
        return track.url;
    if (ZorvFileSystem::exists(newPath))
        throw AudioTagError::destinationAlreadyExists(newName);
    // Never replaces, so a file created meanwhile under the new name is not lost either.
    if (const ZorvFileSystem::Failure failure = ZorvFileSystem::renameWithoutReplacing(path, newPath))
        throw ZorvFileError(QStringLiteral("The file “%1” couldn’t be moved to “%2”: %3.").arg(path.displayName(), newName, *failure));
    return newPath.toUrl();
}
