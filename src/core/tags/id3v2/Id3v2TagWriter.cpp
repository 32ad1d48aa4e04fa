/*
 * Builds a new tag by comparing the requested record with the one the old tag reads as. The old
 * frames are listed while a collector reads them, which gives both the previous values and the
 * indexes of the comment and picture frames in use. New frames for changed fields are written
 * first, then the old frames are copied, dropped or replaced one by one. write() wraps this with
 * reading the whole file, replacing it and logging the dropped frames.
 */
#include "core/tags/id3v2/Id3v2TagWriter.h"

#include "core/tags/AudioTagError.h"
#include "core/tags/id3v2/Id3v22FrameIds.h"
#include "core/tags/id3v2/Id3v2FrameDecoder.h"
#include "core/tags/id3v2/Id3v2FrameWalker.h"
#include "core/tags/id3v2/Id3v2Header.h"
#include "core/tags/id3v2/Id3v2MetadataCollector.h"
#include "core/tags/io/AudioFileReplacement.h"
#include "core/tags/io/ByteFields.h"
#include "core/tags/io/ImageMimeType.h"
#include "kit/log/ZorvAppLogger.h"


#include <algorithm>

namespace {

constexpr char utf16WithBom = 0x01;
constexpr char latin1 = 0x00;
constexpr char frontCover = 0x03;
constexpr int tagUnsynchronisationFlag = 0x80;

void appendUtf16LittleEndianWithBom(QByteArray& out, const QString& text)
{
    out.append("\xFF\xFE", 2);
    // Works on UTF-16 code units, low byte first: U+00E9 becomes E9 00, and surrogate pairs pass
    // through as two units.
    for (const QChar c : text) {
        const char16_t unit = c.unicode();
        out.append(char(unit & 0xFF));
        out.append(char(unit >> 8));
    }
}

// Version 4 frame sizes are synchsafe, version 3 ones plain big-endian numbers.
void appendFrame(QByteArray& out, int version, QByteArrayView id, std::uint16_t flags, QByteArrayView payload)
{
    out.append(id);
    // The limit keeps the synchsafe encoder within its 28 bits. A payload above it also pushes the
    // frames past the total that rewrite() accepts, so such a frame ends in an exception there.
    const auto size = static_cast<std::uint32_t>(std::min<qsizetype>(payload.size(), Id3v2Header::maximumSynchsafe));
    if (version == 4)
        Id3v2Header::appendSynchsafe32(out, size);
    else
        ByteFields::appendUInt32BE(out, static_cast<std::uint32_t>(payload.size()));
    out.append(char(flags >> 8));
    out.append(char(flags & 0xFF));
    out.append(payload);
}

QByteArray textPayload(const QString& text)
{
    // Encoding 0x01 exists in both ID3v2.3 and ID3v2.4, so the same payload serves either version.
    QByteArray payload(1, utf16WithBom);
    appendUtf16LittleEndianWithBom(payload, text);
    return payload;
}

QByteArray commentPayload(const QString& text)
{
    QByteArray payload(1, utf16WithBom);
    payload.append("eng");
    // The explicit length is needed because the literal contains zero bytes. Without a
    // description, this frame is one the collector prefers over described ones.
    payload.append("\xFF\xFE\0\0", 4); // empty description: byte-order mark and terminator
    appendUtf16LittleEndianWithBom(payload, text);
    return payload;
}

QByteArray picturePayload(const QString& mimeType, const QByteArray& imageData)
{
    // The image starts after the MIME type plus four bytes: for "image/png" that is 9 + 4 = 13.
    QByteArray payload(1, latin1);
    payload.append(mimeType.toLatin1());
    payload.append('\0');
    payload.append(frontCover);
    payload.append('\0'); // empty description
    payload.append(imageData);
    return payload;
}

// An ID3v2.2 PIC payload as an APIC one: the three-letter image format becomes a MIME type.
QByteArray apicPayloadOfV22Picture(QByteArrayView pic)
{
    // Too short to hold the encoding byte and the three format letters, so it is carried over
    // unchanged.
    if (pic.size() < 4)
        return pic.toByteArray();
    // The encoding byte stays first; everything from offset 4 on (picture type, description,
    // image) has the same layout in both versions.
    QByteArray apic = pic.first(1).toByteArray() + Id3v2FrameDecoder::mimeTypeOfV22Format(pic.sliced(1, 3)).toLatin1();
    apic.append('\0');
    apic.append(pic.sliced(4));
    return apic;
}

// A frame of the old tag, with its identifier already in the form the new tag uses.
struct OldFrame {
    // Empty when an ID3v2.2 identifier has no ID3v2.3 counterpart.
    QByteArray id;
    QByteArray originalId;
    std::uint16_t flags;
    QByteArrayView data; // points into the walker, which outlives the list
    bool mayHoldTheComment;
};

// The frames that hold each text field, in the new tag's identifiers.
bool isFrameOfChangedField(QByteArrayView id, const AudioTagMetadata& before, const AudioTagMetadata& after)
{
    if (id == "TIT2")
        return after.title != before.title;
    if (id == "TPE1")
        return after.artist != before.artist;
    if (id == "TALB")
        return after.album != before.album;
    if (id == "TPE2")
        return after.albumArtist != before.albumArtist;
    if (id == "TCON")
        return after.genre != before.genre;
    // Both year identifiers count, so a tag holding the two does not keep an old year beside the
    // new one.
    if (id == "TYER" || id == "TDRC")
        return after.year != before.year;
    if (id == "TRCK")
        return after.trackNumber != before.trackNumber;
    if (id == "TPOS")
        return after.discNumber != before.discNumber;
    // COMM and APIC also end up here; rewrite() picks those by frame index, since a tag may hold
    // several.
    return false;
}

bool hasText(const std::optional<QString>& text)
{
    return text && !text->isEmpty();
}

} // namespace

