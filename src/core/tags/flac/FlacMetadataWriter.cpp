/*
 * Builds a new FLAC metadata area and puts it in front of the old audio frames. rewrite first
 * walks the old block chain and sorts the blocks into kept ones, pictures and unmanaged comments,
 * then writes them out again around a new comment block. write replaces the file only after
 * rewrite has returned, so a broken chain or an oversized block throws while the file is still
 * untouched.
 */
#include "core/tags/flac/FlacMetadataWriter.h"

#include "core/tags/AudioTagError.h"
#include "core/tags/flac/FlacMetadataBlock.h"
#include "core/tags/flac/FlacPictureBlock.h"
#include "core/tags/flac/VorbisCommentBlock.h"
#include "core/tags/io/AudioFileReplacement.h"
#include "core/tags/io/ImageMimeType.h"
#include "core/tags/io/ShownPictureChoice.h"
#include "core/tags/io/ByteFields.h"

#include <QList>

namespace {

struct KeptBlock {
    int type;
    // A view into the old file's bytes, which must stay alive until the new area is built.
    QByteArrayView body;
};

void appendBlock(QByteArray& out, int type, QByteArrayView body, bool isLast)
{
    // Only a newly built comment or picture block can be too large, since a body taken from the
    // old file already fitted a 24-bit length.
    if (body.size() > qsizetype(FlacMetadataBlock::maximumBodyLength))
        throw AudioTagError::fileWriteFailed(
            QStringLiteral("A FLAC metadata block holds at most 16,777,215 bytes; the new %1 block needs %2.")
                .arg(type == FlacMetadataBlock::picture ? QStringLiteral("picture") : QStringLiteral("comment"))
                .arg(body.size()));
    // The top bit marks the last block and the rest is the type: a picture block is 0x06, or 0x86
    // at the end of the chain.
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
    // Every picture stays in its order; new artwork takes the place of the one the reader shows.
    QList<QByteArrayView> pictures;
    std::optional<qsizetype> shownPicture;
    std::optional<EmbeddedPicture> shown;
    ShownPictureChoice pictureChoice;
    qint64 position = 4;
    for (;;) {
        // Unlike the reader, which keeps what it has, a broken chain is refused here: without its
        // last block the start of the audio is unknown.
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
            if (std::optional<EmbeddedPicture> picture = FlacPictureBlock::parse(body); picture && pictureChoice.offer(*picture)) {
                // Taken before the append below, so the size is the index this body is about to
                // get.
                shownPicture = pictures.size();
                shown = std::move(picture);
            }
            // A picture that cannot be parsed is still carried over; it just cannot become the
            // shown one.
            pictures.append(body);
            break;
        case FlacMetadataBlock::vorbisComment:
            // The comments of several blocks are gathered in one list and end up in a single
            // block.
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

    const QByteArray comments = VorbisCommentBlock::build(vendor, VorbisCommentBlock::fromMetadata(metadata) + unmanaged);
    QByteArray newPicture;
    // A record without artwork removes nothing: the old pictures all stay.
    if (metadata.artworkData && !metadata.artworkData->isEmpty()) {
        const QString mimeType = metadata.artworkMimeType.value_or(ImageMimeType::detect(*metadata.artworkData));
        // Artwork equal to the shown picture builds no new block, so the old one keeps its
        // description and dimensions, which a rebuilt block would lack.
        if (!shown || shown->data != *metadata.artworkData || shown->mimeType != mimeType)
            newPicture = FlacPictureBlock::build(mimeType, *metadata.artworkData);
    }
    if (!newPicture.isEmpty()) {
        if (shownPicture)
            pictures[*shownPicture] = newPicture;
        else
            pictures.append(newPicture);
    }

    Rewrite result{QByteArray("fLaC"), static_cast<qsizetype>(position)};
    result.metadata.reserve(4 + position + comments.size() + newPicture.size() + 16);
    // Kept blocks go first, so a STREAMINFO block that led the old chain still leads, as the
    // format requires. None is last, because the comment block always follows.
    for (const KeptBlock& block : kept)
        appendBlock(result.metadata, block.type, block.body, false);
    appendBlock(result.metadata, FlacMetadataBlock::vorbisComment, comments, pictures.isEmpty());
    // With two pictures the comment block and index 0 leave the last-block flag clear, and index 1
    // sets it.
    for (qsizetype index = 0; index < pictures.size(); ++index)
        appendBlock(result.metadata, FlacMetadataBlock::picture, pictures[index], index + 1 == pictures.size());
    return result;
}

void FlacMetadataWriter::write(const AudioTagMetadata& metadata, const ZorvFilePath& path)
{
    const QByteArray file = AudioFileReplacement::readWholeFile(path);
    const Rewrite rewritten = rewrite(file, metadata);
    AudioFileReplacement::replace(path, {rewritten.metadata, QByteArrayView(file).sliced(rewritten.audioOffset)});
}
