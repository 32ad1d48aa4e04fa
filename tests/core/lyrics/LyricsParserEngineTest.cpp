/*
 * Checks the route from LRC text to timed lines and back: parsing, the offset tag, the line active
 * at a given time, serializing, and lyrics files kept beside the audio. Most tests send a table of
 * inputs through LyricsParserEngine::parse and pass the result to expectLines, which compares
 * times and texts by position. Since serialize must undo what parse did with the offset, a
 * generated test runs the two in a loop and compares the results. The sidecar tests share a
 * fixture with a temporary folder, so they can write real files without meeting those of another
 * test.
 */
#include "core/lyrics/LyricsParserEngine.h"

#include "kit/files/ZorvFileError.h"
#include "support/FileFixtures.h"

#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// One line as it should come out of the parser: the time is in seconds with any offset already
// added, and the text is UTF-8.
struct ExpectedLine {
    double timestamp;
    const char* text;
};

void expectLines(const ParsedLyrics& lyrics, std::initializer_list<ExpectedLine> expected, const char* source)
{
    // The loop below indexes lines by position, so a wrong size has to stop here. ASSERT_EQ
    // returns from this helper only; the calling test carries on.
    ASSERT_EQ(lyrics.lines.size(), static_cast<qsizetype>(expected.size())) << source;
    qsizetype i = 0;
    for (const ExpectedLine& line : expected) {
        // The tolerance allows for fractions such as 62.03 that a double cannot hold exactly.
        EXPECT_NEAR(lyrics.lines[i].timestamp, line.timestamp, 1e-9) << source << " line " << i;
        EXPECT_EQ(lyrics.lines[i].text, QString::fromUtf8(line.text)) << source << " line " << i;
        ++i;
    }
}

TEST(LyricsParserEngine, parsesLinesTimesAndText)
{
    // After a second colon, one or two digits are hundredths and three are thousandths: [1:2:3] is
    // 60 + 2 + 3/100 = 62.03, but [01:02:003] is 62.003. With several stamps on a line, each gets
    // the text after the last one, so "Hello" is lost and "World" appears twice. A bracket without
    // a colon, like [Chorus], stays in the text. Lines are sorted by time, and equal times keep
    // their page order: b stays before c at 20. Seconds may have an exponent or a plus sign, but
    // not an inner space or a trailing letter.
    const struct {
        const char* text;
        std::initializer_list<ExpectedLine> lines;
    } cases[] = {
        {"[00:12.00][00:45.50]Chorus line", {{12.0, "Chorus line"}, {45.5, "Chorus line"}}},
        {"[00:12.00]Hello [00:15.00]World", {{12.0, "World"}, {15.0, "World"}}},
        {"[Chorus]", {}},
        {"[00:10.00][Chorus] la la", {{10.0, "[Chorus] la la"}}},
        {"[1:2:3]x", {{62.03, "x"}}},
        {"[01:02:003]x", {{62.003, "x"}}},
        {"[01:02:50]x", {{62.5, "x"}}},
        {"[01:02]a\n[01:02.5]b\n[01:02.500]c", {{62, "a"}, {62.5, "b"}, {62.5, "c"}}},
        {"[xx:10]not a time", {}},
        {"[00:30.00]\n[00:31.00]after", {{30, ""}, {31, "after"}}},
        {"\t [00:05.00]\t padded \t", {{5, "padded"}}},
        {"[ 00:05.00 ]spaced token", {{5, "spaced token"}}},
        {"plain text\nwithout times", {}},
        {"[00:20.00]b\n[00:10.00]a\n[00:20.00]c", {{10, "a"}, {20, "b"}, {20, "c"}}},
        {"[100:00.50]late", {{6000.5, "late"}}},
        {"[00:05.00]Türkçe · 日本語 🎵", {{5, "Türkçe · 日本語 🎵"}}},
        {"[00:01.00]a[length:03:00]", {{1, ""}}},
        {"[00:1e1]x", {{10, "x"}}},
        {"[00:+1]x\n[00: 1]y\n[00:1s]z", {{1, "x"}}},
    };
    for (const auto& c : cases)
        expectLines(LyricsParserEngine::parse(QString::fromUtf8(c.text)), c.lines, c.text);
}