Id3v2TagWriter::Rewrite Id3v2TagWriter::rewrite(QByteArrayView file, const AudioTagMetadata& metadata)
{
    Rewrite result;
    result.audioOffset = existingTagLength(file);
    int oldVersion = 0;
    int oldFlags = 0;
    QList<OldFrame> oldFrames;
    AudioTagMetadata before;
    std::optional<int> commentFrame;
    std::optional<int> pictureFrame;
    std::optional<Id3v2FrameWalker> walker;

    if (const std::optional<Id3v2Header> header = Id3v2Header::parse(file)) {
        const qint64 declaredEnd = Id3v2Header::size + qint64(header->tagSize)
                                   + ((header->flags & Id3v2Header::footerFlag) ? Id3v2Header::size : 0);
        // For a tag size of 1000 with a footer the end is 10 + 1000 + 10 = 1020. A cut-off tag is
        // refused here because rewriting it would lose the frames that are not there.
        if (declaredEnd > file.size())
            throw AudioTagError::unreadableID3v2Tag(
                QStringLiteral("its size field says %1 bytes, more than the file holds").arg(declaredEnd));
        // The footer is left out of the walked range, as it holds no frames.
        walker.emplace(file.first(Id3v2Header::size + header->tagSize));
        oldVersion = header->majorVersion;
        oldFlags = header->flags;
        Id3v2MetadataCollector collector(oldVersion);
        while (const std::optional<Id3v2Frame> frame = walker->next()) {
            // The list's size before the append is this frame's index, so the collector's comment
            // and picture indexes point straight into `oldFrames`. Unreadable and empty frames
            // must be appended too, or the indexes would shift.
            collector.add(*frame, int(oldFrames.size()));
            // Copied because the frame's views are only promised until the next call to next().
            const QByteArray originalId = frame->id.toByteArray();
            const QByteArray id = oldVersion == 2 ? Id3v22FrameIds::toV3(originalId) : originalId;
            const bool mayHoldTheComment = id == "COMM" && frame->isReadable
                                           && Id3v2MetadataCollector::mayHoldTheComment(frame->content);
            oldFrames.append({id, originalId, frame->flags, frame->data, mayHoldTheComment});
        }
        // The reader keeps what it decoded before a fault, but a rewrite would discard the frames
        // after it.
        if (!walker->fault().isEmpty())
            throw AudioTagError::unreadableID3v2Tag(walker->fault());
        before = collector.takeMetadata();
        commentFrame = collector.commentFrame();
        pictureFrame = collector.pictureFrame();
    }

    // A file without a tag has `oldVersion` 0 and so gets version 3.
    const int version = oldVersion == 4 ? 4 : 3;
    QByteArray frames;
    const auto addText = [&](const char* id, const std::optional<QString>& after, const std::optional<QString>& old) {
        // A cleared field adds nothing here; its old frame is dropped in the loop below, which is
        // what removes the value.
        if (after != old && hasText(after))
            appendFrame(frames, version, id, 0, textPayload(*after));
    };
    const auto addNumber = [&](const char* id, std::optional<int> after, std::optional<int> old) {
        if (after != old && after)
            appendFrame(frames, version, id, 0, textPayload(QString::number(*after)));
    };
    addText("TIT2", metadata.title, before.title);
    addText("TPE1", metadata.artist, before.artist);
    addText("TALB", metadata.album, before.album);
    addText("TPE2", metadata.albumArtist, before.albumArtist);
    addText("TCON", metadata.genre, before.genre);
    addNumber(version == 4 ? "TDRC" : "TYER", metadata.year, before.year);
    addNumber("TRCK", metadata.trackNumber, before.trackNumber);
    addNumber("TPOS", metadata.discNumber, before.discNumber);
    const bool commentChanged = metadata.comment != before.comment;
    if (commentChanged && hasText(metadata.comment))
        appendFrame(frames, version, "COMM", 0, commentPayload(*metadata.comment));

    const bool hasArtwork = metadata.artworkData && !metadata.artworkData->isEmpty();
    // Missing and empty artwork compare as equal. A different MIME type alone counts as a change
    // only when the record has both an image and a type.
    const bool artworkChanged = metadata.artworkData.value_or(QByteArray()) != before.artworkData.value_or(QByteArray())
                                || (hasArtwork && metadata.artworkMimeType && metadata.artworkMimeType != before.artworkMimeType);
    QByteArray newPicture;
    if (artworkChanged && hasArtwork)
        newPicture = picturePayload(metadata.artworkMimeType.value_or(ImageMimeType::detect(*metadata.artworkData)),
                                    *metadata.artworkData);
    // With no old picture to take the place of, the new one goes in front with the other rebuilt
    // frames.
    if (!newPicture.isEmpty() && !pictureFrame)
        appendFrame(frames, version, "APIC", 0, newPicture);

    for (qsizetype index = 0; index < oldFrames.size(); ++index) {
        const OldFrame& frame = oldFrames[index];
        if (frame.id.isEmpty()) {
            result.droppedFrames.append(frame.originalId);
            continue;
        }
        if (isFrameOfChangedField(frame.id, before, metadata))
            continue;
        // An unset `commentFrame` equals no index. Removing the comment must drop each frame that
        // could hold it, or the reader would show the next candidate; replacing it drops only the
        // one in use.
        if (commentChanged && (index == commentFrame || (!hasText(metadata.comment) && frame.mayHoldTheComment)))
            continue;
        if (artworkChanged && index == pictureFrame) {
            // The new picture takes the old one's position; for removed artwork the old frame is
            // just left out.
            if (!newPicture.isEmpty())
                appendFrame(frames, version, "APIC", 0, newPicture);
            continue;
        }
        // ID3v2.2 frame headers have no flags, so 0 is written; a picture also needs its payload
        // converted.
        if (oldVersion == 2) {
            appendFrame(frames, version, frame.id, 0, frame.id == "APIC" ? apicPayloadOfV22Picture(frame.data) : frame.data);
        } else {
            // A version 4 tag unsynchronised as a whole becomes one whose frames say so themselves.
            const bool unsynchronised = oldVersion == 4 && (oldFlags & tagUnsynchronisationFlag);
            // The stored bytes are copied undecoded, so the old flags must go with them for a
            // reader to know how to decode the content.
            appendFrame(frames, version, frame.id, frame.flags | (unsynchronised ? Id3v2Frame::v4Unsynchronised : 0),
                        frame.data);
        }
    }

    // Checked before the size is encoded, since larger values do not fit the synchsafe field.
    if (frames.size() > qsizetype(Id3v2Header::maximumSynchsafe))
        throw AudioTagError::fileWriteFailed(
            QStringLiteral("The tags and artwork need %1 bytes, more than an ID3v2 tag can hold (268,435,455 bytes).")
                .arg(frames.size()));
    // The two zero bytes are revision and flags: the new tag has no extended header, no footer and
    // no unsynchronisation of the whole tag.
    result.tag = QByteArray("ID3") + char(version) + QByteArray(2, '\0');
    result.tag.reserve(Id3v2Header::size + frames.size());
    Id3v2Header::appendSynchsafe32(result.tag, static_cast<std::uint32_t>(frames.size()));
    result.tag.append(frames);
    return result;
}

