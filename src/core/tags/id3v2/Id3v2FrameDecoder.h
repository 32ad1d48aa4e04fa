#pragma once

#include "core/tags/io/EmbeddedPicture.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <optional>

// Payloads of the ID3v2 frames the engine reads. Every operation takes untrusted bytes, never reads
// outside them and never fails: what cannot be decoded is absent.
class Id3v2FrameDecoder {
public:
    // Text in the frame's encoding (0 ISO-8859-1, 1 UTF-16 with byte-order mark, 2 UTF-16 big-endian,
    // 3 UTF-8, anything else UTF-8 or else ISO-8859-1), without NUL characters and trimmed; absent when
    // empty or not decodable.
    static std::optional<QString> decodeString(QByteArrayView bytes, int encodingByte);
    // A text frame: encoding byte, then the text.
    static std::optional<QString> decodeTextPayload(QByteArrayView payload);
    struct Comment {
        QString description; // empty when the frame has none
        std::optional<QString> text;
    };
    // A comment frame (COMM, and COM of ID3v2.2): encoding, language, description and text. Nothing when
    // the description has no terminator.
    static std::optional<Comment> decodeCommentPayload(QByteArrayView payload);
    // A user text frame (TXXX, and TXX of ID3v2.2): encoding, description and value, as other programs
    // keep ReplayGain's figures. Nothing when the description has no terminator.
    static std::optional<Comment> decodeUserTextPayload(QByteArrayView payload);
    // Players keep their own data in comments with descriptions such as "iTunNORM" (volume), "iTunSMPB"
    // (encoder delay and padding) and "iTunPGAP"; those are not the comment a listener wrote.
    static bool isPrivateCommentDescription(const QString& description);
    // A picture frame: encoding, MIME type, picture type, description and the picture bytes.
    static std::optional<EmbeddedPicture> decodePicturePayload(QByteArrayView payload);
    // An ID3v2.2 PIC frame: encoding, three-letter image format ("JPG", "PNG"), picture type, description
    // and the picture bytes.
    static std::optional<EmbeddedPicture> decodeV22PicturePayload(QByteArrayView payload);
    // The MIME type of an ID3v2.2 image format ("PNG" → "image/png"); "image/jpeg" for "JPG" and for
    // anything that is not letters and digits.
    static QString mimeTypeOfV22Format(QByteArrayView format);
    // The genre without a leading "(n)" reference: "(17)Rock" gives "Rock", "(17)" stays "(17)".
    static QString stripGenreReference(const QString& genre);
};
