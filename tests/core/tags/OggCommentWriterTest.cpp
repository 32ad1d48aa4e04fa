/*
 * Tests rewriting the comments of Ogg Vorbis and Opus files without touching the sound. richFile()
 * builds a file with tags from ffmpeg and pictures and further comments from mutagen; a test
 * records mutagen's view, the audio packets and the decoded sound, writes through
 * AudioTagEditorEngine and compares again. One test changes a single title, another puts in a
 * cover too large for one page. The last hands over damaged, chained or foreign streams and
 * expects a refusal that names the reason and leaves the bytes alone.
 */
#include "core/tags/ogg/OggCommentWriter.h"

#include "core/tags/AudioTagEditorEngine.h"
#include "core/tags/AudioTagError.h"
#include "support/AudioFixtureTools.h"
#include "support/TemporaryHome.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

using namespace AudioFixtureTools;

namespace {

// mutagen, Debian's Python tag library, reads and writes the fixtures: an independent view of the
// comments and pictures. Debian's own Python, where python3-mutagen is installed.
const QString debianPython = QStringLiteral("/usr/bin/python3");

// Every comment (key in upper case, values in order) and every picture (type, MIME type, SHA-256 of
// the bytes) that mutagen reads.
const char* const dumpScript = R"(
import sys, json, base64, hashlib, mutagen
from mutagen.flac import Picture
f = mutagen.File(sys.argv[1])
comments, pictures = {}, []
for key, value in f.tags.items():
    if key.upper() == 'METADATA_BLOCK_PICTURE':
        for v in value:
            p = Picture(base64.b64decode(v))
            pictures.append([p.type, p.mime, hashlib.sha256(p.data).hexdigest()])
    else:
        comments[key.upper()] = value
print(json.dumps({'vendor': f.tags.vendor, 'comments': comments, 'pictures': pictures}, sort_keys=True))
)";

// Adds what a well-kept library file carries: several pictures, multi-valued and gain comments.
const char* const enrichScript = R"(
import sys, base64, mutagen
from mutagen.flac import Picture
f = mutagen.File(sys.argv[1])
blocks = []
for kind, mime, data in ((3, 'image/png', sys.argv[2]), (4, 'image/jpeg', sys.argv[3])):
    p = Picture(); p.type = kind; p.mime = mime; p.data = open(data, 'rb').read()
    blocks.append(base64.b64encode(p.write()).decode())
f.tags['METADATA_BLOCK_PICTURE'] = blocks
f.tags['ARTIST'] = ['First Artist', 'Second Artist']
f.tags['REPLAYGAIN_TRACK_GAIN'] = ['-7.50 dB']
f.tags['R128_TRACK_GAIN'] = ['-1234']
f.tags['LYRICS'] = ['line one\nline two']
f.tags['COMPOSER'] = ['Ümit Çağ']
f.save()
)";

// The view includes the vendor text, so a comparison of two views also demands that the vendor
// stays. If the script fails, the EXPECT marks the test as failed and an empty object is returned.
QJsonObject mutagenView(const QString& path)
{
    const ToolRun dump = run(debianPython, {QStringLiteral("-c"), QString::fromLatin1(dumpScript), path});
    EXPECT_EQ(dump.exitCode, 0) << dump.err.toStdString();
    return QJsonDocument::fromJson(dump.out).object();
}

// The audio packets and their timing as FFmpeg demuxes them, which must not change.
QByteArray audioPackets(const QString& path)
{
    // Asks for a hash of each packet's data along with its times, size and flags. The output is
    // compared as text, so a packet that is lost, moved in time or altered shows up as a
    // difference.
    const ToolRun packets = run(QStringLiteral("ffprobe"), {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-select_streams"), QStringLiteral("a"),
                                                            QStringLiteral("-show_entries"), QStringLiteral("packet=pts,dts,duration,size,flags,data_hash"),
                                                            QStringLiteral("-show_data_hash"), QStringLiteral("SHA256"), path});
    EXPECT_EQ(packets.exitCode, 0) << packets.err.toStdString();
    return packets.out;
}

QByteArray decodedAudio(const QString& path)
{
    // The md5 output gives one checksum over all decoded samples, which catches changes that only
    // matter once the packets are played.
    const ToolRun decoded = run(QStringLiteral("ffmpeg"), {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-i"), path,
                                                           QStringLiteral("-map"), QStringLiteral("0:a"), QStringLiteral("-f"),
                                                           QStringLiteral("md5"), QStringLiteral("-")});
    EXPECT_EQ(decoded.exitCode, 0) << decoded.err.toStdString();
    // FFmpeg can report a broken stream and still exit with 0, so its error output has to be empty
    // as well.
    EXPECT_TRUE(decoded.err.isEmpty()) << "FFmpeg reads the file without complaint: " << decoded.err.toStdString();
    return decoded.out;
}

struct OggCase {
    const char* name;
    QStringList codec;
};

