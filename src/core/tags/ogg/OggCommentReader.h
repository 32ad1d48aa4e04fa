#pragma once

#include "kit/files/ZorvFilePath.h"

#include "core/tags/AudioTagMetadata.h"
#include "core/tags/io/EmbeddedPicture.h"

#include <QByteArrayView>

#include <optional>

// Reads the tags of an Ogg Vorbis or Opus file from its comment header, by the rules of FLAC's Vorbis
// comments (a later comment of a field overrides an earlier one), and the artwork from its
// METADATA_BLOCK_PICTURE comments (the first front cover, else the last picture). Reads only the
// header pages. Stateless; any thread.
class OggCommentReader {
public:
    // Nothing when the file is no Vorbis or Opus stream whose headers can be read (another Ogg
    // mapping, a damaged start): the caller reads it another way.
    static std::optional<AudioTagMetadata> read(const ZorvFilePath& path);
    // The comment header's "vendor, count, comments" part, under the same conditions.
    static std::optional<QByteArray> readCommentBody(const ZorvFilePath& path);

    // The record the comments of a comment header's body give, artwork included.
    static AudioTagMetadata fromCommentBody(QByteArrayView body);

    // The comment key that carries a picture: a FLAC PICTURE block in base64.
    static constexpr auto pictureKey = "METADATA_BLOCK_PICTURE";
    // The picture of a comment (`key`, `value` as stored); nothing for another key or a damaged block.
    static std::optional<EmbeddedPicture> pictureOf(QByteArrayView key, QByteArrayView value);
};
