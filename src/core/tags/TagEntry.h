#pragma once

#include <QString>

// One item of a file's tags as a user sees it in a listing: an ID3v2 frame, a Vorbis comment or a FLAC
// metadata block.
struct TagEntry {
    QString identifier;  // "TIT2", "TXXX", "APIC"; a Vorbis comment's key; a FLAC block's type ("SEEKTABLE")
    QString description; // what tells entries of one identifier apart (TXXX and COMM descriptions, picture type)
    QString value;       // the text, shortened; for binary content its size ("1,234 bytes")

    bool operator==(const TagEntry&) const = default;
};
