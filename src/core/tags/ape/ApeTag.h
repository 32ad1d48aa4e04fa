#pragma once

#include "core/tags/AudioTagMetadata.h"
#include "kit/files/ZorvFilePath.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>

#include <optional>

// An APEv2 tag at the end of a file (WavPack, Monkey's Audio), before an ID3v1 tag when there is one:
// found, walked to its end and rebuilt. Every item is kept as its bytes; the record's fields are read
// from the items by name (Title, Artist, Album, Album Artist, Genre, Year, Track, Disc, Comment, and
// the front cover from "Cover Art (Front)"). Walking stops at explicit limits against hostile sizes.
class ApeTag {
public:
    static constexpr qsizetype footerSize = 32;
    static constexpr qsizetype id3v1Size = 128;
    // No tag we write or keep is larger; a file claiming more is refused.
    static constexpr qsizetype maximumTagSize = 64 * 1024 * 1024;
    static constexpr std::uint32_t maximumItemCount = 65'536;

    struct Item {
        QByteArray key;   // printable ASCII, as stored
        std::uint32_t flags = 0;
        QByteArray value; // UTF-8 text (values separated by NUL), or binary
        bool operator==(const Item&) const = default;
        bool isText() const { return (flags & 0x6) == 0; }
    };

    // Where the tag lies in a whole file: the audio ends at `start`; what follows `end` (an ID3v1 tag)
    // is kept as it is.
    struct Found {
        qsizetype start = 0;
        qsizetype end = 0;
        QList<Item> items;
    };

    // The file's APEv2 (or APEv1) tag; with none, an empty one placed where it would go. Nothing when a
    // tag is there but cannot be walked to its end: rewriting it would lose its items.
    static std::optional<Found> find(QByteArrayView file);

    // The items of a file's tag, reading only its end; nothing without a tag that can be walked.
    static std::optional<QList<Item>> readItems(const ZorvFilePath& path);

    static AudioTagMetadata metadataOf(const QList<Item>& items);
    // Header, items and footer of an APEv2 tag.
    static QByteArray build(const QList<Item>& items);
};
