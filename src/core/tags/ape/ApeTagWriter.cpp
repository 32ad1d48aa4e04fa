#include "core/tags/ape/ApeTagWriter.h"

#include "core/tags/AudioTagError.h"
#include "core/tags/ape/ApeTag.h"
#include "core/tags/io/AudioFileReplacement.h"
#include "core/tags/io/ImageMimeType.h"

namespace {

constexpr std::uint32_t binaryItem = 0x2;
const QByteArray frontCoverKey = QByteArrayLiteral("Cover Art (Front)");

enum class Field { none, title, artist, album, albumArtist, genre, year, trackNumber, discNumber, comment, frontCover };

Field fieldOf(const QByteArray& key)
{
    const QByteArray upper = key.toUpper();
    if (upper == "TITLE")
        return Field::title;
    if (upper == "ARTIST")
        return Field::artist;
    if (upper == "ALBUM")
        return Field::album;
    if (upper == "ALBUM ARTIST" || upper == "ALBUMARTIST" || upper == "ALBUM_ARTIST")
        return Field::albumArtist;
    if (upper == "GENRE")
        return Field::genre;
    if (upper == "YEAR" || upper == "DATE")
        return Field::year;
    if (upper == "TRACK" || upper == "TRACKNUMBER")
        return Field::trackNumber;
    if (upper == "DISC" || upper == "DISCNUMBER")
        return Field::discNumber;
    if (upper == "COMMENT")
        return Field::comment;
    if (upper == "COVER ART (FRONT)")
        return Field::frontCover;
    return Field::none;
}

QString mimeOf(const AudioTagMetadata& metadata)
{
    return metadata.artworkMimeType.value_or(ImageMimeType::detect(metadata.artworkData.value_or(QByteArray())));
}

bool fieldChanged(Field field, const AudioTagMetadata& before, const AudioTagMetadata& after)
{
    switch (field) {
    case Field::title: return before.title != after.title;
    case Field::artist: return before.artist != after.artist;
    case Field::album: return before.album != after.album;
    case Field::albumArtist: return before.albumArtist != after.albumArtist;
    case Field::genre: return before.genre != after.genre;
    case Field::year: return before.year != after.year;
    case Field::trackNumber: return before.trackNumber != after.trackNumber;
    case Field::discNumber: return before.discNumber != after.discNumber;
    case Field::comment: return before.comment != after.comment;
    // Artwork is only ever added or replaced, as in the other formats.
    case Field::frontCover:
        return after.artworkData && !after.artworkData->isEmpty()
               && (after.artworkData != before.artworkData || mimeOf(after) != before.artworkMimeType);
    case Field::none: return false;
    }
    return false;
}

// The items the record's changed fields become, with the names most readers use.
QList<ApeTag::Item> changedItems(const AudioTagMetadata& before, const AudioTagMetadata& metadata)
{
    QList<ApeTag::Item> items;
    const auto text = [&](Field field, const char* key, const std::optional<QString>& value) {
        if (fieldChanged(field, before, metadata) && value && !value->isEmpty())
            items.append({QByteArray(key), 0, value->toUtf8()});
    };
    const auto number = [&](Field field, const char* key, std::optional<int> value) {
        if (fieldChanged(field, before, metadata) && value)
            items.append({QByteArray(key), 0, QByteArray::number(*value)});
    };
    text(Field::title, "Title", metadata.title);
    text(Field::artist, "Artist", metadata.artist);
    text(Field::album, "Album", metadata.album);
    text(Field::albumArtist, "Album Artist", metadata.albumArtist);
    text(Field::genre, "Genre", metadata.genre);
    number(Field::year, "Year", metadata.year);
    number(Field::trackNumber, "Track", metadata.trackNumber);
    number(Field::discNumber, "Disc", metadata.discNumber);
    text(Field::comment, "Comment", metadata.comment);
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

    QList<ApeTag::Item> items = changedItems(before, metadata);
    bool coverPlaced = false;
    const bool newCover = fieldChanged(Field::frontCover, before, metadata);
    const QByteArray cover = newCover ? QByteArray(mimeOf(metadata) == u"image/png" ? "cover.png" : "cover.jpg") + '\0'
                                            + *metadata.artworkData
                                      : QByteArray();
    for (const ApeTag::Item& item : found->items) {
        const Field field = fieldOf(item.key);
        if (field == Field::frontCover && newCover) {
            if (!coverPlaced)
                items.append({item.key, binaryItem, cover});
            coverPlaced = true;
        } else if (!fieldChanged(field, before, metadata)) {
            items.append(item);
        }
    }
    if (newCover && !coverPlaced)
        items.append({frontCoverKey, binaryItem, cover});

    const QByteArray tag = ApeTag::build(items);
    if (tag.size() > ApeTag::maximumTagSize)
        throw AudioTagError::fileWriteFailed(QStringLiteral("An APEv2 tag of %1 bytes is larger than this program writes.").arg(tag.size()));
    return file.first(found->start).toByteArray() + tag + file.sliced(found->end).toByteArray();
}

void ApeTagWriter::write(const AudioTagMetadata& metadata, const ZorvFilePath& path)
{
    const QByteArray file = AudioFileReplacement::readWholeFile(path);
    AudioFileReplacement::replace(path, {rewrite(file, metadata)});
}
