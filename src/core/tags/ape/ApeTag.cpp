/*
 * Finds, decodes and builds APE tags, working backwards from the end of the file because the
 * footer holds the size and item count. find() does the strict walk; readItems() fetches just
 * enough of the file's end and leaves the walk to it. metadataOf() maps the resulting items to a
 * record, and build() serialises items into a version 2 tag that find() can follow. Positions in a
 * Found are relative to the bytes passed to find(), so readItems() returns the items alone.
 */
#include "core/tags/ape/ApeTag.h"

#include "core/tags/io/ByteFields.h"
#include "core/tags/io/ImageMimeType.h"
#include "core/tags/io/TagNumberText.h"
#include "kit/files/ZorvReadOnlyFile.h"

namespace {

constexpr char preamble[] = "APETAGEX";
constexpr std::uint32_t hasHeaderFlag = 0x80000000u;
constexpr std::uint32_t isHeaderFlag = 0x20000000u;
constexpr std::uint32_t version2 = 2000;

// Bytes from 0x80 up fail whether char is signed or not: they are negative in one case and above
// 0x7e in the other.
bool isKeyByte(char byte)
{
    return byte >= 0x20 && byte <= 0x7e;
}

} // namespace

// Three outcomes must be kept apart: a walked tag, no tag (start equals end, at the place where
// one would be inserted), and a tag that is present but inconsistent, which gives nothing.
std::optional<ApeTag::Found> ApeTag::find(QByteArrayView file)
{
    qsizetype end = file.size();
    // An APEv2 footer at the very end comes first: the audio (or the tag) 128 bytes before the end may
    // happen to read "TAG" without an ID3v1 tag there.
    const bool footerAtEnd = end >= footerSize && file.sliced(end - footerSize, 8) == QByteArrayView(preamble, 8);
    if (!footerAtEnd && end >= id3v1Size && file.sliced(end - id3v1Size, 3) == "TAG")
        end -= id3v1Size;
    if (end < footerSize || file.sliced(end - footerSize, 8) != QByteArrayView(preamble, 8))
        return Found{end, end, {}};

    const QByteArrayView footer = file.sliced(end - footerSize, footerSize);
    const std::uint32_t version = ByteFields::readUInt32LE(footer, 8);
    const std::uint32_t size = ByteFields::readUInt32LE(footer, 12); // items and footer
    const std::uint32_t count = ByteFields::readUInt32LE(footer, 16);
    const std::uint32_t flags = ByteFields::readUInt32LE(footer, 20);
    // These checks come before any offset is derived from the footer. A size below 32 could not
    // even hold the footer it counts, and one beyond the end would put the start before the file.
    if ((version != 1000 && version != version2) || size < footerSize || size > maximumTagSize || count > maximumItemCount
        || qsizetype(size) > end)
        return std::nullopt;
    // The size covers items and footer but not the header. With end at 1000 and a size of 200 the
    // items begin at 800; a header, if flagged, moves the start to 768.
    qsizetype start = end - size;
    if (version == version2 && (flags & hasHeaderFlag)) {
        if (start < footerSize || file.sliced(start - footerSize, 8) != QByteArrayView(preamble, 8))
            return std::nullopt;
        start -= footerSize;
    }

    Found found{start, end, {}};
    const qsizetype itemsEnd = end - footerSize;
    // Items are walked from after the header, so this must not use the start that was moved back
    // over it.
    qsizetype position = end - size;
    for (std::uint32_t index = 0; index < count; ++index) {
        // Eight bytes hold the value size and flags, and the key needs at least one more to look
        // at.
        if (itemsEnd - position < 9)
            return std::nullopt;
        const std::uint32_t valueSize = ByteFields::readUInt32LE(file, position);
        Item item;
        item.flags = ByteFields::readUInt32LE(file, position + 4);
        qsizetype keyEnd = position + 8;
        while (keyEnd < itemsEnd && file[keyEnd] != '\0') {
            if (!isKeyByte(file[keyEnd]))
                return std::nullopt;
            ++keyEnd;
        }
        // Refuses a key without a terminator, an empty key, and a value that would run into the
        // footer. The first test must stay first: it keeps the subtraction from going negative
        // before the unsigned conversion.
        if (keyEnd >= itemsEnd || keyEnd == position + 8 || valueSize > std::uint64_t(itemsEnd - keyEnd - 1))
            return std::nullopt;
        item.key = file.sliced(position + 8, keyEnd - position - 8).toByteArray();
        item.value = file.sliced(keyEnd + 1, valueSize).toByteArray();
        found.items.append(std::move(item));
        // An item with key "Title" and a 3-byte value at position 0 has its NUL at 13 and its
        // value at 14, so the next item starts at 17.
        position = keyEnd + 1 + valueSize;
    }
    if (position != itemsEnd)
        return std::nullopt; // bytes no item accounts for: the count or a size is wrong
    return found;
}

