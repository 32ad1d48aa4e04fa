/*
 * The new file is built wholly in memory, and the old one is replaced only once that has worked,
 * so each refusal in rewrite leaves the disk untouched. rewrite cuts the file into pages, checks
 * that they form one stream, gathers the header packets, swaps the comment packet for a rebuilt
 * one and lays the headers out on new pages. The pages after them are then renumbered by the
 * difference in header page count. The order matters: the renumbering relies on the page checks
 * made first.
 */
#include "core/tags/ogg/OggCommentWriter.h"

#include "core/tags/AudioTagError.h"
#include "core/tags/flac/FlacPictureBlock.h"
#include "core/tags/flac/VorbisCommentBlock.h"
#include "core/tags/io/AudioFileReplacement.h"
#include "core/tags/io/ByteFields.h"
#include "core/tags/io/ShownPictureChoice.h"
#include "core/tags/io/TagField.h"
#include "core/tags/ogg/OggCommentReader.h"
#include "core/tags/ogg/OggHeaderPackets.h"

#include <ogg/ogg.h>

#include <QList>

#include <optional>

namespace {

// Where an Ogg page's header keeps its sequence number, which a copied page gets anew (and with it its
// checksum).
constexpr int pageSequenceOffset = 18;
// A bit of the header type byte (byte 5): the page opens with the rest of a packet begun on an
// earlier page.
constexpr unsigned char continuedPacketFlag = 0x01;

[[noreturn]] void refuse(const QString& reason)
{
    throw AudioTagError::unrewritableOggStream(reason);
}

// An owned copy of one page; libogg's own ogg_page points into its sync buffer, which is freed
// before the pages are used.
struct Page {
    QByteArray header;
    QByteArray body;
};

// Every page of the file, each one's checksum checked by libogg; refused when anything between or after
// them is not a page.
QList<Page> pagesOf(QByteArrayView file)
{
    ogg_sync_state sync;
    ogg_sync_init(&sync);
    // The whole file goes in at once, so a result of 0 from ogg_sync_pageout below means the end,
    // not a wait for more data.
    char* buffer = ogg_sync_buffer(&sync, static_cast<long>(file.size()));
    std::copy(file.begin(), file.end(), buffer);
    ogg_sync_wrote(&sync, static_cast<long>(file.size()));
    QList<Page> pages;
    qsizetype consumed = 0;
    bool lostSync = false;
    ogg_page page;
    for (int result; (result = ogg_sync_pageout(&sync, &page)) != 0;) {
        if (result < 0) {
            // Only noted here and refused after ogg_sync_clear, since throwing at this point would
            // leak the sync buffer.
            lostSync = true;
            break;
        }
        pages.append({QByteArray(reinterpret_cast<const char*>(page.header), page.header_len),
                      QByteArray(reinterpret_cast<const char*>(page.body), page.body_len)});
        consumed += page.header_len + page.body_len;
    }
    ogg_sync_clear(&sync);
    // An unfinished page at the end gives no negative result, only 0; comparing the byte totals
    // catches it. With 10,000 bytes of file and 9,900 in whole pages, the last 100 cause a
    // refusal.
    if (lostSync || consumed != file.size() || pages.isEmpty())
        refuse(QStringLiteral("a page is damaged, or bytes that are no page lie between or after them"));
    return pages;
}

// The view shares the page's bytes, so what libogg writes through it changes the page. It holds
// only as long as neither array is resized or destroyed.
ogg_page viewOf(Page& page)
{
    return {reinterpret_cast<unsigned char*>(page.header.data()), static_cast<long>(page.header.size()),
            reinterpret_cast<unsigned char*>(page.body.data()), static_cast<long>(page.body.size())};
}

// The record field a comment feeds; every key VorbisCommentBlock reads into the record.
TagField fieldOf(const QByteArray& entry)
{
    // An entry without '=' gets an empty key and so belongs to no field. Keys are compared in
    // upper case because Vorbis comment names ignore case.
    const qsizetype equals = entry.indexOf('=');
    const QByteArray key = (equals < 0 ? QByteArray() : entry.left(equals)).toUpper();
    if (key == "TITLE")
        return TagField::title;
    if (key == "ARTIST")
        return TagField::artist;
    if (key == "ALBUM")
        return TagField::album;
    if (key == "ALBUMARTIST" || key == "ALBUM ARTIST")
        return TagField::albumArtist;
    if (key == "GENRE")
        return TagField::genre;
    if (key == "DATE" || key == "YEAR")
        return TagField::year;
    if (key == "TRACKNUMBER")
        return TagField::trackNumber;
    if (key == "DISCNUMBER")
        return TagField::discNumber;
    if (key == "COMMENT" || key == "DESCRIPTION")
        return TagField::comment;
    if (key == OggCommentReader::pictureKey)
        return TagField::picture;
    return TagField::none;
}

// The comment header's body with what the record changes: a field the record leaves as the file has
// it keeps its entries byte for byte (several artists, a date with a month), a changed one is written
// anew in front, every other entry stays in order, even one that is not UTF-8.
QByteArray rebuiltComments(QByteArrayView body, const AudioTagMetadata& metadata)
{
    const auto cutShort = [] { refuse(QStringLiteral("the comment header is cut short")); };
    // The two four-byte numbers, vendor length and comment count, are there even with an empty
    // vendor string and no comments.
    if (body.size() < 8)
        cutShort();
    const qint64 vendorLength = ByteFields::readUInt32LE(body, 0);
    // The known size is subtracted on the right rather than added to the length read from the
    // file. A 10-byte vendor string puts the count at offset 14 and the first entry at 18.
    if (vendorLength > body.size() - 8)
        cutShort();
    const std::uint32_t count = ByteFields::readUInt32LE(body, vendorLength + 4);
    QList<QByteArray> entries;
    qint64 position = vendorLength + 8;
    // The count comes from the file, so nothing is reserved by it: each entry must have its four
    // length bytes, and an exaggerated count ends in a refusal once the body runs out.
    for (std::uint32_t index = 0; index < count; ++index) {
        if (body.size() - position < 4)
            cutShort();
        const qint64 length = ByteFields::readUInt32LE(body, position);
        if (length > body.size() - position - 4)
            cutShort();
        entries.append(body.sliced(position + 4, length).toByteArray());
        position += 4 + length;
    }

    // The comparison base is what the reader makes of these same bytes, so a field counts as
    // changed only against what a user of the reader would have seen.
    const AudioTagMetadata before = OggCommentReader::fromCommentBody(body);
    QList<QByteArray> rewritten;
    for (const VorbisCommentBlock::Comment& comment : VorbisCommentBlock::fromMetadata(metadata)) {
        // fieldOf expects a whole entry, hence the '=' added to the bare key.
        if (tagFieldChanged(fieldOf(comment.key.toUtf8() + '='), before, metadata))
            rewritten.append((comment.key + u'=' + comment.value).toUtf8());
    }
    const bool newArtwork = artworkChanged(before, metadata);
    const QByteArray newPicture =
        newArtwork ? QByteArray(OggCommentReader::pictureKey) + '='
                         + FlacPictureBlock::build(artworkMimeTypeOf(metadata), *metadata.artworkData).toBase64()
                   : QByteArray();
    // The same test as above, turned round: a field's entries come either from the record or from
    // the file, not from both. If only the title changed, the new TITLE entry leads, the old one
    // is dropped and ARTIST entries are copied as they are. A changed field for which fromMetadata
    // gives no comment disappears.
    for (const QByteArray& entry : std::as_const(entries)) {
        if (!tagFieldChanged(fieldOf(entry), before, metadata))
            rewritten.append(entry);
    }
    if (newArtwork) {
        // The new cover takes the place of the picture the reader shows: the first front cover, else the last.
        qsizetype shownIndex = -1;
        // This must choose as OggCommentReader::fromCommentBody does, or the new cover would
        // replace a picture that is not the one shown. With a back cover at index 4 and front
        // covers at 6 and 7, index 6 is replaced and the others stay.
        ShownPictureChoice shownChoice;
        for (qsizetype index = 0; index < rewritten.size(); ++index) {
            if (fieldOf(rewritten[index]) != TagField::picture)
                continue;
            const QByteArray& entry = rewritten[index];
            const qsizetype equals = entry.indexOf('=');
            // `equals` cannot be -1 here: fieldOf names the picture field only for an entry that
            // has a key before '='.
            const std::optional<EmbeddedPicture> picture =
                OggCommentReader::pictureOf(QByteArrayView(entry).first(equals), QByteArrayView(entry).sliced(equals + 1));
            if (picture && shownChoice.offer(*picture))
                shownIndex = index;
        }
        if (shownIndex >= 0)
            rewritten[shownIndex] = newPicture;
        else
            rewritten.append(newPicture);
    }

    // The vendor length and string are copied together; the count after them is written anew
    // because entries may have been added or dropped.
    QByteArray out = body.first(vendorLength + 4).toByteArray();
    ByteFields::appendUInt32LE(out, static_cast<std::uint32_t>(rewritten.size()));
    for (const QByteArray& entry : std::as_const(rewritten)) {
        ByteFields::appendUInt32LE(out, static_cast<std::uint32_t>(entry.size()));
        out.append(entry);
    }
    return out;
}

// Lays the packets out on fresh pages of stream `serial`, numbered from 0, and reports through
// `pageCount` how many that took, which rewrite needs to renumber the rest.
QByteArray headerPages(int serial, const QList<QByteArray>& packets, qsizetype& pageCount)
{
    ogg_stream_state stream;
    ogg_stream_init(&stream, serial);
    QByteArray out;
    pageCount = 0;
    const auto flush = [&] {
        ogg_page page;
        // One flush can give several pages: a page holds at most 255 lacing values, and a comment
        // packet of 100,000 bytes needs 393.
        while (ogg_stream_flush(&stream, &page) != 0) {
            out.append(reinterpret_cast<const char*>(page.header), page.header_len);
            out.append(reinterpret_cast<const char*>(page.body), page.body_len);
            ++pageCount;
        }
    };
    for (qsizetype index = 0; index < packets.size(); ++index) {
        QByteArray bytes = packets[index];
        // Only the first packet is marked as beginning the stream. None is marked as ending it,
        // and the granule position is 0 because header packets hold no audio.
        ogg_packet packet{reinterpret_cast<unsigned char*>(bytes.data()), static_cast<long>(bytes.size()), index == 0 ? 1 : 0,
                          0, 0, static_cast<ogg_int64_t>(index)};
        ogg_stream_packetin(&stream, &packet);
        // The identification header has the first page to itself; the last header ends its page too.
        if (index == 0 || index + 1 == packets.size())
            flush();
    }
    ogg_stream_clear(&stream);
    return out;
}

// One logical stream from its first page to its last, no page missing: what the rewrite can number anew.
void checkSingleStream(QList<Page>& pages)
{
    ogg_page first = viewOf(pages.first());
    // OggHeaderPackets checks only the pages it is given, so the audio pages are checked here. A
    // beginning mark after the first page, or an end mark before the last, means that another
    // stream follows.
    for (qsizetype index = 0; index < pages.size(); ++index) {
        ogg_page page = viewOf(pages[index]);
        if (ogg_page_serialno(&page) != ogg_page_serialno(&first) || (index > 0 && ogg_page_bos(&page))
            || (ogg_page_eos(&page) && index + 1 < pages.size()))
            refuse(QStringLiteral("it holds more than one stream"));
        if (ogg_page_pageno(&page) != ogg_page_pageno(&first) + index)
            refuse(QStringLiteral("a page is missing"));
    }
}

} // namespace

