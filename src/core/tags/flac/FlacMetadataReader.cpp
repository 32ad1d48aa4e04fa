/*
 * Collects the tags from a FLAC file's metadata blocks into one record, either streamed from disk
 * or from bytes in memory. Both ways check the signature, walk the block chain and pass the blocks
 * that carry tags to applyBlock. One ShownPictureChoice lives through the whole walk, so the
 * picture is chosen across all blocks and not within one.
 */
#include "core/tags/flac/FlacMetadataReader.h"

#include "core/tags/AudioTagError.h"
#include "core/tags/flac/FlacMetadataBlock.h"
#include "core/tags/flac/FlacPictureBlock.h"
#include "core/tags/flac/VorbisCommentBlock.h"
#include "core/tags/io/ShownPictureChoice.h"
#include "kit/files/ZorvFileError.h"

#include "kit/files/ZorvFileSystem.h"

#include <QFile>

namespace {

// An empty body is passed over like a foreign block, so an empty cue sheet block does not set the
// record's field.
bool carriesTags(const FlacMetadataBlock& block)
{
    return (block.type == FlacMetadataBlock::vorbisComment || block.type == FlacMetadataBlock::picture
            || block.type == FlacMetadataBlock::cueSheet)
           && block.bodyLength > 0;
}

// Comment blocks apply in file order; of the pictures that have data, the first front cover wins, else
// the last picture.
void applyBlock(const FlacMetadataBlock& block, QByteArrayView body, AudioTagMetadata& metadata,
                ShownPictureChoice& pictureChoice)
{
    if (block.type == FlacMetadataBlock::vorbisComment) {
        VorbisCommentBlock::apply(VorbisCommentBlock::parse(body), metadata);
    } else if (block.type == FlacMetadataBlock::cueSheet) {
        // Copied because `body` is a view of bytes the record may outlive; a later cue sheet block
        // replaces an earlier one.
        metadata.cueSheetBlock = body.toByteArray();
    } else if (std::optional<EmbeddedPicture> picture = FlacPictureBlock::parse(body);
               picture && pictureChoice.offer(*picture)) {
        // Bytes and MIME type are replaced together, so they describe the same picture.
        metadata.artworkData = std::move(picture->data);
        metadata.artworkMimeType = std::move(picture->mimeType);
    }
}

} // namespace

AudioTagMetadata FlacMetadataReader::read(const ZorvFilePath& path)
{
    QFile file;
    if (const ZorvFileSystem::Failure failure = ZorvFileSystem::openForReading(path, file))
        throw ZorvFileError::cannotOpen(path, *failure);
    // A short result without a device error means the end of the file; it is returned as it is,
    // and the callers compare its size.
    const auto readExactly = [&](qint64 count) {
        QByteArray bytes = file.read(count);
        if (file.error() != QFileDevice::NoError)
            throw ZorvFileError::cannotRead(path, file.errorString());
        return bytes;
    };
    if (!FlacMetadataBlock::hasSignature(readExactly(4)))
        throw AudioTagError::invalidFLACHeader();

    AudioTagMetadata metadata;
    ShownPictureChoice pictureChoice;
    for (int blockIndex = 0; blockIndex < FlacMetadataBlock::maximumBlockCount; ++blockIndex) {
        const QByteArray header = readExactly(FlacMetadataBlock::headerSize);
        if (header.size() < FlacMetadataBlock::headerSize)
            break;
        const FlacMetadataBlock block = FlacMetadataBlock::parseHeader(header);
        if (carriesTags(block)) {
            const QByteArray body = readExactly(block.bodyLength);
            // A body cut off by the end of the file is not decoded; the record keeps what earlier
            // blocks gave.
            if (body.size() < qsizetype(block.bodyLength))
                break;
            applyBlock(block, body, metadata, pictureChoice);
        } else if (block.bodyLength > 0 && !file.seek(file.pos() + block.bodyLength)) {
            // Only a failed seek throws. A seek past the end of a truncated file can succeed, and
            // the next header then comes back short and ends the loop.
            throw ZorvFileError::cannotRead(path, file.errorString());
        }
        if (block.isLast)
            break;
    }
    return metadata;
}

AudioTagMetadata FlacMetadataReader::parse(QByteArrayView bytes)
{
    if (!FlacMetadataBlock::hasSignature(bytes))
        throw AudioTagError::invalidFLACHeader();
    AudioTagMetadata metadata;
    ShownPictureChoice pictureChoice;
    FlacMetadataBlock::forEachBlock(bytes, [&](const FlacMetadataBlock& block, QByteArrayView body) {
        if (carriesTags(block))
            applyBlock(block, body, metadata, pictureChoice);
    });
    return metadata;
}
