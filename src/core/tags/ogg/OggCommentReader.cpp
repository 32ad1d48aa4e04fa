/*
 * Pages are pulled from the file through libogg in chunks and passed to OggHeaderPackets until its
 * headers are complete; the comment packet's body then becomes a tag record. read is
 * readCommentBody followed by fromCommentBody. The writer also calls fromCommentBody and
 * pictureOf, so a change to how entries are decoded here also changes what a rewrite takes to be
 * the file's present tags and shown picture.
 */
#include "core/tags/ogg/OggCommentReader.h"

#include "core/tags/AudioTagError.h"
#include "core/tags/flac/FlacPictureBlock.h"
#include "core/tags/flac/VorbisCommentBlock.h"
#include "core/tags/io/ShownPictureChoice.h"
#include "core/tags/ogg/OggHeaderPackets.h"
#include "kit/files/ZorvReadOnlyFile.h"
#include "kit/format/ZorvBase64.h"

namespace {

// Header pages hold the comments and pictures; past this much of a file they are not worth reading.
constexpr qint64 longestHeaders = 64 * 1024 * 1024;
// Comment headers without pictures fit the first read; pictures take a few more.
constexpr qint64 chunkSize = 16 * 1024;

} // namespace

std::optional<EmbeddedPicture> OggCommentReader::pictureOf(QByteArrayView key, QByteArrayView value)
{
    if (key.compare(QLatin1StringView(pictureKey), Qt::CaseInsensitive) != 0)
        return std::nullopt;
    return FlacPictureBlock::parse(ZorvBase64::decode(value));
}

AudioTagMetadata OggCommentReader::fromCommentBody(QByteArrayView body)
{
    // Pictures are decoded from the entry's bytes; only the other comments become text.
    AudioTagMetadata metadata;
    QList<VorbisCommentBlock::Comment> comments;
    ShownPictureChoice choice;
    VorbisCommentBlock::forEachEntry(body, [&](QByteArrayView key, QByteArrayView value) {
        if (key.compare(QLatin1StringView(pictureKey), Qt::CaseInsensitive) == 0) {
            std::optional<EmbeddedPicture> picture = pictureOf(key, value);
            // offer tells whether this picture now is the one to show, so a later accepted picture
            // overwrites an earlier one and the record ends with the last accepted.
            if (picture && choice.offer(*picture)) {
                metadata.artworkData = std::move(picture->data);
                metadata.artworkMimeType = std::move(picture->mimeType);
            }
            // A picture entry stops here even when its block is damaged, so its base64 never lands
            // among the text comments.
            return;
        }
        if (std::optional<VorbisCommentBlock::Comment> comment = VorbisCommentBlock::decoded(key, value))
            comments.append(std::move(*comment));
    });
    VorbisCommentBlock::apply(comments, metadata);
    return metadata;
}

std::optional<AudioTagMetadata> OggCommentReader::read(const ZorvFilePath& path)
{
    const std::optional<QByteArray> body = readCommentBody(path);
    return body ? std::optional(fromCommentBody(*body)) : std::nullopt;
}

std::optional<QByteArray> OggCommentReader::readCommentBody(const ZorvFilePath& path)
{
    const ZorvReadOnlyFile file(path);
    if (!file.isOpen())
        return std::nullopt;
    // libogg allocates this buffer itself and no destructor frees it, so every way out below must
    // reach ogg_sync_clear: exceptions are caught first, and nothing returns in between.
    ogg_sync_state sync;
    ogg_sync_init(&sync);
    std::optional<QByteArray> metadata;
    try {
        OggHeaderPackets headers;
        for (qint64 total = 0; !metadata && total < longestHeaders;) {
            char* buffer = ogg_sync_buffer(&sync, chunkSize);
            const qint64 count = file.readInto(total, buffer, chunkSize);
            if (count <= 0)
                break;
            ogg_sync_wrote(&sync, static_cast<long>(count));
            total += count;
            ogg_page page;
            // A result of 0 means that libogg needs more bytes for the next page, so control goes
            // back to the file; a negative one means it had to skip bytes.
            for (int result; !metadata && (result = ogg_sync_pageout(&sync, &page)) != 0;) {
                if (result < 0)
                    throw AudioTagError::unrewritableOggStream(QStringLiteral("lost"));
                // The copy is needed because commentBody is a view into `headers`, which is gone
                // when the try block ends.
                if (headers.add(page))
                    metadata = headers.commentBody().toByteArray();
            }
        }
    } catch (const AudioTagError&) {
        metadata.reset();
    }
    ogg_sync_clear(&sync);
    return metadata;
}
