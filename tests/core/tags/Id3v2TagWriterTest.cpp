/*
 * Checks AudioTagEditorEngine::writeID3v23 on files in a temporary folder: which bytes it writes,
 * what it keeps from an old tag, and that the audio behind the tag is unchanged. Most tests put a
 * tag built in memory in front of made-up audio, write a record, then compare raw bytes or read
 * the record back. tagLength finds the border between tag and audio, so the two can be judged
 * apart even when the tag changes size. One test encodes a real MP3 and has ffprobe and id3v2 read
 * the result, so it needs those programs, lame and ffmpeg installed.
 */
#include "core/tags/AudioTagEditorEngine.h"
#include "support/AudioFixtureTools.h"
#include "support/TagBytes.h"
#include "support/TagMetadataPrinter.h"
#include "support/TemporaryHome.h"

#include <QMap>

#include <gtest/gtest.h>

using namespace AudioFixtureTools;
using namespace TagBytes;

namespace {

// 732 bytes: a four-byte MPEG frame header, 600 bytes of filler and a 128-byte ID3v1 tag. The
// ID3v1 tag counts as audio here, so a write that dropped or altered it would fail the comparisons
// too.
const QByteArray audio = QByteArray("\xFF\xFB\x90\x64", 4) + QByteArray(600, '\x55') + "TAG" + QByteArray(125, 'v');

// Where the audio starts: after header, frames, padding and footer of the tag at the start.
qsizetype tagLength(const QByteArray& file)
{
    // A file with no tag gives 0, so file.mid(tagLength(file)) is then the whole file. Past this
    // line the ten header bytes must exist, as offsets up to 9 are read.
    if (!file.startsWith("ID3"))
        return 0;
    const auto b = [&](int i) { return qsizetype(static_cast<unsigned char>(file[i]) & 0x7F); };
    const qsizetype footer = (file[5] & 0x10) ? 10 : 0;
    // Each size byte carries seven bits. For the padded tag with a body of 2,014 bytes they are 00
    // 00 0F 5E, giving 15 * 128 + 94, and the audio starts at 2,024. The size leaves out header
    // and footer, hence the two additions. The cap keeps the result inside a file that is shorter
    // than its tag claims.
    return std::min<qsizetype>(10 + (b(6) << 21 | b(7) << 14 | b(8) << 7 | b(9)) + footer, file.size());
}

// Fills text, number and artwork fields together, so a round trip shows which of them gets lost. İ
// lies outside Latin-1, so storing the comment in that encoding would fail the comparison. The
// MIME type is detected from the artwork, which keeps the two consistent.
AudioTagMetadata fullRecord(const QByteArray& artwork)
{
    return {.title = QStringLiteral(u"Gül"), .artist = QStringLiteral("Band"), .album = QStringLiteral("Record"),
            .albumArtist = QStringLiteral("Various"), .genre = QStringLiteral("Jazz"), .year = 2021, .trackNumber = 7,
            .discNumber = 2, .comment = QStringLiteral(u"İyi"), .artworkData = artwork,
            .artworkMimeType = AudioTagEditorEngine::detectImageMimeType(artwork)};
}

// GoogleTest builds a new fixture object for each test, so the temporary folder is new as well and
// several tests can use the name a.mp3.
class Id3v2TagWriterTest : public ::testing::Test {
protected:
    // An existing file of the same name is replaced, which lets a loop reuse one path for its
    // cases.
    QString file(const QString& name, const QByteArray& bytes)
    {
        const QString path = m_home.filePath(name);
        writeFile(path, bytes);
        return path;
    }