std::optional<QList<ApeTag::Item>> ApeTag::readItems(const ZorvFilePath& path)
{
    const ZorvReadOnlyFile file(path);
    if (!file.isOpen())
        return std::nullopt;
    const qint64 size = file.size();
    // Most tags, pictures and all, fit the first read from the end; a larger one takes a second.
    const qint64 firstRead = std::min<qint64>(size, 64 * 1024);
    const std::optional<QByteArray> read = file.read(size - firstRead, firstRead);
    if (!read)
        return std::nullopt;
    // At most 160 bytes matter for locating the footer: the footer itself and an ID3v1 tag behind
    // it.
    const QByteArrayView tail = QByteArrayView(*read).last(std::min<qint64>(read->size(), footerSize + id3v1Size));
    // The footer sits at the end, or before an ID3v1 tag.
    qsizetype footerAt = tail.size() - footerSize;
    if ((footerAt < 0 || tail.sliced(footerAt, 8) != QByteArrayView(preamble, 8)) && tail.size() >= id3v1Size
        && tail.sliced(tail.size() - id3v1Size, 3) == "TAG")
        footerAt = tail.size() - id3v1Size - footerSize;
    if (footerAt < 0 || tail.sliced(footerAt, 8) != QByteArrayView(preamble, 8))
        return std::nullopt;
    const qint64 tagSize = ByteFields::readUInt32LE(tail, footerAt + 12);
    // The whole tag, its header and what follows it: find() walks it as it walks a whole file.
    const qint64 wanted = std::min<qint64>(size, tagSize + footerSize + (tail.size() - footerAt - footerSize));
    // Must precede the second read, so that a false size cannot cause a huge one.
    if (tagSize > maximumTagSize)
        return std::nullopt;
    std::optional<QByteArray> end = wanted <= read->size() ? std::optional(read->last(wanted)) : file.read(size - wanted, wanted);
    if (!end)
        return std::nullopt;
    std::optional<Found> found = find(*end);
    if (!found || found->items.isEmpty())
        return std::nullopt;
    return std::move(found->items);
}

// Keys are compared in upper case, so their spelling in the file does not matter. When several
// items map to one field, the later one overwrites the earlier.
AudioTagMetadata ApeTag::metadataOf(const QList<Item>& items)
{
    AudioTagMetadata metadata;
    for (const Item& item : items) {
        const QByteArray key = item.key.toUpper();
        if (key == "COVER ART (FRONT)" && !item.isText()) {
            // A cover's value is a file name, a NUL and the image. Without the NUL, or with
            // nothing after it, the cover is ignored.
            const qsizetype nameEnd = item.value.indexOf('\0');
            if (nameEnd >= 0 && nameEnd + 1 < item.value.size()) {
                metadata.artworkData = item.value.mid(nameEnd + 1);
                metadata.artworkMimeType = ImageMimeType::detect(*metadata.artworkData);
            }
            continue;
        }
        if (!item.isText())
            continue;
        // Several values are separated by NUL; the record holds the first.
        const QString value = QString::fromUtf8(item.value.left(item.value.indexOf('\0') < 0 ? item.value.size() : item.value.indexOf('\0')));
        if (key == "TITLE")
            metadata.title = value;
        else if (key == "ARTIST")
            metadata.artist = value;
        else if (key == "ALBUM")
            metadata.album = value;
        else if (key == "ALBUM ARTIST" || key == "ALBUMARTIST" || key == "ALBUM_ARTIST")
            metadata.albumArtist = value;
        else if (key == "GENRE")
            metadata.genre = value;
        else if (key == "YEAR" || key == "DATE")
            metadata.year = TagNumberText::year(value);
        else if (key == "TRACK" || key == "TRACKNUMBER")
            metadata.trackNumber = TagNumberText::position(value);
        else if (key == "DISC" || key == "DISCNUMBER")
            metadata.discNumber = TagNumberText::position(value);
        else if (key == "COMMENT")
            metadata.comment = value;
        else if (key == "CUESHEET")
            metadata.cueSheetText = QString::fromUtf8(item.value);
        else
            metadata.replayGain.take(QString::fromLatin1(key), value);
    }
    return metadata;
}

// Each item is value size, flags, key, NUL and value. "Title" with the value "Abc" takes 4 + 4 + 5
// + 1 + 3 = 17 bytes, so the size field says 49 and the tag with its header is 81 bytes long.
QByteArray ApeTag::build(const QList<Item>& items)
{
    QByteArray body;
    for (const Item& item : items) {
        ByteFields::appendUInt32LE(body, static_cast<std::uint32_t>(item.value.size()));
        ByteFields::appendUInt32LE(body, item.flags);
        body.append(item.key).append('\0').append(item.value);
    }
    const auto frame = [&](bool isHeader) {
        QByteArray bytes(preamble, 8);
        ByteFields::appendUInt32LE(bytes, version2);
        ByteFields::appendUInt32LE(bytes, static_cast<std::uint32_t>(body.size() + footerSize));
        ByteFields::appendUInt32LE(bytes, static_cast<std::uint32_t>(items.size()));
        // Both ends announce the header, because find() looks for one only when the footer's flag
        // is set; the second flag tells the header from the footer.
        ByteFields::appendUInt32LE(bytes, hasHeaderFlag | (isHeader ? isHeaderFlag : 0));
        bytes.append(QByteArray(8, '\0'));
        return bytes;
    };
    return frame(true) + body + frame(false);
}
