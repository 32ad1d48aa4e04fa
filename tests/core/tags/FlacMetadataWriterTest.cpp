/*
 * Tests rewriting the metadata of FLAC files: which blocks survive, in what order, and that the
 * audio after them stays the same. Small files are assembled from block bodies, written with the
 * fixture's file(), changed by the engine and taken apart again by layout(), which shares no code
 * with the engine. Damaged block chains and oversized pictures must raise an error and leave the
 * file as it was. A final test takes a file from the real flac encoder and has flac, metaflac and
 * ffprobe judge the result.
 */
#include "core/tags/AudioTagEditorEngine.h"
#include "support/AudioFixtureTools.h"
#include "support/TagBytes.h"
#include "support/TagMetadataPrinter.h"
#include "support/TemporaryHome.h"

#include <gtest/gtest.h>

using namespace AudioFixtureTools;
using namespace TagBytes;

namespace {

// Compared as a whole, so an expected block states its last flag as well as its type and body.
// Exactly one block, the final one, should carry that flag in a well-formed file.
struct Block {
    int type;
    bool isLast;
    QByteArray body;
    bool operator==(const Block&) const = default;
};

// The metadata blocks and the audio after them, walked independently of the engine.
struct FlacLayout {
    QList<Block> blocks;
    QByteArray audio;
};

FlacLayout layout(const QByteArray& file)
{
    FlacLayout result;
    // Skips the four signature bytes "fLaC" without checking them.
    qsizetype position = 4;
    while (position + 4 <= file.size()) {
        const auto header = reinterpret_cast<const unsigned char*>(file.constData() + position);
        // A header is one byte of flag and type, then a 24-bit length with the highest byte first.
        // For 84 00 10 00 the type is 4, the last flag is set and the body is 4096 bytes long.
        const qsizetype length = header[1] << 16 | header[2] << 8 | header[3];
        result.blocks.append({header[0] & 0x7F, (header[0] & 0x80) != 0, file.mid(position + 4, length)});
        // The length leaves out the header's own four bytes. If it points past the end, mid()
        // gives what there is, the loop stops and the audio comes out empty.
        position += 4 + length;
        if (header[0] & 0x80)
            break;
    }
    result.audio = file.mid(position);
    return result;
}

QList<int> types(const FlacLayout& flac)
{
    QList<int> result;
    for (const Block& block : flac.blocks)
        result.append(block.type);
    return result;
}

// Starts with the real eight-byte PNG signature, so the image type can be told from the data when
// a record names none. The length is passed explicitly, as for the other binary strings here.
const QByteArray png = QByteArray("\x89PNG\r\n\x1A\n", 8) + "new cover";
const QByteArray streamInfo = streamInfoBody(44100, 2, 16, 44100);
// One seek point takes 18 bytes, so this is a table with a single entry.
const QByteArray seekTable = QByteArray(18, '\x01');
// Begins with the sync code of a frame; the rest is filler that no decoder could play. The engine
// has to carry it over without looking inside.
const QByteArray audioFrames = QByteArray("\xFF\xF8\x69\x08", 4) + QByteArray(3000, '\x2A');

class FlacMetadataWriterTest : public ::testing::Test {
protected:
    // Uses the same name on each call, so a later call within a test starts over from fresh bytes.
    QString file(const QByteArray& bytes)
    {
        const QString path = m_home.filePath(QStringLiteral("t.flac"));
        writeFile(path, bytes);
        return path;
    }

