/*
 * Checks how times are tapped onto a draft of lyrics. LyricsTapSync keeps the draft and a position
 * among its untimed lines; stamp writes a time in front of the current line and moves on, and undo
 * moves one step back. Tags, blank lines and lines that already have a time are passed over but
 * stay in the text. Some results are read back with LyricsParserEngine::parse, because a stamp is
 * only right if it parses to the tapped moment.
 */
#include "core/lyrics/LyricsTapSync.h"

#include "core/lyrics/LyricsParserEngine.h"

#include <gtest/gtest.h>

namespace {

TEST(LyricsTapSync, findsTheLinesThatStillNeedATime)
{
    // What decides is whether the line starts with a time or tag, not whether it starts with a
    // bracket.
    const struct {
        const char* line;
        bool untimed;
    } cases[] = {
        {"Hello world", true},
        {"  indented words  ", true},
        {"[Chorus] la la", true},     // a section mark is text
        {"[unclosed bracket", true},
        {"[00:12.34]Timed", false},
        {"[01:02]Timed without hundredths", false},
        {"[00:12.34]", false},       // an instrumental break already has its time
        {"[ti:Song]", false},        // tags are not lyrics
        {"[offset:+250]", false},
        {"", false},
        {"   \t ", false},
    };
    for (const auto& testCase : cases)
        EXPECT_EQ(LyricsTapSync::isUntimedLyricLine(QString::fromUtf8(testCase.line)), testCase.untimed) << testCase.line;
}

TEST(LyricsTapSync, stampsTheUntimedLinesInOrderAndLeavesTheRestAlone)
{
    // Three of the eight lines need a time. The blank line, the tags and the two existing stamps
    // are not counted, and the indent of "Second words" is already gone in nextLine.
    LyricsTapSync sync(QStringLiteral("[ti:Song]\n[ar:Band]\n[00:00.00]\nFirst words\n\n  Second words\n[00:30.00]Already timed\nThird words"));
    ASSERT_EQ(sync.lineCount(), 3);
    EXPECT_EQ(sync.currentLine(), QStringLiteral("First words"));
    EXPECT_EQ(sync.nextLine(), QStringLiteral("Second words"));

    sync.stamp(12.344);
    sync.stamp(25.5);
    EXPECT_EQ(sync.currentLine(), QStringLiteral("Third words"));
    EXPECT_EQ(sync.nextLine(), std::nullopt);
    EXPECT_FALSE(sync.isFinished());
    sync.stamp(83.456);
    EXPECT_TRUE(sync.isFinished());
    EXPECT_EQ(sync.currentLine(), std::nullopt);
    sync.stamp(99); // nothing left to stamp
    EXPECT_EQ(sync.stampedCount(), 3);

    // Times are rounded to hundredths: 12.344 becomes 12.34, and 83.456 becomes 1 minute and 23.46
    // seconds.
    EXPECT_EQ(sync.text(), QStringLiteral("[ti:Song]\n[ar:Band]\n[00:00.00]\n[00:12.34]First words\n\n[00:25.50]Second words\n"
                                          "[00:30.00]Already timed\n[01:23.46]Third words"));
    const ParsedLyrics parsed = LyricsParserEngine::parse(sync.text());
    // Three tapped lines and the two that had times before; the tags and the blank line add
    // nothing.
    ASSERT_EQ(parsed.lines.size(), 5);
    EXPECT_DOUBLE_EQ(parsed.lines[1].timestamp, 12.34);
    EXPECT_EQ(parsed.lines[1].text, QStringLiteral("First words"));
    EXPECT_DOUBLE_EQ(parsed.lines[2].timestamp, 25.5);
    EXPECT_DOUBLE_EQ(parsed.lines[4].timestamp, 83.46);
    EXPECT_EQ(parsed.lines[4].text, QStringLiteral("Third words"));
}

TEST(LyricsTapSync, undoTakesTheLastStampBackAndRestoresTheLineAsTyped)
{
    // Undo brings back the outer spaces that stamping removed, but not the \r\n, which becomes \n
    // for good.
    const QString draft = QStringLiteral("  One  \r\nTwo");
    LyricsTapSync sync(draft);
    EXPECT_FALSE(sync.undo()) << "nothing stamped yet";
    sync.stamp(1);
    sync.stamp(2);
    ASSERT_TRUE(sync.undo());
    EXPECT_EQ(sync.currentLine(), QStringLiteral("Two"));
    EXPECT_EQ(sync.text(), QStringLiteral("[00:01.00]One\nTwo"));
    ASSERT_TRUE(sync.undo());
    EXPECT_EQ(sync.text(), QStringLiteral("  One  \nTwo"));
    EXPECT_EQ(sync.stampedCount(), 0);
    // After both undos the position is back at the first line, so a new stamp lands on "One"
    // again.
    sync.stamp(3);
    EXPECT_EQ(sync.text(), QStringLiteral("[00:03.00]One\nTwo"));
}

TEST(LyricsTapSync, stampsParseBackToTheTappedTimeUnderAnOffsetAndNeverGoNegative)
{
    // Parsing will add the offset, so stamping subtracts it: 10.0 is written as 9.50 and read back
    // as 10.0. The two early taps are written as 0 and read back as 0.5, which sorts them before
    // "Late" and puts that line at index 2.
    LyricsTapSync sync(QStringLiteral("[offset:+500]\nLate\nEarly\nBefore start"));
    sync.stamp(10.0);
    sync.stamp(0.2); // before the offset: written as 0
    sync.stamp(-4);
    const ParsedLyrics parsed = LyricsParserEngine::parse(sync.text());
    ASSERT_EQ(parsed.lines.size(), 3);
    EXPECT_DOUBLE_EQ(parsed.lines[2].timestamp, 10.0);
    EXPECT_EQ(parsed.lines[2].text, QStringLiteral("Late"));
    EXPECT_TRUE(sync.text().contains(QStringLiteral("[00:00.00]Early")));
    EXPECT_TRUE(sync.text().contains(QStringLiteral("[00:00.00]Before start")));
}

TEST(LyricsTapSync, aDraftWithoutUntimedLinesIsFinishedAtOnce)
{
    for (const QString& draft : {QString(), QStringLiteral("[00:01.00]a\n[00:02.00]b"), QStringLiteral("[ti:x]\n\n")}) {
        LyricsTapSync sync(draft);
        EXPECT_EQ(sync.lineCount(), 0) << draft.toStdString();
        EXPECT_TRUE(sync.isFinished());
        // A stamp with no line left must be harmless and leave the draft as it was, including its
        // trailing blank lines.
        sync.stamp(5);
        EXPECT_EQ(sync.text(), QString(draft).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    }
}

} // namespace
