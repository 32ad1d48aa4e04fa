/*
 * Translates between the bytes of a comment block and the tag record, with a list of key and value
 * pairs as the step between. Reading goes from parse, which splits and decodes the entries, to
 * apply, which fills the record. Writing goes from fromMetadata to build, and the list lets a
 * writer add comments the record has no field for. The keys in apply, fromMetadata and
 * isManagedKey depend on each other and must be changed together.
 */
#include "core/tags/flac/VorbisCommentBlock.h"

#include "core/tags/io/ByteFields.h"
#include "core/tags/io/TagNumberText.h"

#include <QStringDecoder>

std::uint32_t VorbisCommentBlock::readLength(QByteArrayView body, qint64 offset)
{
    return ByteFields::readUInt32LE(body, offset);
}

QList<VorbisCommentBlock::Comment> VorbisCommentBlock::parse(QByteArrayView body)
{
    QList<Comment> comments;
    forEachEntry(body, [&](QByteArrayView key, QByteArrayView value) {
        if (std::optional<Comment> comment = decoded(key, value))
            comments.append(std::move(*comment));
    });
    return comments;
}

std::optional<VorbisCommentBlock::Comment> VorbisCommentBlock::decoded(QByteArrayView key, QByteArrayView value)
{
    // Stateless makes a sequence cut off at the end of the key an error instead of carrying it
    // into the value. The one check below covers both texts.
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    QString keyText = utf8.decode(key);
    QString valueText = utf8.decode(value);
    if (utf8.hasError())
        return std::nullopt;
    return Comment{std::move(keyText), std::move(valueText)};
}

void VorbisCommentBlock::apply(const QList<Comment>& comments, AudioTagMetadata& metadata)
{
    for (const Comment& comment : comments) {
        // The upper-case key serves the comparisons and is also what replayGain.take receives when
        // no branch matches.
        const QString key = comment.key.toUpper();
        if (key == u"TITLE")
            metadata.title = comment.value;
        else if (key == u"ARTIST")
            metadata.artist = comment.value;
        else if (key == u"ALBUM")
            metadata.album = comment.value;
        else if (key == u"ALBUMARTIST" || key == u"ALBUM ARTIST")
            metadata.albumArtist = comment.value;
        else if (key == u"GENRE")
            metadata.genre = comment.value;
        else if (key == u"DATE" || key == u"YEAR") {
            // A value without a readable year leaves the field alone, so it does not wipe a year
            // found earlier.
            if (const std::optional<int> year = TagNumberText::year(comment.value))
                metadata.year = year;
        } else if (key == u"TRACKNUMBER" || key == u"DISCNUMBER") {
            if (const std::optional<int> number = TagNumberText::position(comment.value))
                (key == u"TRACKNUMBER" ? metadata.trackNumber : metadata.discNumber) = number;
        } else if (key == u"COMMENT" || key == u"DESCRIPTION")
            metadata.comment = comment.value;
        else if (key == u"CUESHEET")
            metadata.cueSheetText = comment.value;
        else
            metadata.replayGain.take(key, comment.value);
    }
}

QByteArray VorbisCommentBlock::build(const QString& vendor, const QList<Comment>& comments)
{
    QByteArray body;
    const QByteArray vendorBytes = vendor.toUtf8();
    ByteFields::appendUInt32LE(body, static_cast<std::uint32_t>(vendorBytes.size()));
    body.append(vendorBytes);
    ByteFields::appendUInt32LE(body, static_cast<std::uint32_t>(comments.size()));
    for (const Comment& comment : comments) {
        // The length counts UTF-8 bytes, not characters: "TITLE=é" has 7 characters but is stored
        // with length 8. A key must not contain "=", because reading splits at the first one; a
        // value may.
        const QByteArray entry = (comment.key + u'=' + comment.value).toUtf8();
        ByteFields::appendUInt32LE(body, static_cast<std::uint32_t>(entry.size()));
        body.append(entry);
    }
    return body;
}

// CUESHEET and the keys left to replayGain are not listed although apply reads them: fromMetadata
// does not write them, so a writer that dropped them as managed would lose them.
bool VorbisCommentBlock::isManagedKey(const QString& key)
{
    static const QStringList managed = {
        QStringLiteral("TITLE"),       QStringLiteral("ARTIST"),     QStringLiteral("ALBUM"),
        QStringLiteral("ALBUMARTIST"), QStringLiteral("ALBUM ARTIST"), QStringLiteral("GENRE"),
        QStringLiteral("DATE"),        QStringLiteral("YEAR"),       QStringLiteral("TRACKNUMBER"),
        QStringLiteral("DISCNUMBER"),  QStringLiteral("COMMENT"),    QStringLiteral("DESCRIPTION")};
    return managed.contains(key.toUpper());
}

QList<VorbisCommentBlock::Comment> VorbisCommentBlock::fromMetadata(const AudioTagMetadata& metadata)
{
    QList<Comment> comments;
    // Unset and empty text both give no comment. As the old managed comments are not kept either,
    // clearing a field removes it from the file.
    const auto addText = [&](const char* key, const std::optional<QString>& text) {
        if (text && !text->isEmpty())
            comments.append({QString::fromLatin1(key), *text});
    };
    // Any number that is set is written, 0 included.
    const auto addNumber = [&](const char* key, std::optional<int> number) {
        if (number)
            comments.append({QString::fromLatin1(key), QString::number(*number)});
    };
    addText("TITLE", metadata.title);
    addText("ARTIST", metadata.artist);
    addText("ALBUM", metadata.album);
    addText("ALBUMARTIST", metadata.albumArtist);
    addText("GENRE", metadata.genre);
    // The year goes out as DATE alone; an old YEAR comment is managed and therefore disappears
    // instead of contradicting it.
    addNumber("DATE", metadata.year);
    addNumber("TRACKNUMBER", metadata.trackNumber);
    addNumber("DISCNUMBER", metadata.discNumber);
    addText("COMMENT", metadata.comment);
    return comments;
}