    TemporaryHome m_home;
};

TEST_F(Id3v2TagWriterTest, writesTheExactFramesInOrder)
{
    const QString path = file(QStringLiteral("a.mp3"), audio);
    AudioTagEditorEngine::writeID3v23({.title = QStringLiteral("Hi"), .year = 1999, .comment = QStringLiteral("c"),
                                       .artworkData = QByteArray("JPEGDATA")},
                                      path);
    // Frame sizes count the payload without the ten-byte frame header. Encoding byte, byte-order
    // mark and two UTF-16 units make 1 + 2 + 4 = 7 here, and four digits make 1 + 2 + 8 = 11 in
    // TYER.
    const QByteArray tit2 = "TIT2" + uint32BE(7) + QByteArray(2, '\0') + QByteArray("\x01\xFF\xFEH\0i\0", 7);
    const QByteArray tyer = "TYER" + uint32BE(11) + QByteArray(2, '\0') + QByteArray("\x01\xFF\xFE" "1\0" "9\0" "9\0" "9\0", 11);
    // Encoding, language, byte-order mark and terminator of the empty description, then mark and
    // text: 1 + 3 + 2 + 2 + 2 + 2 = 12. The literal is split because e and c are hex digits, which
    // \x01 and \xFE would otherwise swallow.
    const QByteArray comm = "COMM" + uint32BE(12) + QByteArray(2, '\0')
                            + QByteArray("\x01" "eng" "\xFF\xFE\0\0" "\xFF\xFE" "c\0", 12);
    // The record names no MIME type and its bytes carry no image signature, yet the frame is
    // expected to say image/jpeg.
    const QByteArray apic = "APIC" + uint32BE(22) + QByteArray(2, '\0') + QByteArray("\0image/jpeg\0\x03\0JPEGDATA", 22);
    const QByteArray frames = tit2 + tyer + comm + apic;
    EXPECT_EQ(readFile(path), QByteArray("ID3\x03\0\0", 6) + synchsafe(frames.size()) + frames + audio);
}

TEST_F(Id3v2TagWriterTest, emptyRecordLeavesATenByteTagBeforeTheAudio)
{
    const QString path = file(QStringLiteral("a.mp3"), id3Tag(3, {{"TIT2", latin1Text("Old")}}) + audio);
    AudioTagEditorEngine::writeID3v23({.title = QString(), .genre = QString()}, path); // empty texts write nothing
    EXPECT_EQ(readFile(path), QByteArray("ID3\x03\0\0\0\0\0\0", 10) + audio);
}

TEST_F(Id3v2TagWriterTest, rewritingReplacesAnyOldTagAndKeepsTheAudio)
{
    QByteArray withFooter = id3Tag(4, {{"TIT2", latin1Text("Old")}}, 0x10);
    // A version 2.4 footer repeats the header under the marker 3DI. Its ten bytes are not part of
    // the size field, so ignoring flag 0x10 would leave them in front of the audio.
    withFooter += "3DI" + withFooter.mid(3, 7);
    // The size given counts the TIT2 frame, 10 + 1 + 3 = 14 bytes, plus the 2,000 zero bytes
    // appended outside id3Tag.
    const QByteArray padded = id3Tag(3, {{"TIT2", latin1Text("Old")}}, 0, {}, 14 + 2000) + QByteArray(2000, '\0');
    // writtenVersion states the rule for the new tag: version 4 stays 4, while version 3, version
    // 2.2 and untagged files end up with version 3.
    const struct {
        const char* name;
        QByteArray oldTag;
        char writtenVersion;
    } cases[] = {
        {"v3 with 2,000 bytes of padding", padded, 3},
        {"v4 with footer", withFooter, 4},
        {"v2.2", QByteArray("ID3\x02\0\0", 6) + synchsafe(12) + "TT2" + QByteArray("\0\0\x06\0Old!!", 9), 3},
        {"no tag", {}, 3},
    };
    const AudioTagMetadata record{.title = QStringLiteral("New")};
    const qsizetype newTagSize = 10 + 10 + 1 + 2 + 6; // header, TIT2 header, encoding, byte-order mark, "New"
    for (const auto& c : cases) {
        const QString path = file(QStringLiteral("a.mp3"), c.oldTag + audio);
        AudioTagEditorEngine::writeID3v23(record, path);
        const QByteArray written = readFile(path);
        EXPECT_EQ(written.left(6), QByteArray("ID3") + c.writtenVersion + QByteArray(2, '\0')) << c.name;
        // 29 + 732 = 761 bytes whatever the old tag was, which shows that padding and footer are
        // gone.
        EXPECT_EQ(written.size(), newTagSize + audio.size()) << c.name;
        EXPECT_EQ(sha256(written.mid(tagLength(written))), sha256(audio)) << c.name;
        EXPECT_EQ(AudioTagEditorEngine::parseID3v2Data(written), record) << c.name;
    }
}

TEST_F(Id3v2TagWriterTest, framesTheWriterDoesNotManageAreKept)
{
    const QByteArray png = QByteArray("\x89PNG\r\n\x1A\n", 8) + "pixels";
    const QString path = file(QStringLiteral("a.mp3"),
                              id3Tag(3, {{"TIT2", latin1Text("Old")}, {"TXXX", latin1Text("custom")},
                                         {"APIC", QByteArray("\0image/png\0\x03\0", 13) + png}})
                                  + audio);
    // Follows the path of an edit: read, change one field, write. The artwork has to pass through
    // the record intact, while TXXX, which reading skips, must be carried over from the old tag
    // byte for byte.
    AudioTagMetadata record = AudioTagEditorEngine::readID3v2Metadata(path);
    ASSERT_EQ(record.artworkData, png);
    record.title = QStringLiteral("New");
    AudioTagEditorEngine::writeID3v23(record, path);
    const QByteArray written = readFile(path);
    EXPECT_TRUE(written.contains("TIT2"));
    EXPECT_TRUE(written.contains("APIC"));
    EXPECT_TRUE(written.contains(id3Frame(3, {"TXXX", latin1Text("custom")})));
    EXPECT_EQ(AudioTagEditorEngine::readID3v2Metadata(path), record);
}

TEST_F(Id3v2TagWriterTest, realMp3RoundTripIsReadByIndependentTools)
{
    const QString path = m_home.filePath(QStringLiteral("real.mp3"));
    makeMp3(path, {QStringLiteral("--tt"), QStringLiteral("Lame Title"), QStringLiteral("--ta"), QStringLiteral("Lame Artist"),
                   QStringLiteral("--add-id3v2"), QStringLiteral("--pad-id3v2-size"), QStringLiteral("2000")});
    const QByteArray original = readFile(path);
    // This check and the next confirm that lame wrote what the test relies on: an old ID3v2 title
    // to replace and a closing ID3v1 tag to preserve.
    ASSERT_EQ(AudioTagEditorEngine::readID3v2Metadata(path).title, QStringLiteral("Lame Title"));
    ASSERT_TRUE(original.right(128).startsWith("TAG")) << "lame wrote no ID3v1 tag to keep";
    const QByteArray artwork = makeImage(m_home.filePath(QStringLiteral("cover.png")), QStringLiteral("png"));
    const AudioTagMetadata record = fullRecord(artwork);

    AudioTagEditorEngine::writeID3v23(record, path);
    const QByteArray once = readFile(path);
    EXPECT_EQ(sha256(once.mid(tagLength(once))), sha256(original.mid(tagLength(original))));
    // Apart from the artwork, the new frames add far fewer than 2,000 bytes, so the file stays
    // below this sum only if the padding went.
    EXPECT_LT(once.size(), original.size() + artwork.size()) << "the old padding is dropped";
    EXPECT_EQ(AudioTagEditorEngine::readID3v2Metadata(path), record);

    const QMap<QString, QString> probed = ffprobeTags(path);
    EXPECT_EQ(probed.value(QStringLiteral("title")), QStringLiteral(u"Gül"));
    EXPECT_EQ(probed.value(QStringLiteral("artist")), QStringLiteral("Band"));
    EXPECT_EQ(probed.value(QStringLiteral("album")), QStringLiteral("Record"));
    EXPECT_EQ(probed.value(QStringLiteral("album_artist")), QStringLiteral("Various"));
    EXPECT_EQ(probed.value(QStringLiteral("genre")), QStringLiteral("Jazz"));
    EXPECT_EQ(probed.value(QStringLiteral("date")), QStringLiteral("2021"));
    EXPECT_EQ(probed.value(QStringLiteral("track")), QStringLiteral("7"));
    EXPECT_EQ(probed.value(QStringLiteral("disc")), QStringLiteral("2"));
    EXPECT_EQ(probed.value(QStringLiteral("comment")), QStringLiteral(u"İyi"));

    const ToolRun listed = run(QStringLiteral("id3v2"), {QStringLiteral("-l"), path});
    EXPECT_EQ(listed.exitCode, 0);
    const QString listing = QString::fromLatin1(listed.out);
    EXPECT_TRUE(listing.contains(QStringLiteral("id3v2 tag info")) && listing.contains(QStringLiteral("TALB")))
        << listing.toStdString();
    EXPECT_TRUE(listing.contains(QStringLiteral("image/png, %1 bytes").arg(artwork.size()))) << listing.toStdString();

    AudioTagEditorEngine::writeID3v23(record, path);
    EXPECT_EQ(sha256(readFile(path)), sha256(once)) << "writing the same record twice gives the same file";
}

TEST_F(Id3v2TagWriterTest, tagsBeyondTheSizeFieldAreRefusedAndTheFileKept)
{
    const QString path = file(QStringLiteral("a.mp3"), id3Tag(3, {{"TIT2", latin1Text("Old")}}) + audio);
    const QByteArray before = readFile(path);
    // The artwork alone is 268,435,455 bytes, the highest number four synchsafe bytes can express,
    // so this test needs several hundred megabytes of memory once the data is copied into a frame.
    const QByteArray huge(0x0FFF'FFFF, 'j'); // with its frame header the tag no longer fits 28 bits
    try {
        AudioTagEditorEngine::writeID3v23({.artworkData = huge}, path);
        // FAIL records the failure and returns. It throws nothing, so the handler below cannot
        // hide it.
        FAIL() << "an oversize tag was written";
    } catch (const AudioTagError& error) {
        EXPECT_EQ(error.errorCase(), AudioTagError::Case::fileWriteFailed);
        EXPECT_TRUE(error.description().startsWith(QStringLiteral("Could not write metadata atomically: ")));
    }
    EXPECT_EQ(readFile(path), before);
}

} // namespace