// The extension makes ffmpeg choose the container, and the codec arguments choose what goes into
// it.
const OggCase oggCases[] = {
    {"rich.ogg", {QStringLiteral("-c:a"), QStringLiteral("libvorbis")}},
    {"rich.opus", {QStringLiteral("-c:a"), QStringLiteral("libopus")}},
};

class OggCommentWriterTest : public ::testing::Test {
protected:
    // A three-second file with tags from ffmpeg, then pictures and more comments from mutagen.
    QString richFile(const OggCase& c)
    {
        const QString path = m_home.filePath(QString::fromLatin1(c.name));
        // ffmpeg has to come first, since it creates the file that mutagen then opens and extends.
        // The title, album and date from here stay, because the script sets other keys.
        makeWithFfmpeg(path, c.codec + QStringList{QStringLiteral("-t"), QStringLiteral("3"), QStringLiteral("-metadata"),
                                                   QStringLiteral("title=Old Title"), QStringLiteral("-metadata"),
                                                   QStringLiteral("album=Record"), QStringLiteral("-metadata"),
                                                   QStringLiteral("date=2011")});
        const QString front = m_home.filePath(QStringLiteral("front.png")), back = m_home.filePath(QStringLiteral("back.jpg"));
        makeImage(front, QStringLiteral("png"));
        makeImage(back, QStringLiteral("mjpeg"));
        // The script takes the pictures by position: the first becomes the front cover, type 3,
        // and the second the back cover, type 4. Swapping them would give both the wrong MIME
        // type.
        const ToolRun enriched = run(debianPython, {QStringLiteral("-c"), QString::fromLatin1(enrichScript), path, front, back});
        EXPECT_EQ(enriched.exitCode, 0) << enriched.err.toStdString();
        return path;
    }

    TemporaryHome m_home;
};

TEST_F(OggCommentWriterTest, oneChangedFieldKeepsEveryOtherCommentPictureAndAudioPacket)
{
    for (const OggCase& c : oggCases) {
        SCOPED_TRACE(c.name);
        const QString path = richFile(c);
        const QJsonObject before = mutagenView(path);
        // Makes sure the fixture really holds two pictures; otherwise "nothing was lost" would be
        // proved on a file with nothing to lose.
        ASSERT_EQ(before.value(QStringLiteral("pictures")).toArray().size(), 2);
        const QByteArray packets = audioPackets(path), audio = decodedAudio(path);

        // Starts from the record as read, as an editor would, so all fields but the title go back
        // with the values they had.
        AudioTagMetadata metadata = AudioTagEditorEngine::readMetadata(path);
        metadata.title = QStringLiteral("New Title");
        ASSERT_TRUE(AudioTagEditorEngine::supportsDirectBinaryWrite(path));
        AudioTagEditorEngine::writeMetadata(metadata, path);

        // The expected view is the old one with the title exchanged. Whatever else differs, be it
        // a gain, the lyrics, a picture's hash or the vendor, fails the comparison.
        QJsonObject expected = before;
        QJsonObject comments = expected.value(QStringLiteral("comments")).toObject();
        comments.insert(QStringLiteral("TITLE"), QJsonArray{QStringLiteral("New Title")});
        // The two artists stay two: the field was not changed, so its entries are kept as they were.
        expected.insert(QStringLiteral("comments"), comments);
        EXPECT_EQ(QJsonDocument(mutagenView(path)).toJson().toStdString(), QJsonDocument(expected).toJson().toStdString());
        EXPECT_EQ(audioPackets(path), packets) << "audio packets, sizes, flags and timestamps unchanged";
        EXPECT_EQ(decodedAudio(path), audio);
        EXPECT_EQ(AudioTagEditorEngine::readMetadata(path).title, QStringLiteral("New Title"));

        // What `tags show --all` lists: every comment in file order, pictures by their type.
        const QList<TagEntry> entries = AudioTagEditorEngine::readAllTagEntries(path);
        QStringList identifiers, pictureKinds;
        for (const TagEntry& entry : entries) {
            identifiers.append(entry.identifier.toUpper());
            if (entry.identifier.toUpper() == u"METADATA_BLOCK_PICTURE")
                pictureKinds.append(entry.description);
        }
        // The two artists are listed as two entries, not joined into one, and the new title has
        // replaced the old one instead of joining it.
        EXPECT_EQ(identifiers.count(QStringLiteral("ARTIST")), 2);
        EXPECT_EQ(identifiers.count(QStringLiteral("TITLE")), 1);
        EXPECT_TRUE(identifiers.contains(QStringLiteral("R128_TRACK_GAIN")));
        EXPECT_EQ(pictureKinds.size(), 2);
        // value() gives an empty string for a missing entry, so a list that is too short fails
        // here without reading out of bounds.
        EXPECT_NE(pictureKinds.value(0), pictureKinds.value(1)) << "front and back cover are told apart";
    }
}

