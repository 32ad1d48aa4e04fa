/*
 * Serialises a tag record into ID3v2.3 frames and puts the result in place of a file's old tag.
 * buildTag() gathers the frames first, because the tag header needs their total size, and write()
 * joins that tag to the bytes after existingTagLength(). Text frames go out as UTF-16 with a
 * byte-order mark, while the picture frame's own strings are Latin-1.
 */
#include "core/tags/id3v2/Id3v23TagWriter.h"

#include "core/tags/AudioTagError.h"
#include "core/tags/id3v2/Id3v2Header.h"
#include "core/tags/io/AudioFileReplacement.h"
#include "core/tags/io/ImageMimeType.h"
#include "core/tags/io/ByteFields.h"

#include <algorithm>

namespace {

constexpr char utf16WithBom = 0x01;
constexpr char latin1 = 0x00;
constexpr char frontCover = 0x03;

void appendUtf16LittleEndianWithBom(QByteArray& out, const QString& text)
{
    out.append("\xFF\xFE", 2);
    // Works on UTF-16 units, so a character outside the basic plane goes out as its two
    // surrogates; "A" alone gives FF FE 41 00.
    for (const QChar c : text) {
        const char16_t unit = c.unicode();
        out.append(char(unit & 0xFF));
        out.append(char(unit >> 8));
    }
}

// The array reference accepts only four-character identifiers, as a literal of another length does
// not compile.
void appendFrame(QByteArray& out, const char (&id)[5], const QByteArray& payload)
{
    out.append(id, 4);
    // Counts the payload without the ten-byte frame header, as a plain 32-bit number; only the tag
    // header uses a synchsafe size.
    ByteFields::appendUInt32BE(out, static_cast<std::uint32_t>(payload.size()));
    out.append("\0\0", 2);
    out.append(payload);
}

QByteArray textPayload(const QString& text)
{
    QByteArray payload(1, utf16WithBom);
    appendUtf16LittleEndianWithBom(payload, text);
    return payload;
}

QByteArray commentPayload(const QString& text)
{
    QByteArray payload(1, utf16WithBom);
    payload.append("eng");
    payload.append("\xFF\xFE\0\0", 4); // empty description: byte-order mark and terminator
    appendUtf16LittleEndianWithBom(payload, text);
    return payload;
}

QByteArray picturePayload(const QString& mimeType, const QByteArray& imageData)
{
    QByteArray payload(1, latin1);
    payload.append(mimeType.toLatin1());
    payload.append('\0');
    payload.append(frontCover);
    payload.append('\0'); // empty description
    payload.append(imageData);
    return payload;
}

} // namespace

QByteArray Id3v23TagWriter::buildTag(const AudioTagMetadata& metadata)
{
    QByteArray frames;
    const auto addText = [&](const char(&id)[5], const std::optional<QString>& text) {
        // An absent or empty field writes no frame, so the file loses it, as the old tag is
        // dropped whole.
        if (text && !text->isEmpty())
            appendFrame(frames, id, textPayload(*text));
    };
    const auto addNumber = [&](const char(&id)[5], std::optional<int> number) {
        if (number)
            appendFrame(frames, id, textPayload(QString::number(*number)));
    };
    addText("TIT2", metadata.title);
    addText("TPE1", metadata.artist);
    addText("TALB", metadata.album);
    addText("TPE2", metadata.albumArtist);
    addText("TCON", metadata.genre);
    addNumber("TYER", metadata.year);
    addNumber("TRCK", metadata.trackNumber);
    addNumber("TPOS", metadata.discNumber);
    if (metadata.comment && !metadata.comment->isEmpty())
        appendFrame(frames, "COMM", commentPayload(*metadata.comment));
    if (metadata.artworkData && !metadata.artworkData->isEmpty()) {
        const QString mimeType = metadata.artworkMimeType.value_or(
            ImageMimeType::detect(*metadata.artworkData));
        appendFrame(frames, "APIC", picturePayload(mimeType, *metadata.artworkData));
    }
    // Checked before the header is built, because its size field holds just four groups of seven
    // bits.
    if (frames.size() > qsizetype(Id3v2Header::maximumSynchsafe))
        throw AudioTagError::fileWriteFailed(
            QStringLiteral("The tags and artwork need %1 bytes, more than an ID3v2 tag can hold (268,435,455 bytes).")
                .arg(frames.size()));

    QByteArray tag("ID3\x03\x00\x00", 6);
    tag.reserve(Id3v2Header::size + frames.size());
    Id3v2Header::appendSynchsafe32(tag, static_cast<std::uint32_t>(frames.size()));
    tag.append(frames);
    return tag;
}

qsizetype Id3v23TagWriter::existingTagLength(QByteArrayView file)
{
    const std::optional<Id3v2Header> header = Id3v2Header::parse(file);
    if (!header)
        return 0;
    const qint64 footer = (header->flags & Id3v2Header::footerFlag) ? 10 : 0;
    // A tag size of 1000 with a footer gives 10 + 1000 + 10 = 1020, cut to the file size so that
    // the slice in write() stays in range.
    return static_cast<qsizetype>(std::min<qint64>(Id3v2Header::size + qint64(header->tagSize) + footer, file.size()));
}

void Id3v23TagWriter::write(const AudioTagMetadata& metadata, const QString& path)
{
    const QByteArray file = AudioFileReplacement::readWholeFile(path);
    // Built before anything is replaced, so an oversized tag throws with the file still intact.
    const QByteArray tag = buildTag(metadata);
    AudioFileReplacement::replace(path, {tag, QByteArrayView(file).sliced(existingTagLength(file))});
}
