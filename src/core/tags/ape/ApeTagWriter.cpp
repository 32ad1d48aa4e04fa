/*
 * Rewrites the APEv2 tag of a WavPack or Monkey's Audio file while leaving the bytes around it
 * unchanged. The existing items are decoded into a record and compared with the wanted one; only
 * fields that differ are replaced, and the other items are carried over as bytes. Everything is
 * assembled in memory first, and the file is replaced as the last step.
 */
#include "core/tags/ape/ApeTagWriter.h"

#include "core/tags/AudioTagError.h"
#include "core/tags/ape/ApeTag.h"
#include "core/tags/io/AudioFileReplacement.h"
#include "core/tags/io/TagField.h"

namespace {

constexpr std::uint32_t binaryItem = 0x2;
const QByteArray frontCoverKey = QByteArrayLiteral("Cover Art (Front)");

// Has to accept the same key spellings as ApeTag::metadataOf(). A key known there but not here
// would leave the old item in place beside the new one.
TagField fieldOf(const QByteArray& key)
{
    const QByteArray upper = key.toUpper();
    if (upper == "TITLE")
        return TagField::title;
    if (upper == "ARTIST")
        return TagField::artist;
    if (upper == "ALBUM")
        return TagField::album;
    if (upper == "ALBUM ARTIST" || upper == "ALBUMARTIST" || upper == "ALBUM_ARTIST")
        return TagField::albumArtist;
    if (upper == "GENRE")
        return TagField::genre;
    if (upper == "YEAR" || upper == "DATE")
        return TagField::year;
    if (upper == "TRACK" || upper == "TRACKNUMBER")
        return TagField::trackNumber;
    if (upper == "DISC" || upper == "DISCNUMBER")
        return TagField::discNumber;
    if (upper == "COMMENT")
        return TagField::comment;
    if (upper == "COVER ART (FRONT)")
        return TagField::picture;
    return TagField::none;
}

// The items the record's changed fields become, with the names most readers use.
QList<ApeTag::Item> changedItems(const AudioTagMetadata& before, const AudioTagMetadata& metadata)
{
    QList<ApeTag::Item> items;
    // A changed field without a value, or with an empty text, gets no new item. As rewrite() also
    // drops the old one, that removes the field.
    const auto text = [&](TagField field, const char* key, const std::optional<QString>& value) {
        if (tagFieldChanged(field, before, metadata) && value && !value->isEmpty())
            items.append({QByteArray(key), 0, value->toUtf8()});
    };
    const auto number = [&](TagField field, const char* key, std::optional<int> value) {
        if (tagFieldChanged(field, before, metadata) && value)
            items.append({QByteArray(key), 0, QByteArray::number(*value)});
    };
    text(TagField::title, "Title", metadata.title);
    text(TagField::artist, "Artist", metadata.artist);
    text(TagField::album, "Album", metadata.album);
    text(TagField::albumArtist, "Album Artist", metadata.albumArtist);
    text(TagField::genre, "Genre", metadata.genre);
    number(TagField::year, "Year", metadata.year);
    number(TagField::trackNumber, "Track", metadata.trackNumber);
    number(TagField::discNumber, "Disc", metadata.discNumber);
    text(TagField::comment, "Comment", metadata.comment);
    return items;
}

} // namespace

QByteArray ApeTagWriter::rewrite(QByteArrayView file, const AudioTagMetadata& metadata)
{
    // A tag is added only to a file that is what its name says.
    if (!file.startsWith("wvpk") && !file.startsWith("MAC "))
        throw AudioTagError::notTheNamedFormat(QStringLiteral("WavPack or Monkey's Audio"));
    const std::optional<ApeTag::Found> found = ApeTag::find(file);
    if (!found)
        throw AudioTagError::unreadableApeTag();
    const AudioTagMetadata before = ApeTag::metadataOf(found->items);

    // New items come first and the kept ones follow. If the year changes and the file has "Date",
    // a "Year" item is added here and the loop below drops "Date", since both names map to the
    // same field.
    QList<ApeTag::Item> items = changedItems(before, metadata);
    bool coverPlaced = false;
    const bool newCover = artworkChanged(before, metadata);
    // The file name and NUL go before the image, as metadataOf() expects: "cover.jpg" puts the
    // image at offset 10. Reading artworkData here relies on artworkChanged() being true only when
    // the record has a picture.
    const QByteArray cover = newCover ? QByteArray(artworkMimeTypeOf(metadata) == u"image/png" ? "cover.png" : "cover.jpg") + '\0'
                                            + *metadata.artworkData
                                      : QByteArray();
    for (const ApeTag::Item& item : found->items) {
        const TagField field = fieldOf(item.key);
        if (field == TagField::picture && newCover) {
            // The new cover takes the place and key spelling of the first old one; further front
            // covers are dropped, so just one remains.
            if (!coverPlaced)
                items.append({item.key, binaryItem, cover});
            coverPlaced = true;
        } else if (!tagFieldChanged(field, before, metadata)) {
            items.append(item);
        }
    }
    if (newCover && !coverPlaced)
        items.append({frontCoverKey, binaryItem, cover});

    const QByteArray tag = ApeTag::build(items);
    // The limit is tested on the whole tag, header included, so the size field, 32 bytes smaller,
    // stays within what find() accepts.
    if (tag.size() > ApeTag::maximumTagSize)
        throw AudioTagError::fileWriteFailed(QStringLiteral("An APEv2 tag of %1 bytes is larger than this program writes.").arg(tag.size()));
    // Without an old tag, start equals end and the new one is inserted there. An ID3v1 tag lies
    // after end and so stays last in the file.
    return file.first(found->start).toByteArray() + tag + file.sliced(found->end).toByteArray();
}

// rewrite() finishes before replace() is called, so when it throws, the file has not been touched.
void ApeTagWriter::write(const AudioTagMetadata& metadata, const ZorvFilePath& path)
{
    const QByteArray file = AudioFileReplacement::readWholeFile(path);
    AudioFileReplacement::replace(path, {rewrite(file, metadata)});
}
