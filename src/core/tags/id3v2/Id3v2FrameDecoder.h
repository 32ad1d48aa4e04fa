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
    // A comment frame: encoding, language, description and text; the text.
    static std::optional<QString> decodeCommentPayload(QByteArrayView payload);
    // A picture frame: encoding, MIME type, picture type, description and the picture bytes.
    static std::optional<EmbeddedPicture> decodePicturePayload(QByteArrayView payload);
    // The genre without a leading "(n)" reference: "(17)Rock" gives "Rock", "(17)" stays "(17)".
    static QString stripGenreReference(const QString& genre);
};
