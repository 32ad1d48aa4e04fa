/*
 * Checks how cue sheet text becomes an album with placed tracks, which sheets are refused and with
 * what message, and how the bytes of a sheet are decoded and encoded again. The parser tests start
 * from text that is already decoded; the last test covers the step before that, from bytes to text
 * and back.
 */
#include "core/cue/CueSheetError.h"
#include "core/cue/CueSheetParser.h"
#include "core/cue/CueSheetText.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

namespace {

CueSheet parsed(const char* text)
{
    return CueSheetParser::parse(QString::fromUtf8(text));
}

TEST(CueSheetParserTest, readsTheAlbumAndEveryTrackWithItsPlace)
{
    // Mixes the looser forms found in sheets: quotes within a quoted title, a title without
    // quotes, a date that is not a plain year, and CATALOG and FLAGS lines, which must not stop
    // the parse.
    const CueSheet sheet = parsed(
        "REM GENRE \"Jazz Fusion\"\r\n"
        "REM DATE 1998 / 2004\r\n"
        "REM COMMENT \"ripped twice\"\r\n"
        "REM DISCNUMBER 2\r\n"
        "CATALOG 0000000000000\r\n"
        "PERFORMER \"The Quartet\"\r\n"
        "TITLE \"Live \"at\" Home\"\r\n"
        "FILE \"Live at Home.wav\" WAVE\r\n"
        "  TRACK 01 AUDIO\r\n"
        "    TITLE \"Opening\"\r\n"
        "    ISRC GBAYE0000001\r\n"
        "    INDEX 01 00:00:00\r\n"
        "  TRACK 02 AUDIO\r\n"
        "    TITLE Unquoted Words\r\n"
        "    PERFORMER \"A Guest\"\r\n"
        "    FLAGS DCP\r\n"
        "    INDEX 00 03:58:70\r\n"
        "    INDEX 01 04:00:00\r\n");
    // Only the outer pair of quotes is taken off; the pair around "at" is part of the title.
    EXPECT_EQ(sheet.title, QStringLiteral("Live \"at\" Home"));
    EXPECT_EQ(sheet.performer, QStringLiteral("The Quartet"));
    EXPECT_EQ(sheet.genre, QStringLiteral("Jazz Fusion"));
    EXPECT_EQ(sheet.date, QStringLiteral("1998 / 2004"));
    EXPECT_EQ(sheet.comment, QStringLiteral("ripped twice"));
    EXPECT_EQ(sheet.discNumber, 2);
    ASSERT_EQ(sheet.tracks.size(), 2);
    const CueSheet::Track& first = sheet.tracks[0];
    EXPECT_EQ(first.number, 1);
    EXPECT_EQ(first.file, QStringLiteral("Live at Home.wav"));
    EXPECT_EQ(first.title, QStringLiteral("Opening"));
    EXPECT_EQ(first.isrc, QStringLiteral("GBAYE0000001"));
    EXPECT_FALSE(first.pregap);
    EXPECT_EQ(first.start.value, 0);
    const CueSheet::Track& second = sheet.tracks[1];
    EXPECT_EQ(second.title, QStringLiteral("Unquoted Words"));
    EXPECT_EQ(second.performer, QStringLiteral("A Guest"));
    ASSERT_TRUE(second.pregap);
    // Positions count CD frames, 75 to a second: 03:58:70 is 238 × 75 + 70 = 17920, which puts the
    // pause 80 frames before the track's start at 18000.
    EXPECT_EQ(second.pregap->value, (3 * 60 + 58) * 75 + 70);
    EXPECT_EQ(second.start.value, 4 * 60 * 75);
    // A CD frame is 588 samples at 44.1 kHz and 1280 at 96 kHz.
    EXPECT_EQ(second.start.frameAt(44100), 4 * 60 * 44100);
    EXPECT_EQ(CueSheet::Position({1, false}).frameAt(44100), 588);
    // The frames per CD frame follow from the sample rate divided by 75: 44100 / 75 = 588 and
    // 96000 / 75 = 1280.
    EXPECT_EQ(CueSheet::Position({1, false}).frameAt(96000), 1280);
}

TEST(CueSheetParserTest, tracksOfSeveralFilesAndPregapsAcrossThem)
{
    // A track belongs to the file in which its INDEX 01 stands, so track 2 lies in the second file
    // although its TRACK line comes under the first. The unquoted file name keeps its spaces, and
    // only the last word, WAVE, is the type.
    const CueSheet sheet = parsed(
        "FILE \"01.flac\" WAVE\n"
        "TRACK 01 AUDIO\n"
        "INDEX 01 00:00:00\n"
        "TRACK 02 AUDIO\n"
        "INDEX 00 04:10:00\n"   // the pause lies at the end of the first file
        "FILE 02 unquoted name.flac WAVE\n"
        "INDEX 01 00:00:00\n"
        "TRACK 03 MODE1/2352\n" // a data track: not music
        "INDEX 01 03:00:00\n");
    // The data track is left out together with its index, so two of the three tracks remain.
    ASSERT_EQ(sheet.tracks.size(), 2);
    EXPECT_EQ(sheet.tracks[1].file, QStringLiteral("02 unquoted name.flac"));
    EXPECT_FALSE(sheet.tracks[1].pregap) << "an INDEX 00 in another file is not the track's own";
    EXPECT_EQ(sheet.files(), QStringList({QStringLiteral("01.flac"), QStringLiteral("02 unquoted name.flac")}));
}

TEST(CueSheetParserTest, refusesSheetsThatDoNotPlaceTheirTracks)
{
    // Lines are counted from 1. A missing INDEX 01 is reported at the TRACK line it belongs to,
    // not where the sheet ends. Seconds stop at 59 and frames at 74, so 00:61:00 and 00:00:75 are
    // both refused. In the order case track 2 starts at 30 seconds, before track 1 has even begun
    // at one minute.
    const struct {
        const char* text;
        const char* error;
    } cases[] = {
        {"TITLE \"x\"\n", "The sheet lists no audio track."},
        {"TRACK 01 AUDIO\nINDEX 01 00:00:00\n", "Line 1: TRACK comes before any FILE"},
        {"FILE \"a.wav\" WAVE\nTRACK 01 AUDIO\nTITLE \"no index\"\n", "Line 2: track 1 has no INDEX 01"},
        {"FILE \"a.wav\" WAVE\nTRACK 01 AUDIO\nINDEX 01 00:61:00\n", "Line 3: \"01 00:61:00\" is not an index number and a time in mm:ss:ff"},
        {"FILE \"a.wav\" WAVE\nTRACK 01 AUDIO\nINDEX 01 00:00:75\n", "Line 3: \"01 00:00:75\" is not an index number and a time in mm:ss:ff"},
        {"FILE \"a.wav\" WAVE\nTRACK 100 AUDIO\n", "Line 2: \"100\" is not a track number from 1 to 99"},
        {"FILE \"a.wav\" WAVE\nTRACK 01 AUDIO\nINDEX 01 00:00:00\nTRACK 01 AUDIO\n", "Line 4: track 1 appears twice"},
        {"FILE \"a.wav\" WAVE\nTRACK 01 AUDIO\nINDEX 01 01:00:00\nTRACK 02 AUDIO\nINDEX 01 00:30:00\n",
         "Line 5: track 2 begins before the end of track 1"},
        {"INDEX 01 00:00:00\n", "Line 1: INDEX comes before any TRACK"},
    };
    for (const auto& testCase : cases) {
        try {
            parsed(testCase.text);
            // Does not end the test, so the remaining cases still run after a sheet was wrongly
            // accepted.
            ADD_FAILURE() << "accepted: " << testCase.text;
        } catch (const CueSheetError& error) {
            EXPECT_EQ(error.description(), QString::fromUtf8(testCase.error)) << testCase.text;
        }
    }
}

// The encoding found while decoding is kept with the text, so that encoding the unchanged text
// gives back the same bytes, mark included.
TEST(CueSheetTextTest, findsTheEncodingAndKeepsItOnTheWayBack)
{
    // The UTF-16 case gives its length of 6 because the data holds zero bytes, at which a plain
    // string would end. The last three are not valid UTF-8 and have to be told apart by the text
    // they give: byte DE is Ş in windows-1254 but Þ in windows-1252.
    const struct {
        QByteArray bytes;
        const char* encoding;
        const char* text;
    } cases[] = {
        {"TITLE \"Caf\xC3\xA9\"", "UTF-8", "TITLE \"Café\""},
        {"\xEF\xBB\xBFTITLE \"Caf\xC3\xA9\"", "UTF-8 with BOM", "TITLE \"Café\""},
        {QByteArray("\xFF\xFET\0I\0", 6), "UTF-16LE", "TI"},
        {"TITLE \"Caf\xE9 de la Fl\xFBte\"", "windows-1252", "TITLE \"Café de la Flûte\""},
        {"TITLE \"\xCA\xE8\xED\xEE \xE8 \xEC\xF3\xE7\xFB\xEA\xE0\"", "windows-1251", "TITLE \"Кино и музыка\""},
        {"TITLE \"\xDE\xFCk\xFCr ve Da\xF0\"", "windows-1254", "TITLE \"Şükür ve Dağ\""},
    };
    for (const auto& testCase : cases) {
        const CueSheetText decoded = CueSheetText::decode(testCase.bytes);
        EXPECT_EQ(decoded.encoding, QByteArray(testCase.encoding)) << testCase.text;
        EXPECT_EQ(decoded.text, QString::fromUtf8(testCase.text)) << testCase.encoding;
        // Compares bytes rather than text, so a lost or added byte order mark would show.
        EXPECT_EQ(decoded.encode(decoded.text), testCase.bytes) << testCase.encoding;
    }
    // A code page that cannot hold a new title gives way to UTF-8 with its mark.
    const CueSheetText cyrillic = CueSheetText::decode("TITLE \"\xCA\xE8\xED\xEE\"");
    // é is not in windows-1251, the code page of the four Cyrillic letters above.
    EXPECT_EQ(cyrillic.encode(QStringLiteral("TITLE \"Café\"")), QByteArray("\xEF\xBB\xBFTITLE \"Caf\xC3\xA9\""));
}

} // namespace
