/*
 * Tests the FLAC readers mostly on files put together block by block, so that lengths, flags and
 * order can be wrong in a controlled way. Each table entry goes through the buffer parser and,
 * written to disk, through the file reader, and both must give the same record. Stream parameters
 * have a table of their own, since they are read by separate functions. Two further cases use
 * files from the real flac tools, which guards against the helpers and the readers sharing the
 * same mistake.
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

// Only the signature is real PNG; the readers store the bytes without decoding them. This constant
// and the next must stay above readCases, because globals in one source file are initialised in
// the order of their definition.
const QByteArray png = QByteArray("\x89PNG\r\n\x1A\n", 8) + "cover";
// 441000 samples at 44100 per second make exactly 10 seconds, the duration expected further down.
const QByteArray streamInfo = streamInfoBody(44100, 2, 16, 441000);

struct ReadCase {
    const char* name;
    // Blocks are given as type, body and an optional flag for the last block. In FLAC, type 0 is
    // the stream info, 1 padding, 4 the comments and 6 a picture. Several rows leave out the
    // stream info, so the tag readers must not insist on it.
    QByteArray file;
    // Compared whole, so skipped entries must leave their fields unset.
    AudioTagMetadata expected;
};

// Later comments replace earlier ones, but only if usable: DATE=n/a leaves the year 2001 from
// YEAR. Values keep their spaces and further equals signs. The row with the count 1000 overwrites
// the four count bytes at offset 15, behind the vendor length and text, and reading stops where
// the entries end. Among pictures, type 3 is the front cover: the first one with data wins, even
// over later pictures, and without one the last picture with data is taken.
const ReadCase readCases[] = {
    {"managedKeysInAnyCase",
     flacFile({{0, streamInfo},
               {4, vorbisCommentBody({"title=Foo", "Artist=Band", "ALBUM=Record", "ALBUM ARTIST=Various", "GENRE=Jazz",
                                      "DATE=1999-03", "TRACKNUMBER=7/12", "DISCNUMBER=2", "DESCRIPTION=Note"}),
                true}}),
     {.title = QStringLiteral("Foo"), .artist = QStringLiteral("Band"), .album = QStringLiteral("Record"),
      .albumArtist = QStringLiteral("Various"), .genre = QStringLiteral("Jazz"), .year = 1999, .trackNumber = 7,
      .discNumber = 2, .comment = QStringLiteral("Note")}},
    {"valuesAreTakenAsStoredAndLaterPairsWin",
     flacFile({{4, vorbisCommentBody({"TITLE=First", "TITLE= a=b ", "YEAR=2001", "DATE=n/a", "ALBUMARTIST=", "COMMENT=x",
                                      "comment=y"}),
                true}}),
     {.title = QStringLiteral(" a=b "), .albumArtist = QString(), .year = 2001, .comment = QStringLiteral("y")}},
    {"entriesWithoutEqualsOrUtf8AreSkipped",
     flacFile({{4, vorbisCommentBody({"NOEQUALS", "TITLE=\xC3\x28", "ARTIST=\xC3\xA7"}), true}}),
     {.artist = QStringLiteral(u"ç")}},
    {"countLargerThanTheEntriesKeepsWhatWasThere",
     flacFile({{4, vorbisCommentBody({"TITLE=Only"}).replace(15, 4, uint32LE(1000)), true}}),
     {.title = QStringLiteral("Only")}},
    {"commentRunningPastItsBodyStops",
     flacFile({{4, vorbisCommentBody({"TITLE=Kept", "ARTIST=Cut"}).chopped(2), true}}), {.title = QStringLiteral("Kept")}},
    {"severalCommentBlocksApplyInOrder",
     flacFile({{4, vorbisCommentBody({"TITLE=One", "ARTIST=A"})}, {4, vorbisCommentBody({"TITLE=Two"}), true}}),
     {.title = QStringLiteral("Two"), .artist = QStringLiteral("A")}},
    {"firstFrontCoverWinsOverALaterBackCover",
     flacFile({{6, pictureBody("image/png", {}, 3)},
               {6, pictureBody("image/jpeg", "first", 3)},
               {6, pictureBody("image/png", png, 4, "back")},
               {1, QByteArray(16, '\0'), true}}),
     {.artworkData = QByteArray("first"), .artworkMimeType = QStringLiteral("image/jpeg")}},
    {"withoutFrontCoverTheLastPictureWithDataWins",
     flacFile({{6, pictureBody("image/jpeg", "first", 0)},
               {6, pictureBody("image/png", png, 4, "back")},
               {6, pictureBody("image/png", {}, 8)},
               {1, QByteArray(16, '\0'), true}}),
     {.artworkData = png, .artworkMimeType = QStringLiteral("image/png")}},
    {"truncatedPictureIsIgnored", flacFile({{6, pictureBody("image/png", png)}, {6, pictureBody("image/png", "x").chopped(3), true}}),
     {.artworkData = png, .artworkMimeType = QStringLiteral("image/png")}},
    {"nonAsciiPictureMimeIsJpeg", flacFile({{6, pictureBody("image/\xE9", "data"), true}}),
     {.artworkData = QByteArray("data"), .artworkMimeType = QStringLiteral("image/jpeg")}},
    {"lastFlagStopsTheWalk",
     flacFile({{4, vorbisCommentBody({"TITLE=Meta"}), true}}, flacBlock({4, vorbisCommentBody({"TITLE=Audio"})})),
     {.title = QStringLiteral("Meta")}},
    {"missingLastFlagEndsAtTheTruncatedBlock",
     flacFile({{0, streamInfo}, {4, vorbisCommentBody({"TITLE=Meta"})}}, QByteArray("\x06\xFF\xFF\xFF", 4) + "short"),
     {.title = QStringLiteral("Meta")}},
    {"truncatedCommentBlockKeepsEarlierBlocks",
     flacFile({{4, vorbisCommentBody({"TITLE=Early"})}}, QByteArray("\x84\x00\x01\x00", 4) + "cut"),
     {.title = QStringLiteral("Early")}},
    {"signatureAlone", QByteArray("fLaC"), {}},
};

class FlacReadTest : public ::testing::TestWithParam<ReadCase> {};

// The streaming file reader and the buffer parser read the same bytes the same way.
TEST_P(FlacReadTest, fileAndBufferReadersAgree)
{
    // The rows with a cut block show that a length is checked against the bytes left. The header
    // 84 00 01 00 means last block, type 4, 256 bytes, yet only three follow, so that block is
    // dropped and the earlier title stays. After a block flagged as last nothing more is parsed,
    // even if the audio looks like a comment block.
    EXPECT_EQ(AudioTagEditorEngine::parseFLACMetadata(GetParam().file), GetParam().expected);
    TemporaryHome home;
    const QString path = home.filePath(QStringLiteral("case.flac"));
    writeFile(path, GetParam().file);
    EXPECT_EQ(AudioTagEditorEngine::readFLACMetadata(path), GetParam().expected);
}

// The row's name becomes part of the test name. GoogleTest accepts only letters, digits and
// underscores there and needs each name to be unique.
INSTANTIATE_TEST_SUITE_P(Tags, FlacReadTest, ::testing::ValuesIn(readCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(FlacMetadataReaderTest, withoutTheSignatureBothReadersFail)
{
    TemporaryHome home;
    // The third entry has the signature behind a ten-byte ID3 header, 10 + 4 = 14 bytes in all. It
    // has to fail, because the signature counts only at the very start and no leading tag is
    // skipped.
    for (const QByteArray& bytes : {QByteArray(), QByteArray("fLa"), QByteArray("ID3\x03\0\0\0\0\0\0fLaC", 14)}) {
        EXPECT_THROW(AudioTagEditorEngine::parseFLACMetadata(bytes), AudioTagError);
        const QString path = home.filePath(QStringLiteral("bad.flac"));
        writeFile(path, bytes);
        try {
            AudioTagEditorEngine::readFLACMetadata(path);
            ADD_FAILURE() << "read without signature";
        } catch (const AudioTagError& error) {
            EXPECT_EQ(error.errorCase(), AudioTagError::Case::invalidFLACHeader);
        }
    }
}

TEST(FlacStreamInfoTest, parsesStreamParameters)
{
    const struct {
        const char* name;
        QByteArray bytes;
        // Signature, block header and stream info take 4 + 4 + 34 = 42 bytes, so 41 is one too
        // few. The row with a comment block first is padded beyond that length, so it is refused
        // for its block type and not for its size. The surround row uses the largest sample count
        // that fits the field's 36 bits.
        std::optional<FLACStreamInfo> expected;
        // A sample rate of zero must give a duration of 0 instead of a division by zero. In rows
        // without a result this value is not used.
        double duration;
    } cases[] = {
        {"cd quality", flacFile({{0, streamInfo, true}}), FLACStreamInfo{44100, 2, 16, 441000}, 10.0},
        {"hi-res surround", flacFile({{0, streamInfoBody(96000, 6, 24, 0xF'FFFF'FFFFull), true}}),
         FLACStreamInfo{96000, 6, 24, 0xF'FFFF'FFFFull}, 0xF'FFFF'FFFFull / 96000.0},
        {"zero rate", flacFile({{0, streamInfoBody(0, 1, 8, 500), true}}), FLACStreamInfo{0, 1, 8, 500}, 0.0},
        {"41 bytes", flacFile({{0, streamInfo, true}}).left(41), std::nullopt, 0},
        {"first block not stream info", flacFile({{4, vorbisCommentBody({}) + QByteArray(40, '\0'), true}}), std::nullopt, 0},
        {"no signature", QByteArray("fLaX") + flacFile({{0, streamInfo, true}}).mid(4), std::nullopt, 0},
    };
    for (const auto& c : cases) {
        const std::optional<FLACStreamInfo> info = AudioTagEditorEngine::parseFLACStreamInfo(c.bytes);
        EXPECT_EQ(info, c.expected) << c.name;
        if (info) {
            EXPECT_DOUBLE_EQ(info->duration(), c.duration) << c.name;
        }
    }
}

// metaflac serves as an independent judge: the parsed values are compared with what it prints for
// the same file.
TEST(FlacStreamInfoTest, realFileMatchesMetaflac)
{
    TemporaryHome home;
    const QString path = home.filePath(QStringLiteral("real.flac"));
    makeFlac(path, {}, 2.0);
    const std::optional<FLACStreamInfo> info = AudioTagEditorEngine::readFLACStreamInfo(path);
    ASSERT_TRUE(info);
    // metaflac prints one value per line in the order of these options, and the indexes below rely
    // on that order.
    const ToolRun shown = run(QStringLiteral("metaflac"), {QStringLiteral("--show-sample-rate"), QStringLiteral("--show-channels"),
                                                          QStringLiteral("--show-bps"), QStringLiteral("--show-total-samples"), path});
    const QStringList values = QString::fromLatin1(shown.out).split(u'\n', Qt::SkipEmptyParts);
    // Has to stop the test on a mismatch, since the four values are accessed by index next; a
    // missing tool would otherwise lead to a read past the end.
    ASSERT_EQ(values.size(), 4) << shown.out.toStdString();
    EXPECT_EQ(info->sampleRate, values[0].toDouble());
    EXPECT_EQ(info->channels, values[1].toInt());
    EXPECT_EQ(info->bitDepth, values[2].toInt());
    EXPECT_EQ(info->totalSamples, values[3].toULongLong());
    EXPECT_DOUBLE_EQ(info->duration(), 2.0);
    // A missing file gives no value here and does not throw, unlike readID3v2Metadata.
    EXPECT_FALSE(AudioTagEditorEngine::readFLACStreamInfo(home.filePath(QStringLiteral("missing.flac"))));
}

TEST(FlacMetadataReaderTest, realFileTagsAndPictureMatchWhatFlacWrote)
{
    TemporaryHome home;
    const QString cover = home.filePath(QStringLiteral("cover.png"));
    const QByteArray image = makeImage(cover, QStringLiteral("png"));
    const QString path = home.filePath(QStringLiteral("tagged.flac"));
    makeFlac(path, {QStringLiteral("-T"), QStringLiteral("TITLE=Çay"), QStringLiteral("-T"), QStringLiteral("ARTIST=Band"),
                    QStringLiteral("-T"), QStringLiteral("TRACKNUMBER=3/9"), QStringLiteral("--picture"), cover});
    // The extra parentheses around the expected record are needed because the macro would
    // otherwise split its arguments at the commas inside the braces.
    EXPECT_EQ(AudioTagEditorEngine::readMetadata(path),
              (AudioTagMetadata{.title = QStringLiteral(u"Çay"), .artist = QStringLiteral("Band"), .trackNumber = 3,
                                .artworkData = image, .artworkMimeType = QStringLiteral("image/png")}));
}

} // namespace
