#pragma once

#include "core/tags/AudioTagMetadata.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>

#include <cstdint>
#include <optional>

// The body of a FLAC VORBIS_COMMENT block: a vendor string and "KEY=value" comments.
class VorbisCommentBlock {
public:
    struct Comment {
        QString key;
        QString value;
        bool operator==(const Comment&) const = default;
    };

    // The comments in file order. Never fails: a malformed body gives the comments decoded before the fault;
    // entries that are not UTF-8 or have no "=" are skipped.
    static QList<Comment> parse(QByteArrayView body);
    // Calls visit(key, value) with each "KEY=value" entry's bytes, in file order, up to a malformed one;
    // entries without "=" are skipped. Nothing is decoded or copied (a picture comment can be megabytes).
    template <typename Visit>
    static void forEachEntry(QByteArrayView body, Visit&& visit);
    // An entry's key and value as text; nothing when either is not UTF-8.
    static std::optional<Comment> decoded(QByteArrayView key, QByteArrayView value);
    // Takes the managed keys (compared in upper case) into the record; a later comment overrides an earlier one.
    static void apply(const QList<Comment>& comments, AudioTagMetadata& metadata);
    static QByteArray build(const QString& vendor, const QList<Comment>& comments);
    // The comments the writers make from the record's fields, in the order they are written.
    static QList<Comment> fromMetadata(const AudioTagMetadata& metadata);

    // Whether the writer rebuilds this key from the record instead of keeping it: every key the reader
    // takes into the record ("TITLE", "ALBUM ARTIST", "DATE", "DESCRIPTION", …, in any case). A kept
    // "DESCRIPTION" would be read back as the comment and undo the comment the record carries.
    static bool isManagedKey(const QString& key);

private:
    static std::uint32_t readLength(QByteArrayView body, qint64 offset);
};

template <typename Visit>
void VorbisCommentBlock::forEachEntry(QByteArrayView body, Visit&& visit)
{
    if (body.size() <= 7)
        return;
    const qint64 vendorLength = readLength(body, 0);
    if (body.size() < vendorLength + 8)
        return;
    const std::uint32_t count = readLength(body, vendorLength + 4);
    qint64 position = vendorLength + 8;
    for (std::uint32_t index = 0; index < count; ++index) {
        if (body.size() - position < 4)
            return;
        const qint64 length = readLength(body, position);
        if (position + 4 + length > body.size())
            return;
        const QByteArrayView entry = body.sliced(position + 4, length);
        position += 4 + length;
        const qsizetype equals = entry.indexOf('=');
        if (equals >= 0)
            visit(entry.first(equals), entry.sliced(equals + 1));
    }
}