    TemporaryHome m_home;
};

TEST_F(FlacMetadataWriterTest, rewritingDropsPaddingKeepsOtherBlocksAndAudio)
{
    const QByteArray oldPicture = pictureBody("image/jpeg", "old picture");
    const QByteArray original = flacFile({{0, streamInfo}, {3, seekTable},
                                          {4, vorbisCommentBody({"title=Foo", "REPLAYGAIN_TRACK_GAIN=-6.5 dB",
                                                                 "ENCODER=x", "ALBUM ARTIST=Old"})},
                                          {1, QByteArray(8192, '\0')}, {6, oldPicture, true}},
                                         audioFrames);
    const QString path = file(original);
    AudioTagEditorEngine::writeFLACMetadata({.title = QStringLiteral("New"), .albumArtist = QStringLiteral("Various"),
                                             .year = 1999, .trackNumber = 7},
                                            path);
    const QByteArray written = readFile(path);
    const FlacLayout flac = layout(written);
    // The padding, type 1, is gone and the others keep their order.
    EXPECT_EQ(types(flac), (QList<int>{0, 3, 4, 6}));
    EXPECT_EQ(flac.blocks[0], (Block{0, false, streamInfo}));
    EXPECT_EQ(flac.blocks[1], (Block{3, false, seekTable}));
    EXPECT_EQ(flac.blocks[3], (Block{6, true, oldPicture}));
    // The record's fields come first, under upper-case names, followed by the entries it does not
    // cover in their old order. "title=Foo" is replaced despite its lower case, and "ALBUM ARTIST"
    // counts as the album artist, so it must not survive beside ALBUMARTIST. The vendor text is
    // replaced too.
    const QByteArray comments = vorbisCommentBody({"TITLE=New", "ALBUMARTIST=Various", "DATE=1999", "TRACKNUMBER=7",
                                                   "REPLAYGAIN_TRACK_GAIN=-6.5 dB", "ENCODER=x"},
                                                  "ZorvMusic 1.0");
    EXPECT_EQ(flac.blocks[2], (Block{4, false, comments}));
    EXPECT_EQ(sha256(flac.audio), sha256(audioFrames));
    const qsizetype oldCommentSize = layout(original).blocks[2].body.size();
    // The padding takes 8192 bytes and its header 4, so the file shrinks by 8196, corrected by the
    // change in the comment block. Any other difference means that bytes were lost or added
    // elsewhere.
    EXPECT_EQ(written.size(), original.size() - (8192 + 4) + (comments.size() - oldCommentSize));
}

TEST_F(FlacMetadataWriterTest, picturesAreCarriedOverOrReplaced)
{
    const QByteArray front = pictureBody("image/jpeg", "front");
    const QByteArray back = pictureBody("image/png", "back", 4, "back");
    // The comment block sits between the pictures here. It is expected before both afterwards,
    // which turns the order 0, 6, 4, 6 into 0, 4, 6, 6.
    const QByteArray original = flacFile({{0, streamInfo}, {6, front}, {4, vorbisCommentBody({})}, {6, back, true}}, audioFrames);
    const struct {
        const char* name;
        AudioTagMetadata record;
        QByteArray expectedFront;
    } cases[] = {
        {"no artwork keeps every picture", {.title = QStringLiteral("T")}, front},
        {"the shown artwork unchanged keeps its block", {.artworkData = QByteArray("front"),
                                                         .artworkMimeType = QStringLiteral("image/jpeg")}, front},
        {"new artwork replaces the front cover", {.artworkData = png},
         uint32BE(3) + uint32BE(9) + "image/png" + QByteArray(20, '\0') + uint32BE(png.size()) + png},
        {"declared mime type is used", {.artworkData = QByteArray("raw"), .artworkMimeType = QStringLiteral("image/gif")},
         uint32BE(3) + uint32BE(9) + "image/gif" + QByteArray(20, '\0') + uint32BE(3) + "raw"},
    };
    for (const auto& c : cases) {
        const QString path = file(original);
        AudioTagEditorEngine::writeFLACMetadata(c.record, path);
        const FlacLayout flac = layout(readFile(path));
        EXPECT_EQ(types(flac), (QList<int>{0, 4, 6, 6})) << c.name;
        EXPECT_EQ(flac.blocks[2], (Block{6, false, c.expectedFront})) << c.name;
        // The back cover has to stay last and keep its flag, whatever happened to the front one.
        EXPECT_EQ(flac.blocks[3], (Block{6, true, back})) << c.name;
        EXPECT_EQ(flac.audio, audioFrames) << c.name;
    }
}

TEST_F(FlacMetadataWriterTest, withoutFrontCoverNewArtworkReplacesTheLastPicture)
{
    const QByteArray artist = pictureBody("image/jpeg", "artist", 8);
    const QByteArray other = pictureBody("image/jpeg", "other", 0);
    const QString path = file(flacFile({{0, streamInfo}, {6, artist}, {6, other, true}}, audioFrames));
    // Neither type 8 nor type 0 is a front cover, so the reader shows the last picture. The writer
    // must replace that same one, or the user would change a picture other than the one on
    // display.
    ASSERT_EQ(AudioTagEditorEngine::readFLACMetadata(path).artworkData, QByteArray("other"));
    AudioTagEditorEngine::writeFLACMetadata({.artworkData = png}, path);
    const FlacLayout flac = layout(readFile(path));
    ASSERT_EQ(types(flac), (QList<int>{0, 4, 6, 6}));
    EXPECT_EQ(flac.blocks[2].body, artist);
    EXPECT_EQ(AudioTagEditorEngine::readFLACMetadata(path).artworkData, png);
}

// The reader takes DESCRIPTION as the comment, so a kept DESCRIPTION would bring an edited or removed
// comment back on the next read.
TEST_F(FlacMetadataWriterTest, commentEditsStickWhenTheFileHasADescription)
{
    const QByteArray original = flacFile({{0, streamInfo}, {4, vorbisCommentBody({"COMMENT=a", "description=old"}), true}},
                                         audioFrames);
    // Covers an edited comment and a removed one. After the removal both entries have to be gone:
    // a kept COMMENT would bring back "a", a kept description "old".
    for (const std::optional<QString>& comment : {std::optional(QStringLiteral("edited")), std::optional<QString>()}) {
        const QString path = file(original);
        AudioTagMetadata record = AudioTagEditorEngine::readFLACMetadata(path);
        ASSERT_EQ(record.comment, QStringLiteral("old"));
        record.comment = comment;
        AudioTagEditorEngine::writeFLACMetadata(record, path);
        EXPECT_EQ(AudioTagEditorEngine::readFLACMetadata(path), record);
    }
}

TEST_F(FlacMetadataWriterTest, damagedLaterPictureDoesNotReplaceTheShownOne)
{
    const QByteArray shown = pictureBody("image/jpeg", "shown");
    // The second picture has a MIME type but no image data, so the reader passes over it. Counting
    // it as the shown one would lead the writer to the wrong block.
    const QString path = file(flacFile({{0, streamInfo}, {6, shown}, {6, pictureBody("image/png", {}), true}}, audioFrames));
    ASSERT_EQ(AudioTagEditorEngine::readFLACMetadata(path).artworkData, QByteArray("shown"));
    AudioTagEditorEngine::writeFLACMetadata({.title = QStringLiteral("T")}, path);
    const FlacLayout flac = layout(readFile(path));
    EXPECT_EQ(types(flac), (QList<int>{0, 4, 6, 6})) << "the damaged picture is kept as it was";
    EXPECT_EQ(flac.blocks[2], (Block{6, false, shown}));
    EXPECT_EQ(AudioTagEditorEngine::readFLACMetadata(path).artworkData, QByteArray("shown"));
}

TEST_F(FlacMetadataWriterTest, withoutPictureTheCommentBlockIsLast)
{
    const QString path = file(flacFile({{0, streamInfo}, {1, QByteArray(100, '\0'), true}}, audioFrames));
    AudioTagEditorEngine::writeFLACMetadata({}, path);
    const FlacLayout flac = layout(readFile(path));
    // Even an empty record gets a comment block, holding the vendor text and no entries. The last
    // flag was on the dropped padding and has to move to this block, or a reader would take audio
    // for another block header.
    EXPECT_EQ(flac.blocks, (QList<Block>{{0, false, streamInfo}, {4, true, vorbisCommentBody({}, "ZorvMusic 1.0")}}));
    EXPECT_EQ(flac.audio, audioFrames);
}

TEST_F(FlacMetadataWriterTest, damagedBlockChainsAreRefusedAndKept)
{
    // In the first case two sound blocks are followed by the end of the file, with none marked as
    // last. The header cut short has two of its four bytes.
    const struct {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        {"no last flag, ends inside the metadata", flacFile({{0, streamInfo}, {4, vorbisCommentBody({"TITLE=x"})}}, {})},
        {"block longer than the file", flacFile({{0, streamInfo}}, QByteArray("\x84\x00\x10\x00", 4) + "short")},
        {"header cut short", flacFile({{0, streamInfo}}, QByteArray("\x04\x00", 2))},
        {"signature only", QByteArray("fLaC")},
        {"not FLAC", QByteArray("RIFF....WAVEfmt ")},
        {"three bytes", QByteArray("fLa")},
    };
    for (const auto& c : cases) {
        const QString path = file(c.bytes);
        try {
            AudioTagEditorEngine::writeFLACMetadata({.title = QStringLiteral("x")}, path);
            ADD_FAILURE() << c.name << ": written";
        } catch (const AudioTagError& error) {
            EXPECT_EQ(error.errorCase(), AudioTagError::Case::invalidFLACHeader) << c.name;
        }
        EXPECT_EQ(readFile(path), c.bytes) << c.name;
    }
}

TEST_F(FlacMetadataWriterTest, pictureTooLargeForABlockIsRefusedAndTheFileKept)
{
    const QByteArray original = flacFile({{0, streamInfo, true}}, audioFrames);
    const QString path = file(original);
    try {
        // A block's length field has 24 bits and ends at 16,777,215. The image is 20 bytes
        // shorter, but a picture block adds at least 32 bytes of its own fields, so the body is at
        // least 12 bytes too long. Cut to 24 bits, that length would wreck the chain of blocks.
        AudioTagEditorEngine::writeFLACMetadata({.artworkData = QByteArray(0xFF'FFFF - 20, 'p')}, path);
        FAIL() << "a picture block longer than its length field was written";
    } catch (const AudioTagError& error) {
        EXPECT_EQ(error.errorCase(), AudioTagError::Case::fileWriteFailed);
    }
    EXPECT_EQ(readFile(path), original);
}

TEST_F(FlacMetadataWriterTest, realFileRoundTripPassesFlacAndMetaflac)
{
    const QString cover = m_home.filePath(QStringLiteral("cover.jpg"));
    const QByteArray jpeg = makeImage(cover, QStringLiteral("mjpeg"));
    const QString path = m_home.filePath(QStringLiteral("real.flac"));
    makeFlac(path, {QStringLiteral("-T"), QStringLiteral("title=Old"), QStringLiteral("-T"), QStringLiteral("REPLAYGAIN_TRACK_GAIN=-3.00 dB"),
                    QStringLiteral("--picture"), cover, QStringLiteral("--padding=8192")});
    // Read before the write, to have the encoder's audio frames for the comparison at the end.
    const QByteArray original = readFile(path);
    const AudioTagMetadata record{.title = QStringLiteral(u"Yeni Şarkı"), .artist = QStringLiteral("Band"),
                                  .album = QStringLiteral("Record"), .albumArtist = QStringLiteral("Various"),
                                  .genre = QStringLiteral("Jazz"), .year = 2024, .trackNumber = 5, .discNumber = 1,
                                  .comment = QStringLiteral("Fine"), .artworkData = jpeg,
                                  .artworkMimeType = QStringLiteral("image/jpeg")};
    // Goes through the general entry point, which has to find the FLAC writer by itself; the tests
    // above call it directly.
    AudioTagEditorEngine::writeMetadata(record, path);

    // The ReplayGain comment the record does not name is kept, and read back with it.
    AudioTagMetadata expected = record;
    expected.replayGain.trackGain = -3.0;
    EXPECT_EQ(AudioTagEditorEngine::readMetadata(path), expected);
    EXPECT_EQ(metaflacTags(path),
              (QStringList{QStringLiteral(u"TITLE=Yeni Şarkı"), QStringLiteral("ARTIST=Band"), QStringLiteral("ALBUM=Record"),
                           QStringLiteral("ALBUMARTIST=Various"), QStringLiteral("GENRE=Jazz"), QStringLiteral("DATE=2024"),
                           QStringLiteral("TRACKNUMBER=5"), QStringLiteral("DISCNUMBER=1"), QStringLiteral("COMMENT=Fine"),
                           QStringLiteral("REPLAYGAIN_TRACK_GAIN=-3.00 dB")}));
    // The 8192 bytes of padding asked for above are gone, and the seek table is still there.
    EXPECT_EQ(metaflacBlockTypes(path),
              (QStringList{QStringLiteral("STREAMINFO"), QStringLiteral("SEEKTABLE"), QStringLiteral("VORBIS_COMMENT"),
                           QStringLiteral("PICTURE")}));
    // Decodes the whole file and checks it against the MD5 sum in STREAMINFO, so it would notice
    // damage to the frames or to that block.
    const ToolRun tested = run(QStringLiteral("flac"), {QStringLiteral("--test"), QStringLiteral("--silent"), path});
    EXPECT_EQ(tested.exitCode, 0) << tested.err.toStdString();
    EXPECT_EQ(sha256(layout(readFile(path)).audio), sha256(layout(original).audio));
    EXPECT_EQ(ffprobeTags(path).value(QStringLiteral("title")), QStringLiteral(u"Yeni Şarkı"));
}

} // namespace
