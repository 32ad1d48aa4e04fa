#pragma once

#include "kit/files/ZorvFilePath.h"

#include "core/tags/TagEntry.h"

#include <QByteArrayView>
#include <QList>
#include <QString>

// Lists everything a file's tags hold, so that a user can see what a write keeps: every frame of an
// MP3's ID3v2 tag, every Vorbis comment and metadata block of a FLAC file. Stateless; any thread.
class TagEntryReader {
public:
    // Values are cut to this many characters.
    static constexpr qsizetype maximumValueLength = 80;
    // A FLAC file's metadata is read up to this many bytes.
    static constexpr qint64 maximumFlacMetadataBytes = 64 * 1024 * 1024;

    // By extension ("mp3", "flac", in any case); other formats and files without tags give nothing.
    // Throws ZorvFileError when the file cannot be read.
    static QList<TagEntry> read(const ZorvFilePath& path);

    static QList<TagEntry> id3v2Entries(QByteArrayView tag);
    static QList<TagEntry> flacEntries(QByteArrayView file);
};
