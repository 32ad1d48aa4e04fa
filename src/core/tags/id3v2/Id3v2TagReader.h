#pragma once

#include "kit/files/ZorvFilePath.h"

#include "core/tags/AudioTagMetadata.h"

#include <QByteArrayView>
#include <QString>

// Reads ID3v2.2, 2.3 and 2.4 tags (other versions read as the empty record). Stateless; any thread.
class Id3v2TagReader {
public:
    // A tag is read up to this many bytes after its header, whatever its size field says.
    static constexpr qsizetype maximumTagBytes = 32 * 1024 * 1024;

    // Reads the tag at the start of the file, never the audio. Throws ZorvFileError when the file cannot
    // be opened or read; a file without a readable tag gives the empty record.
    static AudioTagMetadata read(const ZorvFilePath& path);

    // A buffer that starts with the tag. Never fails: empty and undecodable frames are skipped, and
    // parsing stops at padding, at the end of the tag or at bytes that are not a frame, keeping what was
    // decoded before.
    static AudioTagMetadata parse(QByteArrayView bytes);
};
