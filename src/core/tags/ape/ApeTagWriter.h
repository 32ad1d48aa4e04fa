#pragma once

#include "kit/files/ZorvFilePath.h"

#include "core/tags/AudioTagMetadata.h"

#include <QByteArray>
#include <QByteArrayView>

// Rewrites the APEv2 tag of a WavPack or Monkey's Audio file from a tag record. A field the record does
// not change keeps its item byte for byte (several values, its case, its flags); a changed one is
// written anew in front; every other item stays in order, and new artwork replaces "Cover Art (Front)".
// The bytes before the tag (the audio) and an ID3v1 tag after it are copied unchanged. A tag that
// cannot be walked to its end is refused. Stateless; any thread.
class ApeTagWriter {
public:
    // Rewrites the file atomically. Throws AudioTagError::fileReadFailed, unreadableApeTag or
    // fileWriteFailed; the file is untouched after a failure.
    static void write(const AudioTagMetadata& metadata, const ZorvFilePath& path);

    // The new file for a whole file held in memory; throws AudioTagError::unreadableApeTag, and
    // notTheNamedFormat for a file that begins neither as WavPack ("wvpk") nor as Monkey's Audio ("MAC ").
    static QByteArray rewrite(QByteArrayView file, const AudioTagMetadata& metadata);
};
