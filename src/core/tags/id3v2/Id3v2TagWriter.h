#pragma once

#include "kit/files/ZorvFilePath.h"

#include "core/tags/AudioTagMetadata.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>

// Writes a tag record into an MP3 file's ID3v2 tag and keeps everything the record does not replace.
// Only the frames of fields whose value changed are rebuilt (put first, in the order TIT2, TPE1, TALB,
// TPE2, TCON, TYER or TDRC, TRCK, TPOS, COMM, APIC); every other frame of the old tag follows in its
// order, its content byte for byte. A changed comment replaces the comment frame the reader took (all
// frames that could hold the comment when it is removed); new artwork replaces the picture the reader
// took, in its place; other comments and pictures stay.
//
// An ID3v2.4 tag stays ID3v2.4; every other file gets an ID3v2.3 tag (ID3v2.2 frames take their ID3v2.3
// identifiers; those without one are dropped and reported). The audio after the old tag (an ID3v1 or APE
// tag at the end included) is copied byte for byte. A tag that cannot be walked to its end is never
// rewritten from what could be read. Stateless; any thread.
class Id3v2TagWriter {
public:
    struct Rewrite {
        QByteArray tag;                   // header and frames, no padding
        qsizetype audioOffset = 0;        // where the audio starts in the old file
        QList<QByteArray> droppedFrames;  // ID3v2.2 frames that have no ID3v2.3 counterpart
    };

    // Rewrites the file atomically. Throws AudioTagError::fileReadFailed, unreadableID3v2Tag or
    // fileWriteFailed; the file is untouched after a failure.
    static void write(const AudioTagMetadata& metadata, const ZorvFilePath& path);

    // The new tag for a whole file held in memory. Throws AudioTagError::unreadableID3v2Tag when the old
    // tag cannot be walked to its end (or claims more bytes than the file has), and fileWriteFailed when
    // the frames would not fit the tag's 28-bit size field.
    static Rewrite rewrite(QByteArrayView file, const AudioTagMetadata& metadata);

    // The ID3v2.3 tag of `metadata` alone, as written to a file without a tag.
    static QByteArray buildTag(const AudioTagMetadata& metadata) { return rewrite({}, metadata).tag; }

    // How many bytes at the start of `file` belong to its old tag (header, frames, padding, footer);
    // 0 when it does not begin with "ID3".
    static qsizetype existingTagLength(QByteArrayView file);
};