QByteArray OggCommentWriter::rewrite(QByteArrayView file, const AudioTagMetadata& metadata)
{
    QList<Page> pages = pagesOf(file);
    checkSingleStream(pages);
    OggHeaderPackets headers;
    qsizetype oldHeaderPages = 0;
    // The increment comes before the page is tried, so after the loop `oldHeaderPages` is both the
    // number of header pages and the index of the first page to copy.
    while (oldHeaderPages < pages.size()) {
        ogg_page page = viewOf(pages[oldHeaderPages++]);
        if (headers.add(page))
            break;
    }
    if (!headers.isComplete())
        refuse(QStringLiteral("its headers end with the file"));
    // OggHeaderPackets sees only finished packets. An audio packet that merely starts on the last
    // header page shows up only by the next page continuing it, and its first part would be lost
    // with the old header pages.
    if (oldHeaderPages < pages.size() && static_cast<unsigned char>(pages[oldHeaderPages].header[5]) & continuedPacketFlag)
        refuse(QStringLiteral("the headers share a page with audio"));

    QList<QByteArray> packets = headers.packets();
    // Only the comment packet changes; the identification header and, for Vorbis, the setup header
    // go back in as they were read.
    packets[1] = headers.commentPacket(rebuiltComments(headers.commentBody(), metadata));
    qsizetype newHeaderPages = 0;
    QByteArray out = headerPages(headers.serial(), packets, newHeaderPages);
    // Negative when the new headers need fewer pages. If 2 header pages become 4, the shift is 2
    // and the page numbered 2 becomes 4.
    const qint64 shift = static_cast<qint64>(newHeaderPages) - oldHeaderPages;
    for (qsizetype index = oldHeaderPages; index < pages.size(); ++index) {
        Page& page = pages[index];
        ogg_page view = viewOf(page);
        const qint64 sequence = ogg_page_pageno(&view) + shift;
        if (sequence < 0 || sequence > 0xffffffffLL)
            refuse(QStringLiteral("its pages cannot be numbered anew"));
        // The number is stored low byte first: 300 becomes 2C 01 00 00.
        for (int byte = 0; byte < 4; ++byte)
            page.header[pageSequenceOffset + byte] = char(sequence >> (8 * byte) & 0xff);
        // Must follow the new number, as the checksum covers the page header too. `view` points at
        // the bytes just changed, so the result lands in `page.header`.
        ogg_page_checksum_set(&view);
        out += page.header;
        out += page.body;
    }
    return out;
}

void OggCommentWriter::write(const AudioTagMetadata& metadata, const ZorvFilePath& path)
{
    const QByteArray file = AudioFileReplacement::readWholeFile(path);
    const QByteArray rewritten = rewrite(file, metadata);
    AudioFileReplacement::replace(path, {rewritten});
}