TEST(LyricsParserEngine, readsTagsAndAppliesTheOffset)
{
    // Tags and times can share a line, keys ignore case, values are trimmed, and the last of a
    // repeated tag wins, so [AL:Second] replaces [al:First]. The [by:] tag is not turned into a
    // lyric line.
    const ParsedLyrics tagged = LyricsParserEngine::parse(QStringLiteral("[ar:Someone][00:05.00] Hi \n[ti: Title ]\n"
                                                                         "[al:First]\n[AL:Second]\n[by:nobody]"));
    EXPECT_EQ(tagged.artist, QStringLiteral("Someone"));
    EXPECT_EQ(tagged.title, QStringLiteral("Title"));
    EXPECT_EQ(tagged.album, QStringLiteral("Second"));
    expectLines(tagged, {{5.0, "Hi"}}, "tags");

    // The tag is in milliseconds and is added to each time, even when it comes after the lines:
    // 1.0 + 250/1000 = 1.25. A result below zero is held at 0, as with 1.0 - 2.0. An unreadable
    // value counts as no offset, and a second tag replaces the first rather than adding to it,
    // giving 0.2 and not 0.3.
    const struct {
        const char* text;
        double offset;
        double time;
    } offsets[] = {
        {"[offset:500]\n[00:01.00]A", 0.5, 1.5},
        {"[offset:-2000]\n[00:01.00]A", -2.0, 0},
        {"[00:01.00]A\n[offset:+250]", 0.25, 1.25},
        {"[offset:soon]\n[00:01.00]A", 0, 1.0},
        {"[offset:100]\n[offset:200]\n[00:01.00]A", 0.2, 1.2},
    };
    for (const auto& c : offsets) {
        const ParsedLyrics lyrics = LyricsParserEngine::parse(QString::fromUtf8(c.text));
        // The full offset is kept even where a line was held at 0, because serialize needs it to
        // get back to the times on the page.
        EXPECT_DOUBLE_EQ(lyrics.offsetSeconds, c.offset) << c.text;
        expectLines(lyrics, {{c.time, "A"}}, c.text);
    }
}

TEST(LyricsParserEngine, lineEndingsDoNotMatter)
{
    const QString unix = QStringLiteral("[ti:T]\n[00:01.00]one\n[00:02.00]two\n");
    // QString::replace changes the string it is called on, so each variant starts from its own
    // copy.
    for (const QString& text : {QString(unix).replace(u'\n', QStringLiteral("\r\n")), QString(unix).replace(u'\n', u'\r')}) {
        const ParsedLyrics lyrics = LyricsParserEngine::parse(text);
        expectLines(lyrics, {{1, "one"}, {2, "two"}}, "other line ends");
        EXPECT_EQ(lyrics.title, QStringLiteral("T"));
    }
}

// The ids alone make two parses of the same text unequal. Code that wants to know whether lyrics
// have the same content must compare times and texts, as expectLines does.
TEST(LyricsParserEngine, everyParseMakesNewLineIds)
{
    const ParsedLyrics first = LyricsParserEngine::parse(QStringLiteral("[00:01.00]a"));
    const ParsedLyrics second = LyricsParserEngine::parse(QStringLiteral("[00:01.00]a"));
    EXPECT_NE(first.lines[0].id, second.lines[0].id);
    EXPECT_NE(first, second);
}

TEST(ParsedLyrics, syncedAndActiveLine)
{
    const auto linesAt = [](std::initializer_list<double> times) {
        ParsedLyrics lyrics;
        for (double time : times)
            lyrics.lines.append(LyricLine(time, QStringLiteral("x")));
        return lyrics;
    };
    // A single line at 0 does not count as synced, while one line at a later time does. Two lines
    // count even when both are at 0.
    EXPECT_FALSE(linesAt({}).isSynced());
    EXPECT_FALSE(linesAt({0}).isSynced());
    EXPECT_TRUE(linesAt({0.5}).isSynced());
    EXPECT_TRUE(linesAt({0, 0}).isSynced());

    // The active line is the last one whose time is not after the given moment. Of the two lines
    // at 20 that is index 2, not 1, and it stays active until 30. Before the first line there is
    // no index at all, which callers must handle.
    const ParsedLyrics lyrics = linesAt({10, 20, 20, 30});
    const struct {
        double at;
        std::optional<qsizetype> index;
    } cases[] = {{5, std::nullopt}, {10, 0}, {19.99, 0}, {20, 2}, {25, 2}, {30, 3}, {1000, 3}};
    for (const auto& c : cases)
        EXPECT_EQ(lyrics.activeLineIndex(c.at), c.index) << c.at;
    EXPECT_EQ(linesAt({}).activeLineIndex(3), std::nullopt);
}

TEST(LyricLine, formatsHundredthsWithUncappedMinutes)
{
    // Rounding to hundredths comes before the split into minutes and seconds, so 59.999 carries
    // over to 01:00.00 instead of showing 60 seconds. Minutes do not roll into hours: 6000.5 is
    // 100 * 60 + 0.5.
    const struct {
        double seconds;
        const char* text;
    } cases[] = {{0, "00:00.00"}, {-4, "00:00.00"}, {187.25, "03:07.25"}, {61.234, "01:01.23"},
                 {59.999, "01:00.00"}, {6000.5, "100:00.50"}};
    for (const auto& c : cases)
        EXPECT_EQ(LyricLine(c.seconds, {}).formattedTimestamp().toStdString(), c.text) << c.seconds;
    // The constructor itself holds a negative time at 0, so the stored value is affected and not
    // just its formatting.
    EXPECT_EQ(LyricLine(-4, {}).timestamp, 0);
}

