/*
 * Reads and rewrites tags through TagLib as the counterpart to the engine's benchmark work. The
 * reading entry point picks a reader by file suffix, and each reader adds text lengths, numbers
 * and picture sizes into a checksum, which forces every field to be fetched. A file without the
 * expected tag adds nothing for it and does not stop the run. Rewriting opens each file, changes
 * only the title and saves in place, so later rounds work on what earlier ones left.
 */
#include "TagLibTagWork.h"

#include <QFile>

#include <apetag.h>
#include <attachedpictureframe.h>
#include <flacfile.h>
#include <id3v2tag.h>
#include <mpegfile.h>
#include <opusfile.h>
#include <vorbisfile.h>
#include <wavpackfile.h>
#include <xiphcomment.h>

namespace TagLibTagWork {

namespace {

std::int64_t readMp3(const QByteArray& path)
{
    // The false argument leaves out the audio properties, so the time goes to the tag alone; the
    // other files here are opened the same way.
    TagLib::MPEG::File file(path.constData(), false);
    TagLib::ID3v2::Tag* tag = file.ID3v2Tag();
    if (!tag)
        return 0;
    const TagLib::ID3v2::FrameListMap& frames = tag->frameListMap();
    std::int64_t checksum = tag->title().size() + tag->artist().size() + tag->album().size() + tag->genre().size()
                            + tag->comment().size() + tag->year() + tag->track();
    // Album artist and disc number have no getter in TagLib's common tag interface, so they are
    // looked up by frame ID. Both guards are needed before front(), which must not be called on an
    // empty list.
    for (const char* id : {"TPE2", "TPOS"}) {
        if (frames.contains(id) && !frames[id].isEmpty())
            checksum += frames[id].front()->toString().size();
    }
    if (frames.contains("APIC") && !frames["APIC"].isEmpty()) {
        // A frame filed under APIC need not be of the picture class, so the cast is checked before
        // its data is used.
        const auto* picture = dynamic_cast<const TagLib::ID3v2::AttachedPictureFrame*>(frames["APIC"].back());
        if (picture)
            checksum += picture->picture().size() + picture->mimeType().size();
    }
    return checksum;
}

// The fields the engine reads from a Vorbis comment, pictures included.
std::int64_t readComment(TagLib::Ogg::XiphComment* comment)
{
    if (!comment)
        return 0;
    std::int64_t checksum = comment->title().size() + comment->artist().size() + comment->album().size()
                            + comment->genre().size() + comment->comment().size() + comment->year() + comment->track();
    const TagLib::Ogg::FieldListMap& fields = comment->fieldListMap();
    for (const char* key : {"ALBUMARTIST", "DISCNUMBER"}) {
        if (fields.contains(key) && !fields[key].isEmpty())
            checksum += fields[key].front().size();
    }
    const TagLib::List<TagLib::FLAC::Picture*> pictures = comment->pictureList();
    // The first picture is counted here and the last one in readMp3 and readFlac; with a single
    // cover per file the choice makes no difference.
    if (!pictures.isEmpty())
        checksum += pictures.front()->data().size() + pictures.front()->mimeType().size();
    return checksum;
}

std::int64_t readWavPack(const QByteArray& path)
{
    TagLib::WavPack::File file(path.constData(), false);
    TagLib::APE::Tag* tag = file.APETag();
    if (!tag)
        return 0;
    std::int64_t checksum = tag->title().size() + tag->artist().size() + tag->album().size() + tag->genre().size()
                            + tag->comment().size() + tag->year() + tag->track();
    // TagLib keeps APE item keys in upper case, so the lookups must be spelled that way.
    const TagLib::APE::ItemListMap& items = tag->itemListMap();
    for (const char* key : {"ALBUM ARTIST", "DISC"}) {
        if (items.contains(key))
            checksum += items[key].toString().size();
    }
    if (items.contains("COVER ART (FRONT)"))
        checksum += items["COVER ART (FRONT)"].binaryData().size();
    return checksum;
}

std::int64_t readFlac(const QByteArray& path)
{
    TagLib::FLAC::File file(path.constData(), false);
    std::int64_t checksum = 0;
    // A missing comment skips only the text fields; the pictures below are still counted.
    if (TagLib::Ogg::XiphComment* comment = file.xiphComment()) {
        checksum += comment->title().size() + comment->artist().size() + comment->album().size() + comment->genre().size()
                    + comment->comment().size() + comment->year() + comment->track();
        const TagLib::Ogg::FieldListMap& fields = comment->fieldListMap();
        for (const char* key : {"ALBUMARTIST", "DISCNUMBER"}) {
            if (fields.contains(key) && !fields[key].isEmpty())
                checksum += fields[key].front().size();
        }
    }
    // FLAC keeps pictures in metadata blocks of their own, outside the Vorbis comment, so they are
    // asked of the file and readComment would not find them here.
    const TagLib::List<TagLib::FLAC::Picture*> pictures = file.pictureList();
    if (!pictures.isEmpty())
        checksum += pictures.back()->data().size() + pictures.back()->mimeType().size();
    return checksum;
}

} // namespace

std::int64_t readAll(const QStringList& files)
{
    std::int64_t checksum = 0;
    for (const QString& path : files) {
        const QByteArray name = QFile::encodeName(path);
        // The match is case sensitive, and any suffix not named here is read as WavPack.
        if (path.endsWith(QStringLiteral(".mp3")))
            checksum += readMp3(name);
        else if (path.endsWith(QStringLiteral(".flac")))
            checksum += readFlac(name);
        else if (path.endsWith(QStringLiteral(".ogg")))
            checksum += readComment(TagLib::Ogg::Vorbis::File(name.constData(), false).tag());
        else if (path.endsWith(QStringLiteral(".opus")))
            checksum += readComment(TagLib::Ogg::Opus::File(name.constData(), false).tag());
        else
            checksum += readWavPack(name);
    }
    return checksum;
}

std::int64_t rewriteAll(const QStringList& files, int round)
{
    // The remainder keeps the number to one digit for rounds from 0 up, so the title does not
    // grow: rounds 3 and 13 both write "Rewritten 3".
    const TagLib::String title(QStringLiteral("Rewritten %1").arg(round % 10).toStdString(), TagLib::String::UTF8);
    std::int64_t checksum = 0;
    for (const QString& path : files) {
        const QByteArray name = QFile::encodeName(path);
        if (path.endsWith(QStringLiteral(".mp3"))) {
            TagLib::MPEG::File file(name.constData(), false);
            // Passing true creates the tag when the file has none, so the result can be used
            // without a null check.
            file.ID3v2Tag(true)->setTitle(title);
            // StripOthers removes the other tag kinds from the file. save() returns a bool, so the
            // checksum here counts successful saves: 200 when all 200 files are written.
            checksum += file.save(TagLib::MPEG::File::ID3v2, TagLib::File::StripOthers, TagLib::ID3v2::v3);
        } else {
            // Everything that is not .mp3 is opened as FLAC, so the list may hold only those two
            // formats.
            TagLib::FLAC::File file(name.constData(), false);
            file.xiphComment(true)->setTitle(title);
            checksum += file.save();
        }
    }
    return checksum;
}

} // namespace TagLibTagWork
