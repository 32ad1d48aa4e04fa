/*
 * Turns the tags of a file into a flat list of entries for display, one per frame, comment or
 * metadata block. read() picks the format by extension, loads only as much of the file as the
 * listing may use, and hands the bytes to the ID3v2 or FLAC lister; Ogg files go to a lister that
 * reads through OggCommentReader. Text is shown shortened, pictures as type, MIME type and size.
 * ID3v2 frames and FLAC blocks that cannot be decoded still get an entry with their size, so they
 * don't vanish from the list.
 */
#include "core/tags/TagEntryReader.h"

#include "core/model/AudioCodecKind.h"
#include "core/tags/ogg/OggCommentReader.h"

#include "core/tags/flac/FlacMetadataBlock.h"
#include "core/tags/flac/FlacPictureBlock.h"
#include "core/tags/flac/VorbisCommentBlock.h"
#include "core/tags/id3v2/Id3v2FrameDecoder.h"
#include "core/tags/id3v2/Id3v2FrameWalker.h"
#include "core/tags/id3v2/Id3v2Header.h"
#include "core/tags/id3v2/Id3v2TagReader.h"
#include "kit/files/ZorvFileError.h"

#include "kit/files/ZorvFileSystem.h"

#include <QFile>

#include <algorithm>
#include <iterator>

namespace {

// Line feeds become spaces so that a value stays on one line. The ellipsis counts towards the
// limit: a text of 100 characters becomes its first 79 plus the ellipsis, 80 in all.
QString shortened(QString text)
{
    text.replace(u'\n', u' ');
    if (text.size() > TagEntryReader::maximumValueLength)
        text = text.left(TagEntryReader::maximumValueLength - 1) + u'…';
    return text;
}

// The L in the placeholder groups digits by the default locale, so 1234 reads "1,234 bytes" in
// English.
QString byteCount(qsizetype size)
{
    return QStringLiteral("%L1 bytes").arg(size);
}

QString pictureValue(const EmbeddedPicture& picture)
{
    return picture.mimeType + QStringLiteral(", ") + byteCount(picture.data.size());
}

// The array index is the picture type number, which ID3v2 and FLAC share, so the order of the
// names must not change: 3 is "front cover", 20 the last name. A number outside the array, such as
// 21, gives "type 21".
QString pictureTypeName(int type)
{
    static const char* const names[] = {"other", "file icon", "other file icon", "front cover", "back cover",
                                        "leaflet page", "media", "lead artist", "artist", "conductor", "band",
                                        "composer", "lyricist", "recording location", "during recording",
                                        "during performance", "screen capture", "bright coloured fish",
                                        "illustration", "band logotype", "publisher logotype"};
    return type >= 0 && type < int(std::size(names)) ? QString::fromLatin1(names[type]) : QStringLiteral("type %1").arg(type);
}

// Frames whose content starts with an encoding byte and a terminated description: TXXX, COMM, USLT.
// Nothing when the layout does not fit.
std::optional<TagEntry> describedFrame(const QString& id, QByteArrayView content)
{
    // TXXX and TXX lack the three language bytes that the comment decoder expects. A filler is put
    // in after the encoding byte, so one decoder serves both layouts: encoding, "A", NUL, "B" is
    // decoded as encoding, "xxx", "A", NUL, "B". Empty content has no encoding byte to insert
    // after and is passed on as it is.
    const bool hasLanguage = id == u"COMM" || id == u"USLT" || id == u"COM" || id == u"ULT";
    QByteArray asComment = content.toByteArray();
    if (!hasLanguage && !asComment.isEmpty())
        asComment.insert(1, "xxx", 3); // the comment layout, with a language the frame does not have
    const std::optional<Id3v2FrameDecoder::Comment> described = Id3v2FrameDecoder::decodeCommentPayload(asComment);
    if (!described)
        return std::nullopt;
    return TagEntry{id, described->description, shortened(described->text.value_or(QString()))};
}

// The order of the tests matters: TXXX and TXX must be caught before the general T branch, which
// would take their description for part of the text. A branch that cannot decode its frame returns
// nothing and falls through to the last line, which lists the bare size.
TagEntry id3v2Entry(const Id3v2Frame& frame, int majorVersion)
{
    const QString id = QString::fromLatin1(frame.id);
    // The size comes from the stored data here, since the content of such a frame cannot be
    // interpreted.
    if (!frame.isReadable)
        return {id, QStringLiteral("encrypted or damaged"), byteCount(frame.data.size())};
    const QByteArrayView content = frame.content;
    const bool v22 = majorVersion == 2;
    if (id == u"TXXX" || id == u"TXX" || id == u"COMM" || id == u"COM" || id == u"USLT" || id == u"ULT") {
        if (std::optional<TagEntry> entry = describedFrame(id, content))
            return *entry;
    } else if (id.startsWith(u'T')) {
        // An undecodable text frame is listed with an empty value, unlike the other kinds, which
        // fall back to their size.
        return {id, {}, shortened(Id3v2FrameDecoder::decodeTextPayload(content).value_or(QString()))};
    } else if (id.startsWith(u'W') && id != u"WXXX" && id != u"WXX") { // a bare ISO-8859-1 URL
        return {id, {}, shortened(QString::fromLatin1(content))};
    } else if (id == u"APIC" || id == u"PIC") {
        // ID3v2.2 pictures have a three-character image format where later versions have a
        // terminated MIME type, so each layout needs its own decoder.
        const std::optional<EmbeddedPicture> picture = v22 ? Id3v2FrameDecoder::decodeV22PicturePayload(content)
                                                           : Id3v2FrameDecoder::decodePicturePayload(content);
        if (picture)
            return {id, pictureTypeName(picture->pictureType), pictureValue(*picture)};
    } else if (id == u"PRIV" || id == u"UFID" || id == u"UFI" || id == u"POPM" || id == u"POP") {
        // Owner or e-mail address first, then binary data.
        const qsizetype end = content.indexOf('\0');
        // The NUL belongs to neither part: 9 bytes of content with the NUL at index 3 give a
        // 3-character owner and "5 bytes". Without a NUL the whole frame is listed by its size.
        if (end >= 0)
            return {id, QString::fromLatin1(content.first(end)), byteCount(content.size() - end - 1)};
    }
    return {id, {}, byteCount(content.size())};
}

// Types without a name here keep their number, so type 9 is listed as "BLOCK 9".
QString flacBlockName(int type)
{
    switch (type) {
    case FlacMetadataBlock::streamInfo:
        return QStringLiteral("STREAMINFO");
    case FlacMetadataBlock::padding:
        return QStringLiteral("PADDING");
    case 2:
        return QStringLiteral("APPLICATION");
    case 3:
        return QStringLiteral("SEEKTABLE");
    case FlacMetadataBlock::vorbisComment:
        return QStringLiteral("VORBIS_COMMENT");
    case 5:
        return QStringLiteral("CUESHEET");
    case FlacMetadataBlock::picture:
        return QStringLiteral("PICTURE");
    default:
        return QStringLiteral("BLOCK %1").arg(type);
    }
}

} // namespace

