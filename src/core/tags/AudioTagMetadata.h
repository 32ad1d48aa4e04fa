#pragma once

#include "core/tags/io/ReplayGainTags.h"

#include <QByteArray>
#include <QString>

#include <optional>

// One file's tags. Every field is absent when the file did not provide it; a record with every field
// absent is the empty result. Two records are equal when all fields are equal.
struct AudioTagMetadata {
    std::optional<QString> title{};
    std::optional<QString> artist{};
    std::optional<QString> album{};
    std::optional<QString> albumArtist{};
    std::optional<QString> genre{};
    std::optional<int> year{};
    std::optional<int> trackNumber{};
    std::optional<int> discNumber{};
    std::optional<QString> comment{};
    std::optional<QByteArray> artworkData{};    // an encoded image file
    std::optional<QString> artworkMimeType{};   // "image/jpeg", "image/png"
    // A CUE sheet the file carries, read only: the text of a CUESHEET comment or APEv2 item, and the
    // body of a FLAC CUESHEET metadata block. Writers keep both as they are.
    std::optional<QString> cueSheetText{};
    std::optional<QByteArray> cueSheetBlock{};
    // Loudness tags another program wrote (read only, kept by the writers as they are).
    ReplayGainTags replayGain{};

    bool operator==(const AudioTagMetadata&) const = default;

    bool isEmpty() const { return *this == AudioTagMetadata{}; }
};
