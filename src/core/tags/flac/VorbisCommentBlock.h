#pragma once

#include "core/tags/AudioTagMetadata.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>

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
    // Takes the managed keys (compared in upper case) into the record; a later comment overrides an earlier one.
    static void apply(const QList<Comment>& comments, AudioTagMetadata& metadata);
    static QByteArray build(const QString& vendor, const QList<Comment>& comments);
    // The comments the writers make from the record's fields, in the order they are written.
    static QList<Comment> fromMetadata(const AudioTagMetadata& metadata);

    // Whether the writer rebuilds this key from the record instead of keeping it: every key the reader
    // takes into the record ("TITLE", "ALBUM ARTIST", "DATE", "DESCRIPTION", …, in any case). A kept
    // "DESCRIPTION" would be read back as the comment and undo the comment the record carries.
    static bool isManagedKey(const QString& key);
};
