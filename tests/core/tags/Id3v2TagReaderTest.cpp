/*
 * Checks how AudioTagEditorEngine::parseID3v2Data turns ID3v2 bytes into an AudioTagMetadata
 * record, working on byte arrays in memory without touching a file. A table pairs hand-built tags
 * with expected records, and one parameterized test runs over its rows. The apic and comm helpers
 * lay out picture and comment frames, while helpers from the support header build the rest. Two
 * plain tests at the end cover input that must come back empty. Constants used by the table have
 * to be defined before it, because dynamic initialization within a file runs in order of
 * definition.
 */
#include "core/tags/AudioTagEditorEngine.h"
#include "support/TagBytes.h"
#include "support/TagMetadataPrinter.h"

#include <gtest/gtest.h>

using namespace TagBytes;

namespace {

// Only the eight signature bytes belong to a real PNG. Artwork is compared as raw bytes here, so
// the rest can be plain text.
const QByteArray png = QByteArray("\x89PNG\r\n\x1A\n", 8) + "picture one";

// The caller supplies the description's terminator because its width follows the encoding: one
// zero byte for Latin-1 (0), two for UTF-16 (1). Picture type 3 is the front cover, and the type
// decides which picture is chosen: with types 4, 3, 3 the table expects the first type 3, and with
// types 0 and 8, where there is no front cover, it expects the last picture, type 8.
QByteArray apic(char encoding, const QByteArray& mime, const QByteArray& descriptionAndTerminator, const QByteArray& data,
                char pictureType = 3)
{
    // The '\0' is appended as a char, so the zero byte really lands in the array. Written as the
    // string literal "\0" it would add nothing.
    return QByteArray(1, encoding) + mime + '\0' + pictureType + descriptionAndTerminator + data;
}

// The language code takes three bytes and has no terminator, so the description starts at offset
// 4. For UTF-16 the two-byte terminator has to be sought in steps of whole code units. The
// description A, U+0100 in the table is FF FE 41 00 00 01 00 00: bytes 3 and 4 are both zero but
// belong to different characters, and the real terminator starts at byte 6.
QByteArray comm(char encoding, const QByteArray& descriptionAndTerminator, const QByteArray& text)
{
    return QByteArray(1, encoding) + "eng" + descriptionAndTerminator + text;
}

// The expected value is a complete record, not a list of fields to look for. Fields left out of
// its initializer keep their defaults, so {} demands that nothing be read.
struct ParseCase {
    // Becomes the last part of the test name, so it must be unique in the table and hold only
    // ASCII letters, digits and underscores, as GoogleTest demands.
    const char* name;
    QByteArray tag;
    AudioTagMetadata expected;
};

// A 200-character title: its synchsafe size differs from the plain big-endian one.
const QString longTitle = QString(200, u'x');

// The frame of longTitle holds 201 bytes with its encoding byte: 00 00 00 C9 in big-endian, 00 00
// 01 49 in synchsafe. An extended header of size 6 moves the first frame by 4 + 6 = 10 bytes in
// version 3, but by 6 in version 4, where the size counts its own field. Under encoding 7, C3 96
// 7A is valid UTF-8 and D6 7A is not, so the second is read as Latin-1 and both give Öz. A blank
// later title clears the earlier one, while an unparsable later number leaves it.
const ParseCase parseCases[] = {
    {"v3TextFramesInLatin1",
     id3Tag(3, {{"TIT2", latin1Text("Song")}, {"TPE1", latin1Text("Band")}, {"TALB", latin1Text("Record")},
                {"TPE2", latin1Text("Various")}, {"TCON", latin1Text("Jazz")}, {"TYER", latin1Text("1999")},
                {"TRCK", latin1Text("4")}, {"TPOS", latin1Text("2")}}),
     {.title = QStringLiteral("Song"), .artist = QStringLiteral("Band"), .album = QStringLiteral("Record"),
      .albumArtist = QStringLiteral("Various"), .genre = QStringLiteral("Jazz"), .year = 1999, .trackNumber = 4,
      .discNumber = 2}},
    {"v4SynchsafeFrameSize", id3Tag(4, {{"TIT2", latin1Text(longTitle.toLatin1())}, {"TPE1", latin1Text("Band")}}),
     {.title = longTitle, .artist = QStringLiteral("Band")}},
    {"v2TagWithFourCharacterIdsStopsAtThem", id3Tag(2, {{"TIT2", latin1Text("Song")}}), {}},
    {"v3ExtendedHeaderSizeExcludesItsField",
     id3Tag(3, {{"TIT2", latin1Text("After")}}, 0x40, uint32BE(6) + QByteArray(6, '\0')),
     {.title = QStringLiteral("After")}},
    {"v4ExtendedHeaderSizeIncludesItsField",
     id3Tag(4, {{"TIT2", latin1Text("After")}}, 0x40, synchsafe(6) + QByteArray(2, '\0')),
     {.title = QStringLiteral("After")}},
    {"oversizeTagSizeParsesToTheEndOfTheBuffer", id3Tag(3, {{"TIT2", latin1Text("Short")}}, 0, {}, 4096),
     {.title = QStringLiteral("Short")}},
    {"utf16WithLittleEndianBom", id3Tag(3, {{"TIT2", textPayload(1, "\xFF\xFE" + utf16LE(QStringLiteral(u"Çağ")))}}),
     {.title = QStringLiteral(u"Çağ")}},
    {"utf16WithBigEndianBom", id3Tag(3, {{"TIT2", textPayload(1, "\xFE\xFF" + utf16BE(QStringLiteral(u"Çağ")))}}),
     {.title = QStringLiteral(u"Çağ")}},
    {"utf16WithoutBomReadsBigEndian", id3Tag(3, {{"TIT2", textPayload(1, utf16BE(QStringLiteral(u"Ünal")))}}),
     {.title = QStringLiteral(u"Ünal")}},
    {"utf16BigEndianEncoding", id3Tag(4, {{"TIT2", textPayload(2, utf16BE(QStringLiteral(u"Işık")))}}),
     {.title = QStringLiteral(u"Işık")}},
    {"utf8Encoding", id3Tag(4, {{"TIT2", textPayload(3, QStringLiteral(u"Şarkı").toUtf8())}}),
     {.title = QStringLiteral(u"Şarkı")}},
    {"unknownEncodingIsUtf8OrElseLatin1",
     id3Tag(3, {{"TIT2", textPayload(7, QStringLiteral(u"Öz").toUtf8())}, {"TPE1", textPayload(7, "\xD6z")}}),
     {.title = QStringLiteral(u"Öz"), .artist = QStringLiteral(u"Öz")}},
    {"nulCharactersAreRemoved", id3Tag(3, {{"TIT2", textPayload(1, QByteArray("\xFF\xFE\x41\x00\x00\x00\x42\x00", 8))}}),
     {.title = QStringLiteral("AB")}},
    {"v4MultiValueRunsTogetherAndIsTrimmed", id3Tag(4, {{"TPE1", textPayload(3, QByteArray(" A\0B \n", 6))}}),
     {.artist = QStringLiteral("AB")}},
    {"undecodableUtf8GivesNothing", id3Tag(4, {{"TIT2", latin1Text("Old")}, {"TIT2", textPayload(3, "\xC3\x28")}}), {}},
    {"oddLengthUtf16GivesNothing", id3Tag(3, {{"TIT2", textPayload(1, QByteArray("\xFF\xFE\x41\x00\x42", 5))}}), {}},
    {"laterEmptyTextFrameRemovesTheField", id3Tag(3, {{"TIT2", latin1Text("First")}, {"TIT2", latin1Text("  ")}}), {}},
    {"genreReferenceIsRemoved", id3Tag(3, {{"TCON", latin1Text("(17)Rock")}}), {.genre = QStringLiteral("Rock")}},
    {"bareGenreReferenceStays", id3Tag(3, {{"TCON", latin1Text("(17)")}}), {.genre = QStringLiteral("(17)")}},
    {"genreWithoutClosingParenthesisStays", id3Tag(3, {{"TCON", latin1Text("(Live")}}), {.genre = QStringLiteral("(Live")}},
    {"trackWithTotal", id3Tag(3, {{"TRCK", latin1Text("03/12")}, {"TPOS", latin1Text("1/2")}}),
     {.trackNumber = 3, .discNumber = 1}},
    {"trackWithEmptyFirstPart", id3Tag(3, {{"TRCK", latin1Text("/12")}}), {.trackNumber = 12}},
    {"unparsableTrackKeepsTheEarlierOne", id3Tag(3, {{"TRCK", latin1Text("5")}, {"TRCK", latin1Text("A/12")}}),
     {.trackNumber = 5}},
    {"recordingTimeGivesTheYear", id3Tag(4, {{"TDRC", latin1Text("2019-05-01T10:00")}}), {.year = 2019}},
    {"laterOfYearAndRecordingTimeWins", id3Tag(3, {{"TDRC", latin1Text("2001")}, {"TYER", latin1Text("1998")}}),
     {.year = 1998}},
    {"unparsableYearKeepsTheEarlierOne", id3Tag(3, {{"TYER", latin1Text("1998")}, {"TDRC", latin1Text("MMXI")}}),
     {.year = 1998}},
    {"latin1CommentWithDescription", id3Tag(3, {{"COMM", comm(0, QByteArray("desc\0", 5), "Nice")}}),
     {.comment = QStringLiteral("Nice")}},
    {"utf16CommentTerminatorAtEvenDistance",
     id3Tag(3, {{"COMM", comm(1, "\xFF\xFE" + utf16LE(QStringLiteral(u"A\u0100")) + QByteArray(2, '\0'),
                               "\xFF\xFE" + utf16LE(QStringLiteral("Text")))}}),
     {.comment = QStringLiteral("Text")}},
    {"laterCommentWithPrivateDescriptionIsNotTheComment",
     id3Tag(3, {{"COMM", comm(0, QByteArray(1, '\0'), "Real")}, {"COMM", comm(0, QByteArray("iTunNORM\0", 9), "0000 1234")}}),
     {.comment = QStringLiteral("Real")}},
    {"commentWithoutDescriptionWinsOverAnEarlierDescribedOne",
     id3Tag(3, {{"COMM", comm(0, QByteArray("Songs-DB\0", 9), "Described")}, {"COMM", comm(0, QByteArray(1, '\0'), "Plain")},
                {"COMM", comm(0, QByteArray(1, '\0'), "Second plain")}}),
     {.comment = QStringLiteral("Plain")}},
    {"describedCommentIsTakenWhenNoneIsPlain",
     id3Tag(3, {{"COMM", comm(0, QByteArray("iTunSMPB\0", 9), " 00000000 00000210")}, {"COMM", comm(0, QByteArray("Notes\0", 6), "First")},
                {"COMM", comm(0, QByteArray("More\0", 5), "Second")}}),
     {.comment = QStringLiteral("First")}},
    {"commentWithoutTerminatorIsSkipped",
     id3Tag(3, {{"COMM", comm(0, QByteArray(1, '\0'), "Real")}, {"COMM", comm(0, "no terminator", "")}}),
     {.comment = QStringLiteral("Real")}},
    {"pictureOfAnyType", id3Tag(3, {{"APIC", apic(0, "image/png", QByteArray("cover\0", 6), png)}}),
     {.artworkData = png, .artworkMimeType = QStringLiteral("image/png")}},
    {"utf16PictureDescription",
     id3Tag(3, {{"APIC", apic(1, "image/png", "\xFF\xFE" + utf16LE(QStringLiteral("d")) + QByteArray(2, '\0'), png)}}),
     {.artworkData = png, .artworkMimeType = QStringLiteral("image/png")}},
    {"firstFrontCoverWins",
     id3Tag(3, {{"APIC", apic(0, "image/jpeg", QByteArray(1, '\0'), "back", 4)},
                {"APIC", apic(0, "image/png", QByteArray(1, '\0'), png)},
                {"APIC", apic(0, "image/jpeg", QByteArray("second\0", 7), "second front")}}),
     {.artworkData = png, .artworkMimeType = QStringLiteral("image/png")}},
    {"withoutFrontCoverTheLastPictureWins",
     id3Tag(3, {{"APIC", apic(0, "image/jpeg", QByteArray(1, '\0'), "first", 0)},
                {"APIC", apic(0, "image/png", QByteArray(1, '\0'), png, 8)}}),
     {.artworkData = png, .artworkMimeType = QStringLiteral("image/png")}},
    {"emptyPictureKeepsTheEarlierOne",
     id3Tag(3, {{"APIC", apic(0, "image/png", QByteArray(1, '\0'), png)}, {"APIC", apic(0, "image/png", QByteArray(1, '\0'), "")}}),
     {.artworkData = png, .artworkMimeType = QStringLiteral("image/png")}},
    {"nonAsciiMimeTypeIsJpeg", id3Tag(3, {{"APIC", apic(0, "image/\xFFpng", QByteArray(1, '\0'), "data")}}),
     {.artworkData = QByteArray("data"), .artworkMimeType = QStringLiteral("image/jpeg")}},
    {"paddingEndsTheFrames", id3Tag(3, {{"TIT2", latin1Text("Song")}}, 0, {}) + QByteArray(20, '\0'),
     {.title = QStringLiteral("Song")}},
    {"nonAsciiFrameIdStops", id3Tag(3, {{"TIT2", latin1Text("Song")}, {"T\xC9T2", latin1Text("x")}, {"TPE1", latin1Text("B")}}),
     {.title = QStringLiteral("Song")}},
    {"zeroFrameSizeIsSkipped", id3Tag(3, {{"TIT2", latin1Text("Song")}, {"TPE1", {}}, {"TALB", latin1Text("Still read")}}),
     {.title = QStringLiteral("Song"), .album = QStringLiteral("Still read")}},
    {"frameRunningPastTheTagStops",
     id3Tag(3, {{"TIT2", latin1Text("Song")}}) + id3Frame(3, {"TPE1", latin1Text("Outside the tag")}),
     {.title = QStringLiteral("Song")}},
    {"unknownFramesAreSkipped", id3Tag(3, {{"TXXX", latin1Text("x")}, {"TCOM", latin1Text("y")}, {"TIT2", latin1Text("S")}}),
     {.title = QStringLiteral("S")}},
};

// Holds no state of its own; it exists so that TEST_P can reach the current row through
// GetParam().
class Id3v2ParseTest : public ::testing::TestWithParam<ParseCase> {};

TEST_P(Id3v2ParseTest, readsTheFramesItKnows)
{
    EXPECT_EQ(AudioTagEditorEngine::parseID3v2Data(GetParam().tag), GetParam().expected);
}

// The lambda replaces the numeric suffix GoogleTest would use. A failure then reads
// Tags/Id3v2ParseTest.readsTheFramesItKnows/trackWithTotal, and adding a row does not rename the
// ones after it.
INSTANTIATE_TEST_SUITE_P(Tags, Id3v2ParseTest, ::testing::ValuesIn(parseCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Four inputs to turn away: no bytes, nine bytes where a header takes ten, a 128-byte block with
// the ID3v1 marker, and major version 5. The last has a size field that agrees with its ten body
// bytes, so the version is what must cause the rejection.
TEST(Id3v2TagReaderTest, buffersThatAreNotTagsReadEmpty)
{
    // The explicit length keeps the zero bytes. Built from the literal alone, the array would stop
    // at the first one and hold four bytes.
    const QByteArray tooShort("ID3\x03\x00\x00\x00\x00\x00", 9);
    for (const QByteArray& bytes : {QByteArray(), tooShort, QByteArray("TAG") + QByteArray(125, ' '),
                                    QByteArray("ID3\x05\x00\x00\x00\x00\x00\x0A", 10) + QByteArray(10, 'x')})
        EXPECT_TRUE(AudioTagEditorEngine::parseID3v2Data(bytes).isEmpty()) << bytes.toHex().toStdString();
}

TEST(Id3v2TagReaderTest, extendedHeaderRunningPastTheTagGivesNothing)
{
    // Flag 0x40 announces an extended header, whose size field here says 4,294,967,280. In a
    // signed 32-bit integer that would be -16 and point backwards. The TIT2 frame itself is well
    // formed, so an empty result shows that the parser gives up instead of searching for frames.
    const QByteArray tag = id3Tag(3, {{"TIT2", latin1Text("Song")}}, 0x40, uint32BE(0xFFFFFFF0));
    EXPECT_TRUE(AudioTagEditorEngine::parseID3v2Data(tag).isEmpty());
}

} // namespace
