#pragma once

#include "kit/files/ZorvFilePath.h"

#include "core/tags/AudioTagMetadata.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

// Rewrites a FLAC file's metadata area from a tag record: the blocks it does not manage stay as they are
// and in order, the comment block is rebuilt (managed fields first, every other comment kept), every
// picture is carried over (new artwork takes the place of the one the reader shows: the first front
// cover, else the last picture), padding is dropped, and the audio frames are copied byte for byte.
// Stateless; any thread.
class FlacMetadataWriter {
public:
    static inline const QString vendor = QStringLiteral("ZorvMusic 1.0");

    struct Rewrite {
        QByteArray metadata;   // "fLaC" and the new blocks
        qsizetype audioOffset; // where the audio frames start in the old file
    };

    // Rewrites the file atomically. Throws AudioTagError::fileReadFailed, invalidFLACHeader or
    // fileWriteFailed; the file is untouched after a failure.
    static void write(const AudioTagMetadata& metadata, const ZorvFilePath& path);

    // The new metadata area for a whole file held in memory. Throws AudioTagError::invalidFLACHeader when
    // the signature is missing or the block chain runs past the end without a last block, and
    // fileWriteFailed when a new block would not fit the 24-bit length field.
    static Rewrite rewrite(QByteArrayView file, const AudioTagMetadata& metadata);
};
