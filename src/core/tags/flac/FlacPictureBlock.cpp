/*
 * Decodes a PICTURE body into an EmbeddedPicture and builds one from a MIME type and image bytes;
 * both directions share a layout of eight 32-bit fields around the variable-length parts.
 */
#include "core/tags/flac/FlacPictureBlock.h"

#include "core/tags/io/ByteFields.h"

namespace {

constexpr std::uint32_t frontCover = 3;

} // namespace

std::optional<EmbeddedPicture> FlacPictureBlock::parse(QByteArrayView body)
{
    if (body.size() <= 31)
        return std::nullopt;
    // Lengths are held in 64 bits, so sums with a 32-bit length near its maximum cannot wrap and
    // slip past the bound checks.
    const qint64 mimeLength = ByteFields::readUInt32BE(body, 4);
    if (8 + mimeLength + 4 > body.size())
        return std::nullopt;
    const QByteArrayView mime = body.sliced(8, mimeLength);
    const qint64 descriptionLength = ByteFields::readUInt32BE(body, 8 + mimeLength);
    if (mimeLength + descriptionLength + 32 > body.size())
        return std::nullopt;
    // The 28 covers the seven fields before this one: with "image/png" (9 bytes) and no
    // description, the data length is at 37 and the image at 41.
    const qint64 dataLength = ByteFields::readUInt32BE(body, mimeLength + descriptionLength + 28);
    const qint64 dataStart = mimeLength + descriptionLength + 32;
    if (dataLength == 0 || dataStart + dataLength > body.size())
        return std::nullopt;
    return EmbeddedPicture{ByteFields::isAscii(mime) ? QString::fromLatin1(mime) : QStringLiteral("image/jpeg"),
                           body.sliced(dataStart, dataLength).toByteArray(),
                           static_cast<int>(ByteFields::readUInt32BE(body, 0))};
}

QByteArray FlacPictureBlock::build(const QString& mimeType, const QByteArray& imageData)
{
    const QByteArray mime = mimeType.toLatin1();
    QByteArray body;
    body.reserve(32 + mime.size() + imageData.size());
    ByteFields::appendUInt32BE(body, frontCover);
    ByteFields::appendUInt32BE(body, static_cast<std::uint32_t>(mime.size()));
    body.append(mime);
    for (int field = 0; field < 5; ++field) // description length, width, height, colour depth, indexed colours
        ByteFields::appendUInt32BE(body, 0);
    ByteFields::appendUInt32BE(body, static_cast<std::uint32_t>(imageData.size()));
    body.append(imageData);
    return body;
}