TEST(LyricsParserEngine, serializesTagsOffsetAndLines)
{
    ParsedLyrics lyrics;
    lyrics.title = QStringLiteral("T");
    lyrics.lines = {LyricLine(61.234, QStringLiteral("x"))};
    EXPECT_EQ(LyricsParserEngine::serialize(lyrics), QStringLiteral("[ti:T]\n[01:01.23]x\n"));

    lyrics.artist = QString(); // empty tags are left out
    lyrics.album = QStringLiteral("A");
    lyrics.lines = {LyricLine(6000.5, QStringLiteral("late"))};
    EXPECT_EQ(LyricsParserEngine::serialize(lyrics), QStringLiteral("[ti:T]\n[al:A]\n[100:00.50]late\n"));

    // Parsing gives 1.5 and 2.5. Serializing takes the 0.5 off again, so the page gets its own
    // times back together with the tag.
    const ParsedLyrics shifted = LyricsParserEngine::parse(QStringLiteral("[offset:500]\n[00:01.00]A\n[00:02.00]B"));
    EXPECT_EQ(LyricsParserEngine::serialize(shifted), QStringLiteral("[offset:500]\n[00:01.00]A\n[00:02.00]B\n"));

    // The second line is 5 - 2 = 3 in memory and goes back to 5 on the page.
    const ParsedLyrics early = LyricsParserEngine::parse(QStringLiteral("[offset:-2000]\n[00:01.00]A\n[00:05.00]B"));
    // A line the negative offset moved to 0 stays at 0 on the page.
    EXPECT_EQ(LyricsParserEngine::serialize(early), QStringLiteral("[offset:-2000]\n[00:00.00]A\n[00:05.00]B\n"));

    // A line edited to start before a positive offset cannot be written without it: then the times are
    // written as they are and the offset is dropped.
    ParsedLyrics edited;
    edited.offsetSeconds = 0.5;
    edited.lines = {LyricLine(0.2, QStringLiteral("A")), LyricLine(1, QStringLiteral("B"))};
    // 0.2 - 0.5 would be -0.3, which a stamp cannot express. Dropping the offset concerns the
    // whole page, so B is written as 1.00 and not as 0.50.
    EXPECT_EQ(LyricsParserEngine::serialize(edited), QStringLiteral("[00:00.20]A\n[00:01.00]B\n"));
}

