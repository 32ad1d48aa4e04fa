#include "core/tags/id3v2/Id3v2TagReader.h"

#include "core/tags/id3v2/Id3v2FrameDecoder.h"
#include "core/tags/id3v2/Id3v2Header.h"
#include "core/tags/io/ByteFields.h"
#include "core/tags/io/TagNumberText.h"
#include "kit/files/ZorvFileError.h"

#include <QFile>

#include <algorithm>

namespace {

constexpr qsizetype frameHeaderSize = 10;

bool isReadableVersion(int majorVersion)
{
    return majorVersion == 3 || majorVersion == 4;
}

void applyFrame(QByteArrayView id, QByteArrayView payload, AudioTagMetadata& metadata)
{
    if (id == "TIT2")
        metadata.title = Id3v2FrameDecoder::decodeTextPayload(payload);
    else if (id == "TPE1")
        metadata.artist = Id3v2FrameDecoder::decodeTextPayload(payload);
    else if (id == "TALB")
        metadata.album = Id3v2FrameDecoder::decodeTextPayload(payload);
    else if (id == "TPE2")
        metadata.albumArtist = Id3v2FrameDecoder::decodeTextPayload(payload);
    else if (id == "TCON") {
        const std::optional<QString> genre = Id3v2FrameDecoder::decodeTextPayload(payload);
        metadata.genre = genre ? std::optional(Id3v2FrameDecoder::stripGenreReference(*genre)) : std::nullopt;
    } else if (id == "TYER" || id == "TDRC") {
        if (const std::optional<QString> text = Id3v2FrameDecoder::decodeTextPayload(payload)) {
            if (const std::optional<int> year = TagNumberText::year(*text))
                metadata.year = year;
        }
    } else if (id == "TRCK" || id == "TPOS") {
        if (const std::optional<QString> text = Id3v2FrameDecoder::decodeTextPayload(payload)) {
            if (const std::optional<int> number = TagNumberText::position(*text))
                (id == "TRCK" ? metadata.trackNumber : metadata.discNumber) = number;
        }
    } else if (id == "COMM") {
        metadata.comment = Id3v2FrameDecoder::decodeCommentPayload(payload);
    } else if (id == "APIC") {
        if (std::optional<EmbeddedPicture> picture = Id3v2FrameDecoder::decodePicturePayload(payload)) {
            metadata.artworkData = std::move(picture->data);
            metadata.artworkMimeType = std::move(picture->mimeType);
        }
    }
}

} // namespace

AudioTagMetadata Id3v2TagReader::read(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw ZorvFileError::cannotOpen(path, file.errorString());
    QByteArray bytes = file.read(Id3v2Header::size);
    if (file.error() != QFileDevice::NoError)
        throw ZorvFileError::cannotRead(path, file.errorString());
    const std::optional<Id3v2Header> header = Id3v2Header::parse(bytes);
    if (!header || !isReadableVersion(header->majorVersion) || header->tagSize == 0)
        return {};
    bytes += file.read(std::min<qsizetype>(header->tagSize, maximumTagBytes));
    if (file.error() != QFileDevice::NoError)
        throw ZorvFileError::cannotRead(path, file.errorString());
    return parse(bytes);
}

AudioTagMetadata Id3v2TagReader::parse(QByteArrayView bytes)
{
    AudioTagMetadata metadata;
    const std::optional<Id3v2Header> header = Id3v2Header::parse(bytes);
    if (!header || !isReadableVersion(header->majorVersion))
        return metadata;
    const bool version4 = header->majorVersion == 4;
    const qint64 end = std::min<qint64>(qint64(header->tagSize) + Id3v2Header::size, bytes.size());

    qint64 position = Id3v2Header::size;
    if ((header->flags & Id3v2Header::extendedHeaderFlag) && end >= 14) {
        // Version 4 counts the size field in the extended header's size; version 3 does not.
        position = version4 ? 10 + qint64(Id3v2Header::decodeSynchsafe32(bytes, 10))
                            : 14 + qint64(ByteFields::readUInt32BE(bytes, 10));
    }
    while (position + frameHeaderSize <= end) {
        if (bytes[position] == 0)
            break; // padding
        const QByteArrayView id = bytes.sliced(position, 4);
        if (!ByteFields::isAscii(id))
            break;
        const qint64 size = version4 ? Id3v2Header::decodeSynchsafe32(bytes, position + 4)
                                     : ByteFields::readUInt32BE(bytes, position + 4);
        if (size == 0 || position + frameHeaderSize + size > end)
            break;
        applyFrame(id, bytes.sliced(position + frameHeaderSize, size), metadata);
        position += frameHeaderSize + size;
    }
    return metadata;
}
