#pragma once

#include "kit/files/ZorvFilePath.h"

#include "core/tags/AudioTagMetadata.h"

#include <QByteArray>
#include <QByteArrayView>

#include <optional>

// The ID3v2 tag of a DSF file: after the audio, found through the "DSD " chunk's metadata pointer,
// with the chunk's total file size kept true. Read and written as an MP3 file's tag is (Id3v2TagReader,
// Id3v2TagWriter), so every frame the record does not change stays byte for byte; the chunks before it
// are copied unchanged. Stateless; any thread.
class DsfTag {
public:
    // Where the parts lie in a whole file: the audio ends at `tagStart`; the tag runs to the end.
    struct Layout {
        qsizetype tagStart = 0;
        bool hasTag = false;
    };

    // Nothing when the chunks do not add up (sizes past the end, a pointer into the audio, bytes after
    // the audio that no pointer names): rewriting such a file could damage it.
    static std::optional<Layout> layoutOf(QByteArrayView file);

    // The record of a file's tag, reading its header and tag only; nothing without a DSF layout.
    static std::optional<AudioTagMetadata> read(const ZorvFilePath& path);

    // Rewrites the file atomically. Throws AudioTagError::notTheNamedFormat for a file whose chunks do
    // not add up, unreadableID3v2Tag, fileReadFailed or fileWriteFailed; the file is untouched then.
    static void write(const AudioTagMetadata& metadata, const ZorvFilePath& path);
    static QByteArray rewrite(QByteArrayView file, const AudioTagMetadata& metadata);
};
