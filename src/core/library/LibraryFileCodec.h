#pragma once

#include "core/model/MusicLibrarySnapshot.h"

#include <QByteArray>

#include <stdexcept>

class ZorvJsonWriter;

// The library file's JSON form: compact, dates as whole-second UTC text, UUIDs in upper case, file URLs
// percent-encoded, optional members left out when absent. Reading is strict: one member of a wrong type,
// one missing required key or one unknown codec makes the whole document unreadable. Unknown keys are
// ignored. Stateless; callable from any thread.
class LibraryFileCodec {
public:
    class DecodeError : public std::runtime_error {
    public:
        explicit DecodeError(const QString& description) : std::runtime_error(description.toStdString()) {}
        QString description() const { return QString::fromUtf8(what()); }
    };

    static QByteArray encode(const MusicLibrarySnapshot& snapshot);
    // One track object, as the library file holds it (also the scanner's output form).
    static void writeTrack(ZorvJsonWriter& writer, const AudioTrack& track);
    static QByteArray encodeTrack(const AudioTrack& track);

    // Throws DecodeError naming the first problem found.
    static MusicLibrarySnapshot decode(QByteArrayView json);
    // Reads the file straight into the parser's padded buffer; also throws DecodeError when the file
    // cannot be read.
    static MusicLibrarySnapshot decodeFile(const QString& path);
};