// The version is taken from the walker's header because it decides how picture frames are decoded.
QList<TagEntry> TagEntryReader::id3v2Entries(QByteArrayView tag)
{
    QList<TagEntry> entries;
    Id3v2FrameWalker walker(tag);
    while (const std::optional<Id3v2Frame> frame = walker.next())
        entries.append(id3v2Entry(*frame, walker.header().majorVersion));
    return entries;
}

QList<TagEntry> TagEntryReader::flacEntries(QByteArrayView file)
{
    QList<TagEntry> entries;
    if (!FlacMetadataBlock::hasSignature(file))
        return entries;
    // A comment block is replaced by its comments and has no entry of its own. A picture block
    // that does not parse yields no picture, and so ends in the last branch, listed by name and
    // size.
    FlacMetadataBlock::forEachBlock(file, [&](const FlacMetadataBlock& block, QByteArrayView body) {
        if (block.type == FlacMetadataBlock::vorbisComment) {
            for (const VorbisCommentBlock::Comment& comment : VorbisCommentBlock::parse(body))
                entries.append({comment.key, {}, shortened(comment.value)});
        } else if (const std::optional<EmbeddedPicture> picture =
                       block.type == FlacMetadataBlock::picture ? FlacPictureBlock::parse(body) : std::nullopt) {
            entries.append({flacBlockName(block.type), pictureTypeName(picture->pictureType), pictureValue(*picture)});
        } else {
            entries.append({flacBlockName(block.type), {}, byteCount(body.size())});
        }
    });
    return entries;
}

// An Ogg Vorbis or Opus file's comments; pictures by their type, as in FLAC files.
QList<TagEntry> oggEntries(const ZorvFilePath& path)
{
    QList<TagEntry> entries;
    const std::optional<QByteArray> body = OggCommentReader::readCommentBody(path);
    if (!body)
        return entries;
    for (const VorbisCommentBlock::Comment& comment : VorbisCommentBlock::parse(*body)) {
        // Each comment is offered to the picture decoder first; one it does not recognise is
        // listed as text.
        if (const std::optional<EmbeddedPicture> picture = OggCommentReader::pictureOf(comment.key.toLatin1(), comment.value.toLatin1()))
            entries.append({comment.key, pictureTypeName(picture->pictureType), pictureValue(*picture)});
        else
            entries.append({comment.key, {}, shortened(comment.value)});
    }
    return entries;
}

QList<TagEntry> TagEntryReader::read(const ZorvFilePath& path)
{
    const QString extension = path.suffix();
    // Ogg files leave before the file is opened here, as their reader takes the path itself.
    if (AudioCodecKind::isOggExtension(extension))
        return oggEntries(path);
    if (extension != u"mp3" && extension != u"flac")
        return {};
    QFile file;
    if (const ZorvFileSystem::Failure failure = ZorvFileSystem::openForReading(path, file))
        throw ZorvFileError::cannotOpen(path, *failure);
    // QFile::read() returns an empty array both at the end of the file and on failure, so error()
    // is checked after the read to tell them apart. Fewer bytes than asked for is not an error.
    const auto readUpTo = [&](qint64 count) {
        QByteArray bytes = file.read(count);
        if (file.error() != QFileDevice::NoError)
            throw ZorvFileError::cannotRead(path, file.errorString());
        return bytes;
    };
    if (extension == u"flac")
        return flacEntries(readUpTo(maximumFlacMetadataBytes));
    // The tag alone, as the reader reads it.
    QByteArray tag = readUpTo(Id3v2Header::size);
    // The header is parsed before anything more is read, because it holds the tag's size; a file
    // without one costs only this short read.
    const std::optional<Id3v2Header> header = Id3v2Header::parse(tag);
    if (!header)
        return {};
    // The body is appended to the header, since the walker starts from the header. The claimed
    // size is capped so that a false one cannot demand an unlimited read.
    tag += readUpTo(std::min<qint64>(header->tagSize, Id3v2TagReader::maximumTagBytes));
    return id3v2Entries(tag);
}