qsizetype Id3v2TagWriter::existingTagLength(QByteArrayView file)
{
    const std::optional<Id3v2Header> header = Id3v2Header::parse(file);
    if (!header)
        return 0;
    const qint64 footer = (header->flags & Id3v2Header::footerFlag) ? 10 : 0;
    // Capped at the file size so that the offset can be used to slice the file: a 500-byte file
    // claiming a 1000-byte tag gives 500.
    return static_cast<qsizetype>(std::min<qint64>(Id3v2Header::size + qint64(header->tagSize) + footer, file.size()));
}

void Id3v2TagWriter::write(const AudioTagMetadata& metadata, const ZorvFilePath& path)
{
    const QByteArray file = AudioFileReplacement::readWholeFile(path);
    // Runs before anything is written, so an unreadable or oversized tag leaves the file as it
    // was.
    const Rewrite rewritten = rewrite(file, metadata);
    // The audio part is a view into `file`, which must stay alive until the replacement is done.
    AudioFileReplacement::replace(path, {rewritten.tag, QByteArrayView(file).sliced(rewritten.audioOffset)});
    // Reached only after a successful save, so no loss is reported for a file that was not
    // changed.
    for (const QByteArray& id : rewritten.droppedFrames) {
        ZorvAppLogger::shared(QStringLiteral("ZorvMusic"))
            .warn(QStringLiteral("The ID3v2.2 frame %1 of “%2” has no ID3v2.3 counterpart and was not carried over.")
                      .arg(QString::fromLatin1(id), path.displayName()),
                  QStringLiteral("tags"));
    }
}