TEST_F(OggCommentWriterTest, aPictureLargerThanTheHeaderPagesSpreadsOverNewPages)
{
    for (const OggCase& c : oggCases) {
        SCOPED_TRACE(c.name);
        const QString path = richFile(c);
        // Taken before the cover is written, as the reference for the checks below.
        const QByteArray packets = audioPackets(path), audio = decodedAudio(path);
        const qint64 sizeBefore = readFile(path).size();

        // Noise does not compress: a picture of about 350 KB, several pages of header.
        const QString large = m_home.filePath(QStringLiteral("large.png"));
        const ToolRun made = run(QStringLiteral("ffmpeg"), {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-y"), QStringLiteral("-f"),
                                                            QStringLiteral("lavfi"), QStringLiteral("-i"),
                                                            QStringLiteral("color=c=gray:s=360x360,noise=alls=100:allf=t"),
                                                            QStringLiteral("-frames:v"), QStringLiteral("1"), large});
        ASSERT_EQ(made.exitCode, 0) << made.err.toStdString();
        const QByteArray picture = readFile(large);
        // A page holds at most 255 segments of 255 bytes, or 65,025 bytes. In base64, 200,000
        // bytes grow to more than 266,000 characters, so the comment header needs at least five
        // pages. A smaller picture would not test the spreading.
        ASSERT_GT(picture.size(), 200'000);
        AudioTagMetadata metadata = AudioTagEditorEngine::readMetadata(path);
        metadata.artworkData = picture;
        metadata.artworkMimeType = QStringLiteral("image/png");
        AudioTagEditorEngine::writeMetadata(metadata, path);

        // Base64 adds a third to the picture, which more than makes up for the small front cover
        // that goes away.
        EXPECT_GT(readFile(path).size(), sizeBefore + picture.size());
        const QJsonArray pictures = mutagenView(path).value(QStringLiteral("pictures")).toArray();
        ASSERT_EQ(pictures.size(), 2) << "the new cover takes the front cover's place; the back cover stays";
        // An entry is type, MIME type and hash, so index 2 is the hash. Looking at the first
        // picture also checks that the new cover took the old one's position and was not added at
        // the end.
        EXPECT_EQ(pictures[0].toArray()[2].toString().toLatin1(), sha256(picture));
        EXPECT_EQ(audioPackets(path), packets);
        // When the number of header pages changes, the pages after them need new sequence numbers
        // and therefore new checksums. A mistake there can leave the packets whole and still make
        // FFmpeg complain, which decodedAudio() checks too.
        EXPECT_EQ(decodedAudio(path), audio);
        EXPECT_EQ(AudioTagEditorEngine::readMetadata(path).artworkData, picture) << "FFmpeg shows the new cover";
    }
}

TEST_F(OggCommentWriterTest, whatCannotBeRewrittenSafelyIsRefusedAndLeftByteForByte)
{
    // The damaged variants are all made from this one good Vorbis file, so each is refused for the
    // change made to it and not for some other flaw.
    const QString vorbis = richFile(oggCases[0]);
    const QByteArray good = readFile(vorbis);
    const QString oggFlac = m_home.filePath(QStringLiteral("lossless.oga"));
    makeWithFfmpeg(oggFlac, {QStringLiteral("-c:a"), QStringLiteral("flac")});

    QByteArray damagedPage = good;
    // Flips one bit and keeps the length, so the page structure still looks right and the page's
    // checksum alone gives the damage away.
    damagedPage[damagedPage.size() / 2] = char(damagedPage[damagedPage.size() / 2] ^ 0x40);
    // The name serves as file name and as trace text. Cutting 100 bytes leaves the last page
    // incomplete, while the 300 added bytes come where a new page would have to start. The chained
    // file consists of two whole streams and has no damaged page, and the FLAC file is sound Ogg
    // with a codec that is not supported, so these two need reasons of their own.
    const struct {
        const char* name;
        QByteArray bytes;
        const char* reason;
    } cases[] = {
        {"damaged page.ogg", damagedPage, "a page is damaged"},
        {"cut short.ogg", good.left(good.size() - 100), "a page is damaged"},
        {"trailing bytes.ogg", good + QByteArray(300, 'x'), "a page is damaged"},
        {"chained.ogg", good + good, "more than one stream"},
        {"not ogg.ogg", QByteArray("RIFF") + QByteArray(400, '\0'), "a page is damaged"},
        {"holds flac.oga", readFile(oggFlac), "only Vorbis and Opus"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = m_home.filePath(QString::fromLatin1(c.name));
        writeFile(path, c.bytes);
        AudioTagMetadata metadata;
        metadata.title = QStringLiteral("Never Written");
        try {
            AudioTagEditorEngine::writeMetadata(metadata, path);
            // Reached if no exception came. The loop still goes on to the comparison of the bytes
            // and to the remaining cases.
            ADD_FAILURE() << "written";
        } catch (const AudioTagError& error) {
            EXPECT_EQ(error.errorCase(), AudioTagError::Case::unrewritableOggStream);
            // The error case is the same for all of these, so the text has to show that the file
            // was refused for the intended reason.
            EXPECT_TRUE(error.description().contains(QString::fromLatin1(c.reason))) << error.description().toStdString();
        }
        // The refusal has to leave the file complete: neither a half-written header nor a
        // shortened end may remain.
        EXPECT_EQ(readFile(path), c.bytes);
    }
}

} // namespace
