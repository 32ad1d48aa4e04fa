#pragma once

#include "core/tags/AudioTagMetadata.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

// Replaces a file's ID3v2 tag (of any version) with a compact ID3v2.3 tag holding only the fields of the
// record, and keeps the audio after the old tag byte for byte. Stateless; any thread.
class Id3v23TagWriter {
public:
    // Rewrites the file atomically. Throws AudioTagError::fileReadFailed or fileWriteFailed; the file is
    // untouched after a failure.
    static void write(const AudioTagMetadata& metadata, const QString& path);

    // The new tag for `metadata`: header and frames, no padding. Throws AudioTagError::fileWriteFailed
    // when the frames would not fit the tag's 28-bit size field.
    static QByteArray buildTag(const AudioTagMetadata& metadata);

    // How many bytes at the start of `file` belong to its old tag (header, frames, padding, footer);
    // 0 when it does not begin with "ID3".
    static qsizetype existingTagLength(QByteArrayView file);
};
