/*
 * Checks that editing one track's or the album's fields in a cue sheet leaves the rest of the text
 * exactly as it was. The first test works on text in memory and parses the results again; the
 * second writes to a file and compares its bytes, so that encoding and line ends count as well.
 */
#include "core/cue/CueSheetEditor.h"
#include "core/cue/CueSheetError.h"
#include "core/cue/CueSheetParser.h"
#include "support/FileFixtures.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Laid out to offer both a line to replace and a line to add: track 2 has a title and a performer,
// track 3 has neither, and the album has a date but no genre. The CRLF line ends must survive
// editing.
const QString sheet = QStringLiteral(
    "REM DATE 1999\r\n"
    "PERFORMER \"Band\"\r\n"
    "TITLE \"Album\"\r\n"
    "FILE \"image.flac\" WAVE\r\n"
    "  TRACK 01 AUDIO\r\n"
    "    TITLE \"One\"\r\n"
    "    INDEX 01 00:00:00\r\n"
    "  TRACK 02 AUDIO\r\n"
    "    TITLE \"Two\"\r\n"
    "    PERFORMER \"Guest\"\r\n"
    "    INDEX 00 01:58:00\r\n"
    "    INDEX 01 02:00:00\r\n"
    "  TRACK 03 AUDIO\r\n"
    "    INDEX 01 04:00:00\r\n");

// Replaces every occurrence, so `from` has to be a piece of text that occurs once in the sheet.
QString replaced(QString text, const char* from, const char* to)
{
    return text.replace(QString::fromUtf8(from), QString::fromUtf8(to));
}

TEST(CueSheetEditorTest, changesOnlyTheLinesOfTheEditedFields)
{
    using Edit = CueSheetEditor::Edit;
    // A field left out of the edit stays untouched, while one set to a null string has its line
    // removed. Double quotes within a value become single ones, since the value itself is written
    // in double quotes. A missing performer goes right below the TRACK line and a missing genre
    // above FILE.
    const struct {
        const char* what;
        int track;
        Edit edit;
        QString expected;
    } cases[] = {
        {"a title in place", 2, Edit{.title = QStringLiteral("Zwei \"live\"")},
         replaced(sheet, "    TITLE \"Two\"", "    TITLE \"Zwei 'live'\"")},
        {"a performer a track lacked", 3, Edit{.performer = QStringLiteral("Solo")},
         replaced(sheet, "  TRACK 03 AUDIO\r\n", "  TRACK 03 AUDIO\r\n    PERFORMER \"Solo\"\r\n")},
        {"a title removed", 1, Edit{.title = QString()}, replaced(sheet, "    TITLE \"One\"\r\n", "")},
        {"the album and a new genre", 3, Edit{.album = QStringLiteral("Album (Remaster)"), .genre = QStringLiteral("Rock")},
         replaced(replaced(sheet, "TITLE \"Album\"", "TITLE \"Album (Remaster)\""), "FILE", "REM GENRE \"Rock\"\r\nFILE")},
        {"the date", 1, Edit{.date = QStringLiteral("2001")}, replaced(sheet, "REM DATE 1999", "REM DATE \"2001\"")},
        {"nothing", 2, Edit{}, sheet},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString edited = CueSheetEditor::edited(sheet, c.track, c.edit);
        EXPECT_EQ(edited, c.expected);
        EXPECT_NO_THROW(CueSheetParser::parse(edited));
    }
    const CueSheet reread = CueSheetParser::parse(CueSheetEditor::edited(sheet, 2, {.title = QStringLiteral("Deux")}));
    EXPECT_EQ(reread.tracks[1].title, QStringLiteral("Deux"));
    // The pause of the edited track is still at 01:58:00, which is 118 × 75 = 8850 CD frames.
    EXPECT_EQ(reread.tracks[1].pregap, CueSheet::Position({(60 + 58) * 75, false}));

    // The sheet has three tracks, so number 4 is refused.
    EXPECT_THROW(CueSheetEditor::edited(sheet, 4, {.title = QStringLiteral("x")}), CueSheetError);
}

TEST(CueSheetEditorTest, aWrittenSheetKeepsItsCodePageUnlessANewTextDoesNotFit)
{
    const QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("album.cue"));
    // The literal is split after \xE9 because the b of "but" is a hex digit and would be read as
    // part of the escape.
    const QByteArray cp1252 = "TITLE \"Caf\xE9\"\nFILE \"a.wav\" WAVE\nTRACK 01 AUDIO\nTITLE \"D\xE9" "but\"\nINDEX 01 00:00:00\n";
    writeFixtureFile(path, cp1252);

    // The é of the new title exists in windows-1252, so it is written as the one byte E9 and the
    // file stays in its code page.
    CueSheetEditor::write(path, 1, {.title = QStringLiteral("Fin é")});
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("TITLE \"Caf\xE9\"\nFILE \"a.wav\" WAVE\nTRACK 01 AUDIO\nTITLE \"Fin \xE9\"\nINDEX 01 00:00:00\n"));
    // Closed so that the same object can be opened again after the next write; opening an open
    // QFile fails.
    file.close();

    CueSheetEditor::write(path, 1, {.title = QStringLiteral("Конец")});
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Cyrillic has no place in windows-1252, so the whole file moves to UTF-8 with a byte order
    // mark. The é in the untouched album title changes from E9 to C3 A9.
    EXPECT_EQ(file.readAll(), QByteArray("\xEF\xBB\xBFTITLE \"Caf\xC3\xA9\"\nFILE \"a.wav\" WAVE\nTRACK 01 AUDIO\nTITLE \"\xD0\x9A\xD0\xBE\xD0\xBD\xD0\xB5\xD1\x86\"\nINDEX 01 00:00:00\n"));
    file.close();

    // A sheet that does not parse is left as it was.
    const QByteArray broken = "FILE \"a.wav\" WAVE\nTRACK 01 AUDIO\n";
    writeFixtureFile(path, broken);
    EXPECT_THROW(CueSheetEditor::write(path, 1, {.title = QStringLiteral("x")}), CueSheetError);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), broken);
}

} // namespace
