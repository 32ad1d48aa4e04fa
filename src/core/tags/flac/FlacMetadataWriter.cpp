#include "core/tags/flac/FlacMetadataWriter.h"

#include "core/tags/AudioTagError.h"
#include "core/tags/flac/FlacMetadataBlock.h"
#include "core/tags/flac/FlacPictureBlock.h"
#include "core/tags/flac/VorbisCommentBlock.h"
#include "core/tags/io/AudioFileReplacement.h"
#include "core/tags/io/ImageMimeType.h"
#include "core/tags/io/ByteFields.h"

#include <QList>

namespace {

struct KeptBlock {
    int type;
    QByteArrayView body;
};

QList<VorbisCommentBlock::Comment> managedComments(const AudioTagMetadata& metadata)
{
    QList<VorbisCommentBlock::Comment> comments;
    const auto addText = [&](const char* key, const std::optional<QString>& text) {
        if (text && !text->isEmpty())
            comments.append({QString::fromLatin1(key), *text});
    };
    const auto addNumber = [&](const char* key, std::optional<int> number) {
        if (number)
            comments.append({QString::fromLatin1(key), QString::number(*number)});
    };
    addText("TITLE", metadata.title);
    addText("ARTIST", metadata.artist);
    addText("ALBUM", metadata.album);
    addText("ALBUMARTIST", metadata.albumArtist);
    addText("GENRE", metadata.genre);
    addNumber("DATE", metadata.year);
    addNumber("TRACKNUMBER", metadata.trackNumber);
    addNumber("DISCNUMBER", metadata.discNumber);
    addText("COMMENT", metadata.comment);
    return comments;
}

void appendBlock(QByteArray& out, int type, QByteArrayView body, bool isLast)
{
    if (body.size() > qsizetype(FlacMetadataBlock::maximumBodyLength))
        throw AudioTagError::fileWriteFailed(
            QStringLiteral("A FLAC metadata block holds at most 16,777,215 bytes; the new %1 block needs %2.")
                .arg(type == FlacMetadataBlock::picture ? QStringLiteral("picture") : QStringLiteral("comment"))
                .arg(body.size()));
    out.append(char((isLast ? 0x80 : 0) | type));
    ByteFields::appendUInt24BE(out, static_cast<std::uint32_t>(body.size()));
    out.append(body);
}

} // namespace

FlacMetadataWriter::Rewrite FlacMetadataWriter::rewrite(QByteArrayView file, const AudioTagMetadata& metadata)
{
    if (file.size() <= 3 || !FlacMetadataBlock::hasSignature(file))
        throw AudioTagError::invalidFLACHeader();

    QList<KeptBlock> kept;
    QList<VorbisCommentBlock::Comment> unmanaged;
    std::optional<QByteArrayView> lastPicture;
    // The picture the reader shows is the last one with data; a damaged block after it must not take its
    // place, or the picture would be lost.
    std::optional<QByteArrayView> lastPictureWithData;
    qint64 position = 4;
    for (;;) {
        if (position + FlacMetadataBlock::headerSize > file.size())
            throw AudioTagError::invalidFLACHeader();
        const FlacMetadataBlock block = FlacMetadataBlock::parseHeader(file.sliced(position));
        const qint64 bodyStart = position + FlacMetadataBlock::headerSize;
        if (bodyStart + block.bodyLength > file.size())
            throw AudioTagError::invalidFLACHeader();
        const QByteArrayView body = file.sliced(bodyStart, block.bodyLength);
        switch (block.type) {
        case FlacMetadataBlock::padding:
            break;
        case FlacMetadataBlock::picture:
            lastPicture = body;
            if (FlacPictureBlock::parse(body))
                lastPictureWithData = body;
            break;
        case FlacMetadataBlock::vorbisComment:
            for (const VorbisCommentBlock::Comment& comment : VorbisCommentBlock::parse(body)) {
                if (!VorbisCommentBlock::isManagedKey(comment.key))
                    unmanaged.append(comment);
            }
            break;
        default:
            kept.append({block.type, body});
            break;
        }
        position = bodyStart + block.bodyLength;
        if (block.isLast)
            break;
    }

    const QByteArray comments = VorbisCommentBlock::build(vendor, managedComments(metadata) + unmanaged);
    QByteArray newPicture;
    if (metadata.artworkData && !metadata.artworkData->isEmpty()) {
        newPicture = FlacPictureBlock::build(
            metadata.artworkMimeType.value_or(ImageMimeType::detect(*metadata.artworkData)),
            *metadata.artworkData);
    }
    std::optional<QByteArrayView> picture = lastPictureWithData ? lastPictureWithData : lastPicture;
    if (!newPicture.isEmpty())
        picture = newPicture;

    Rewrite result{QByteArray("fLaC"), static_cast<qsizetype>(position)};
    result.metadata.reserve(4 + position + comments.size() + newPicture.size() + 16);
    for (const KeptBlock& block : kept)
        appendBlock(result.metadata, block.type, block.body, false);
    appendBlock(result.metadata, FlacMetadataBlock::vorbisComment, comments, !picture);
    if (picture)
        appendBlock(result.metadata, FlacMetadataBlock::picture, *picture, true);
    return result;
}

void FlacMetadataWriter::write(const AudioTagMetadata& metadata, const QString& path)
{
    const QByteArray file = AudioFileReplacement::readWholeFile(path);
    const Rewrite rewritten = rewrite(file, metadata);
    AudioFileReplacement::replace(path, {rewritten.metadata, QByteArrayView(file).sliced(rewritten.audioOffset)});
}
