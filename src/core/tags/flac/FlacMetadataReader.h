#pragma once

#include "kit/files/ZorvFilePath.h"

#include "core/tags/AudioTagMetadata.h"

#include <QByteArrayView>
#include <QString>

// Reads tags from a FLAC file's VORBIS_COMMENT and PICTURE blocks. Stateless; any thread.
class FlacMetadataReader {
public:
    // Streams the metadata blocks, reading only comment and picture bodies and skipping the rest.
    // Throws AudioTagError::invalidFLACHeader without the "fLaC" signature and ZorvFileError when the
    // file cannot be opened, read or positioned. A truncated or malformed block ends the reading and
    // keeps what was decoded before it.
    static AudioTagMetadata read(const ZorvFilePath& path);

    // The same for a whole file held in memory.
    static AudioTagMetadata parse(QByteArrayView bytes);
};