// Whatever the lyrics, writing them and reading them back gives the same times and texts.
TEST(LyricsParserEngine, serializeThenParseKeepsEveryLine)
{
    // The fixed seed gives the same texts on every run, so a failing round can be repeated.
    QRandomGenerator random(42);
    // The bracketed word checks that lyric text is not mistaken for a tag, and the empty one
    // yields lines with a time but no words.
    const QStringList words = {QStringLiteral("la"), QStringLiteral("Şarkı"), QStringLiteral("[Chorus]"),
                               QStringLiteral("日本"), QStringLiteral("don't"), QStringLiteral("")};
    for (int round = 0; round < 500; ++round) {
        QString text;
        // The range is -3000 to 3000 ms, as bounded leaves out its upper limit. Both signs matter:
        // negative offsets push early lines to 0, positive ones have to be subtracted again.
        if (round % 3 == 0)
            text += QStringLiteral("[offset:%1]\n").arg(static_cast<int>(random.bounded(6001)) - 3000);
        if (round % 4 == 0)
            text += QStringLiteral("[ti:Title %1]\n[ar:Artist]\n").arg(round);
        const int lineCount = static_cast<int>(random.bounded(12));
        for (int i = 0; i < lineCount; ++i) {
            // Hundredths from 0 up to beyond 100 minutes, often repeated.
            const qint64 hundredths = i % 4 == 0 ? 0 : random.bounded(700'000);
            const QString stamp = LyricLine::formatTimestamp(hundredths / 100.0);
            const QString body = words[random.bounded(words.size())] + u' ' + words[random.bounded(words.size())];
            // Some lines carry their stamp twice and so parse into two entries with the same time
            // and text.
            text += u'[' + stamp + u']' + (i % 5 == 1 ? u'[' + stamp + u']' : QString()) + body.trimmed() + u'\n';
        }
        // The comparison is between two parses, not with the raw text, because the first parse
        // already sorts, trims and shifts the lines.
        const ParsedLyrics original = LyricsParserEngine::parse(text);
        const ParsedLyrics reparsed = LyricsParserEngine::parse(LyricsParserEngine::serialize(original));
        ASSERT_EQ(reparsed.lines.size(), original.lines.size()) << text.toStdString();
        for (qsizetype i = 0; i < original.lines.size(); ++i) {
            EXPECT_NEAR(reparsed.lines[i].timestamp, original.lines[i].timestamp, 1e-6) << text.toStdString();
            EXPECT_EQ(reparsed.lines[i].text, original.lines[i].text) << text.toStdString();
        }
        EXPECT_EQ(reparsed.title, original.title);
        EXPECT_EQ(reparsed.artist, original.artist);
    }
}

// Googletest builds a new object for each test, and QTemporaryDir removes its folder when that
// object is destroyed.
class LyricsSidecarTest : public ::testing::Test {
protected:
    QString path(const QString& name) const { return m_directory.filePath(name); }

    // Takes raw bytes rather than a QString, so that a test can also store text that is not valid
    // UTF-8.
    void write(const QString& name, const QByteArray& bytes) const
    {
        writeFixtureFile(path(name), bytes);
    }

    QTemporaryDir m_directory;
};

TEST_F(LyricsSidecarTest, findsLowerThenUpperCaseSidecar)
{
    // The audio file is never created: the lookup works from its name alone.
    const QString audio = path(QStringLiteral("song.mp3"));
    EXPECT_EQ(LyricsParserEngine::findSidecarPath(audio), std::nullopt);
    write(QStringLiteral("song.LRC"), "[00:01.00]upper");
    EXPECT_EQ(LyricsParserEngine::findSidecarPath(audio), path(QStringLiteral("song.LRC")));
    write(QStringLiteral("song.lrc"), "[00:01.00]lower");
    EXPECT_EQ(LyricsParserEngine::findSidecarPath(audio), path(QStringLiteral("song.lrc")));

    // Only the exact base name in the same folder counts.
    EXPECT_EQ(LyricsParserEngine::findSidecarPath(path(QStringLiteral("song.live.mp3"))), std::nullopt);
    // Only the last suffix is replaced, so album.v2.flac leads to album.v2.lrc and not to
    // album.lrc. For the same reason song.live.mp3 above does not pick up song.lrc.
    write(QStringLiteral("album.v2.lrc"), "[00:01.00]x");
    EXPECT_EQ(LyricsParserEngine::findSidecarPath(path(QStringLiteral("album.v2.flac"))),
              path(QStringLiteral("album.v2.lrc")));
}

TEST_F(LyricsSidecarTest, loadsUtf8SidecarsOnly)
{
    write(QStringLiteral("good.lrc"), "[ti:Şarkı]\n[00:02.00]söz");
    // The argument is the path of the audio file; sourceURL then names the lyrics file that was
    // found for it.
    const std::optional<ParsedLyrics> good = LyricsParserEngine::loadSidecar(path(QStringLiteral("good.flac")));
    ASSERT_TRUE(good);
    EXPECT_EQ(good->title, QStringLiteral("Şarkı"));
    EXPECT_EQ(good->sourceURL, QUrl::fromLocalFile(path(QStringLiteral("good.lrc"))));
    expectLines(*good, {{2, "söz"}}, "good.lrc");

    // The byte F6 is ö in Latin-1 but cannot occur in UTF-8. The whole file is refused, with the
    // same empty result as for a file that does not exist.
    write(QStringLiteral("latin1.lrc"), "[00:02.00]s\xF6z");
    EXPECT_EQ(LyricsParserEngine::loadSidecar(path(QStringLiteral("latin1.flac"))), std::nullopt);
    EXPECT_EQ(LyricsParserEngine::loadSidecar(path(QStringLiteral("none.flac"))), std::nullopt);
}

TEST_F(LyricsSidecarTest, savesLowerCaseSidecarAtomically)
{
    // An upper-case sidecar is already there, yet saving neither reuses nor returns its name. It
    // writes song.lrc, the name findSidecarPath prefers.
    write(QStringLiteral("song.LRC"), "old");
    const ZorvFilePath saved = LyricsParserEngine::saveSidecar(QStringLiteral("[00:01.00]new ü"), path(QStringLiteral("song.mp3")));
    EXPECT_EQ(saved, ZorvFilePath(path(QStringLiteral("song.lrc"))));
    QFile file(saved.displayText());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The text is stored as plain UTF-8, with no byte order mark and no added line end.
    EXPECT_EQ(file.readAll(), QByteArray("[00:01.00]new \xC3\xBC"));

    // Missing folders are not created; the failure reaches the caller as an exception rather than
    // as an empty path.
    EXPECT_THROW(LyricsParserEngine::saveSidecar(QStringLiteral("x"), path(QStringLiteral("missing/dir/song.mp3"))),
                 ZorvFileError);
}

} // namespace
