#include "core/tags/flac/VorbisCommentBlock.h"

#include "core/tags/io/ByteFields.h"
#include "core/tags/io/TagNumberText.h"

#include <QStringDecoder>

QList<VorbisCommentBlock::Comment> VorbisCommentBlock::parse(QByteArrayView body)
{
    QList<Comment> comments;
    if (body.size() <= 7)
        return comments;
    const qint64 vendorLength = ByteFields::readUInt32LE(body, 0);
    if (body.size() < vendorLength + 8)
        return comments;
    const std::uint32_t count = ByteFields::readUInt32LE(body, vendorLength + 4);
    qint64 position = vendorLength + 8;
    for (std::uint32_t index = 0; index < count; ++index) {
        if (body.size() - position < 4)
            break;
        const qint64 length = ByteFields::readUInt32LE(body, position);
        if (position + 4 + length > body.size())
            break;
        QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
        const QString entry = utf8.decode(body.sliced(position + 4, length));
        position += 4 + length;
        const qsizetype equals = entry.indexOf(u'=');
        if (utf8.hasError() || equals < 0)
            continue;
        comments.append({entry.left(equals), entry.mid(equals + 1)});
    }
    return comments;
}

void VorbisCommentBlock::apply(const QList<Comment>& comments, AudioTagMetadata& metadata)
{
    for (const Comment& comment : comments) {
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
            if (const std::optional<int> year = TagNumberText::year(comment.value))
                metadata.year = year;
        } else if (key == u"TRACKNUMBER" || key == u"DISCNUMBER") {
            if (const std::optional<int> number = TagNumberText::position(comment.value))
                (key == u"TRACKNUMBER" ? metadata.trackNumber : metadata.discNumber) = number;
        } else if (key == u"COMMENT" || key == u"DESCRIPTION")
            metadata.comment = comment.value;
        else if (key == u"CUESHEET")
            metadata.cueSheetText = comment.value;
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
        const QByteArray entry = (comment.key + u'=' + comment.value).toUtf8();
        ByteFields::appendUInt32LE(body, static_cast<std::uint32_t>(entry.size()));
        body.append(entry);
    }
    return body;
}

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
    const auto addText = [&](const char* key, const std::optional<QString>& text) {
        if (text && !text->isEmpty())
            comments.append({QString::fromLatin1(key), *text});
    };
    const auto addNumber = [&](const char* key, std::optional<int> number) {
        if (number)
            comments.append({QString::fromLatin1(key), QString::number(*number)});
    };
    addText("TITLE", metadata.title);
    addText("ARTIST", metadata.artist);
    addText("ALBUM", metadata.album);
    addText("ALBUMARTIST", metadata.albumArtist);
    addText("GENRE", metadata.genre);
    addNumber("DATE", metadata.year);
    addNumber("TRACKNUMBER", metadata.trackNumber);
    addNumber("DISCNUMBER", metadata.discNumber);
    addText("COMMENT", metadata.comment);
    return comments;
}
