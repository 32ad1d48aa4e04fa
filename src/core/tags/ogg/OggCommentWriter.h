#pragma once

#include "kit/files/ZorvFilePath.h"

#include "core/tags/AudioTagMetadata.h"

#include <QByteArray>
#include <QByteArrayView>

// Rewrites the comment header of an Ogg Vorbis or Opus file from a tag record: the comment packet is
// rebuilt (managed fields first, every other comment and its vendor string kept, pictures as
// METADATA_BLOCK_PICTURE comments with new artwork in the place of the shown one), the header packets
// are paginated anew, and every later page is copied with only its sequence number and checksum
// changed: the audio packets and granule positions stay byte for byte. A file whose pages cannot all be
// followed, that holds more than one stream, or whose headers share a page with audio is refused.
// Stateless; any thread.
class OggCommentWriter {
public:
    // Rewrites the file atomically. Throws AudioTagError::fileReadFailed, unrewritableOggStream or
    // fileWriteFailed; the file is untouched after a failure.
    static void write(const AudioTagMetadata& metadata, const ZorvFilePath& path);

    // The new file for a whole file held in memory; throws AudioTagError::unrewritableOggStream.
    static QByteArray rewrite(QByteArrayView file, const AudioTagMetadata& metadata);
};
