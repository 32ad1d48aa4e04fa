/*
 * Decodes the payloads of ID3v2 text, comment, user text and picture frames, without their frame
 * headers. The first payload byte names the encoding, which decides both how text is decoded and
 * how wide the terminator after a description is. The entry points differ mainly in where the
 * description starts and share two helpers for the rest. A malformed payload gives nothing instead
 * of an exception, and the results own their bytes.
 */
#include "core/tags/id3v2/Id3v2FrameDecoder.h"

#include "core/tags/io/ByteFields.h"

#include <QStringDecoder>

#include <algorithm>

namespace {

enum TextEncoding { latin1 = 0, utf16WithBom = 1, utf16BigEndian = 2, utf8 = 3 };

// An unknown encoding byte counts as narrow, which fits decodeString, where such text is tried as
// UTF-8 and then Latin-1.
bool isWide(int encodingByte)
{
    return encodingByte == utf16WithBom || encodingByte == utf16BigEndian;
}

std::optional<QString> decodeStrictly(QByteArrayView bytes, QStringConverter::Encoding encoding)
{
    // Stateless turns a sequence cut off at the end into an error. ConvertInitialBom keeps a
    // leading byte-order mark as a character, which is why decodeUtf16WithBom cuts the mark off
    // itself.
    QStringDecoder decoder(encoding, QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom);
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

std::optional<QString> decodeUtf16WithBom(QByteArrayView bytes)
{
    // An odd length leaves half a UTF-16 unit, so the text is refused.
    if (bytes.size() % 2 != 0)
        return std::nullopt;
    if (bytes.startsWith("\xFF\xFE"))
        return decodeStrictly(bytes.sliced(2), QStringConverter::Utf16LE);
    if (bytes.startsWith("\xFE\xFF"))
        return decodeStrictly(bytes.sliced(2), QStringConverter::Utf16BE);
    // Without a byte-order mark the frame is read as big-endian, the byte order ID3 uses elsewhere.
    return decodeStrictly(bytes, QStringConverter::Utf16BE);
}

// Offset just after the terminator of a string that starts at `start`: one zero byte, or for the
// UTF-16 encodings two zero bytes at an even distance from `start`.
std::optional<qsizetype> endOfTerminatedString(QByteArrayView payload, qsizetype start, int encodingByte)
{
    if (isWide(encodingByte)) {
        // Steps by whole units. In 48 00 00 00 ("H" and its terminator, little-endian) the pair at
        // offset 2 matches and the result is 4; a search byte by byte would match at offset 1 and
        // return 3, in the middle of the terminator.
        for (qsizetype i = start; i + 1 < payload.size(); i += 2) {
            if (payload[i] == 0 && payload[i + 1] == 0)
                return i + 2;
        }
        return std::nullopt;
    }
    const qsizetype zero = start < payload.size() ? payload.indexOf('\0', start) : -1;
    if (zero < 0)
        return std::nullopt;
    return zero + 1;
}

} // namespace

// Gives nothing for undecodable text and for text that is blank once NULs and outer spaces are
// gone, so callers need not tell an empty frame from a missing one. Values "A" and "B" with a NUL
// between them come out as "AB".
std::optional<QString> Id3v2FrameDecoder::decodeString(QByteArrayView bytes, int encodingByte)
{
    std::optional<QString> text;
    switch (encodingByte) {
    case latin1:
        text = QString::fromLatin1(bytes);
        break;
    case utf16WithBom:
        text = decodeUtf16WithBom(bytes);
        break;
    case utf16BigEndian:
        text = bytes.size() % 2 == 0 ? decodeStrictly(bytes, QStringConverter::Utf16BE) : std::nullopt;
        break;
    case utf8:
        text = decodeStrictly(bytes, QStringConverter::Utf8);
        break;
    default:
        // UTF-8 must be tried first, because Latin-1 accepts any bytes and would never let the
        // second attempt run.
        text = decodeStrictly(bytes, QStringConverter::Utf8);
        if (!text)
            text = QString::fromLatin1(bytes);
        break;
    }
    if (!text)
        return std::nullopt;
    // Multi-value frames separate their values with NULs; the values run together.
    text->remove(QChar(u'\0'));
    *text = text->trimmed();
    if (text->isEmpty())
        return std::nullopt;
    return text;
}

std::optional<QString> Id3v2FrameDecoder::decodeTextPayload(QByteArrayView payload)
{
    if (payload.isEmpty())
        return std::nullopt;
    return decodeString(payload.sliced(1), static_cast<unsigned char>(payload[0]));
}

namespace {

// A terminated description from `descriptionStart` and the text after it, in the frame's encoding (its
// first byte), as comment and user text frames hold them.
std::optional<Id3v2FrameDecoder::Comment> describedText(QByteArrayView payload, qsizetype descriptionStart)
{
    if (payload.size() <= descriptionStart)
        return std::nullopt;
    const int encoding = static_cast<unsigned char>(payload[0]);
    const std::optional<qsizetype> textStart = endOfTerminatedString(payload, descriptionStart, encoding);
    if (!textStart)
        return std::nullopt;
    // `textStart` lies behind the terminator, so its width is taken off again. In a comment
    // payload of 00, "eng", "Hi", 00, "Yo" the text starts at 7 and the description is 7 - 1 - 4 =
    // 2 bytes from offset 4.
    const qsizetype terminator = isWide(encoding) ? 2 : 1;
    const QByteArrayView description = payload.sliced(descriptionStart, *textStart - terminator - descriptionStart);
    // Description and text are decoded separately, so each UTF-16 string may begin with its own
    // byte-order mark. An unreadable description becomes an empty string, while unreadable text
    // stays unset.
    return Id3v2FrameDecoder::Comment{Id3v2FrameDecoder::decodeString(description, encoding).value_or(QString()),
                                      Id3v2FrameDecoder::decodeString(payload.sliced(*textStart), encoding)};
}

} // namespace

std::optional<Id3v2FrameDecoder::Comment> Id3v2FrameDecoder::decodeCommentPayload(QByteArrayView payload)
{
    return describedText(payload, 4); // after the encoding byte and the three-letter language
}

std::optional<Id3v2FrameDecoder::Comment> Id3v2FrameDecoder::decodeUserTextPayload(QByteArrayView payload)
{
    return describedText(payload, 1); // after the encoding byte
}

bool Id3v2FrameDecoder::isPrivateCommentDescription(const QString& description)
{
    // The prefix is compared with its exact case, so "itun" does not match.
    return description.startsWith(u"iTun");
}

namespace {

// The part of a picture frame after the MIME type or image format: picture type, description, bytes.
std::optional<EmbeddedPicture> decodePictureAfterFormat(QByteArrayView payload, qsizetype typeOffset, QString mimeType)
{
    // Reads the first byte unchecked; both callers have already tested the payload's length.
    const int encoding = static_cast<unsigned char>(payload[0]);
    if (typeOffset >= payload.size())
        return std::nullopt;
    const int pictureType = static_cast<unsigned char>(payload[typeOffset]);
    const std::optional<qsizetype> dataStart = endOfTerminatedString(payload, typeOffset + 1, encoding);
    // A payload that ends with the description holds no picture, so a returned picture has at
    // least one byte.
    if (!dataStart || *dataStart >= payload.size())
        return std::nullopt;
    return EmbeddedPicture{std::move(mimeType), payload.sliced(*dataStart).toByteArray(), pictureType};
}

} // namespace

std::optional<EmbeddedPicture> Id3v2FrameDecoder::decodePicturePayload(QByteArrayView payload)
{
    // The smallest complete payload: encoding, the zero after an empty MIME type, picture type,
    // the zero after an empty description and one picture byte.
    if (payload.size() < 5)
        return std::nullopt;
    // The MIME type ends at a single zero byte whatever the encoding byte says; that byte governs
    // the description.
    const qsizetype mimeEnd = payload.indexOf('\0', 1);
    if (mimeEnd < 0)
        return std::nullopt;
    const QByteArrayView mime = payload.sliced(1, mimeEnd - 1);
    return decodePictureAfterFormat(payload, mimeEnd + 1,
                                    ByteFields::isAscii(mime) ? QString::fromLatin1(mime) : QStringLiteral("image/jpeg"));
}

std::optional<EmbeddedPicture> Id3v2FrameDecoder::decodeV22PicturePayload(QByteArrayView payload)
{
    if (payload.size() < 6)
        return std::nullopt;
    // The format is always three bytes and has no terminator, so the picture type sits at 1 + 3 =
    // 4.
    return decodePictureAfterFormat(payload, 4, mimeTypeOfV22Format(payload.sliced(1, 3)));
}

QString Id3v2FrameDecoder::mimeTypeOfV22Format(QByteArrayView format)
{
    const QString name = QString::fromLatin1(format).toLower();
    const bool isFormatName = std::all_of(name.begin(), name.end(), [](QChar c) {
        return (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9');
    });
    // "PNG" becomes "image/png", while "JPG" needs its own case because the MIME name is "jpeg".
    // The empty name is tested separately, since all_of is true for it and the result would be a
    // bare "image/".
    if (name == u"jpg" || name.isEmpty() || !isFormatName)
        return QStringLiteral("image/jpeg");
    return QStringLiteral("image/") + name;
}

// "(17)Rock" gives "Rock", but "(17)" and an unclosed "(17" come back unchanged, so a genre that
// is only a reference is not lost. Only the first pair of parentheses is removed: "(17)(18)Rock"
// gives "(18)Rock".
QString Id3v2FrameDecoder::stripGenreReference(const QString& genre)
{
    if (!genre.startsWith(u'('))
        return genre;
    const qsizetype close = genre.indexOf(u')');
    if (close < 0)
        return genre;
    const QString name = genre.mid(close + 1).trimmed();
    return name.isEmpty() ? genre : name;
}
