#pragma once

#include "core/tags/AudioTagMetadata.h"
#include "core/tags/io/ImageMimeType.h"

// The record field a tag item or comment feeds: for the writers that keep, byte for byte, every item of
// a field the record leaves as the file had it.
enum class TagField { none, title, artist, album, albumArtist, genre, year, trackNumber, discNumber, comment, picture };

// Whether the record changes `field` from `before` (the file as read) to `after`. Pictures are each
// writer's own affair (they are only ever added or replaced): false.
inline bool tagFieldChanged(TagField field, const AudioTagMetadata& before, const AudioTagMetadata& after)
{
    switch (field) {
    case TagField::title: return before.title != after.title;
    case TagField::artist: return before.artist != after.artist;
    case TagField::album: return before.album != after.album;
    case TagField::albumArtist: return before.albumArtist != after.albumArtist;
    case TagField::genre: return before.genre != after.genre;
    case TagField::year: return before.year != after.year;
    case TagField::trackNumber: return before.trackNumber != after.trackNumber;
    case TagField::discNumber: return before.discNumber != after.discNumber;
    case TagField::comment: return before.comment != after.comment;
    case TagField::none:
    case TagField::picture: return false;
    }
    return false;
}

// The MIME type the record gives its artwork, or else the one its bytes show.
inline QString artworkMimeTypeOf(const AudioTagMetadata& metadata)
{
    return metadata.artworkMimeType.value_or(ImageMimeType::detect(metadata.artworkData.value_or(QByteArray())));
}

// Artwork in `after` that the file (read as `before`) does not show already; artwork is only ever added
// or replaced.
inline bool artworkChanged(const AudioTagMetadata& before, const AudioTagMetadata& after)
{
    return after.artworkData && !after.artworkData->isEmpty()
           && (after.artworkData != before.artworkData || artworkMimeTypeOf(after) != before.artworkMimeType);
}
