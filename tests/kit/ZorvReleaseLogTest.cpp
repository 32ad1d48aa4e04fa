/*
 * Checks release records in both directions, to and from JSON, and a reader that turns a file with
 * one JSON object per line into a list with the newest record first. The fixture writes a log into
 * a temporary folder, and a test then hands the reader the path of that file, or the folder itself
 * as a resource folder. The expected order is the reverse of the lines in the file. A line that
 * can't be read as a record is passed over and doesn't stop the load.
 */
#include "kit/version/ZorvMusicFallbackRelease.h"
#include "kit/version/ZorvReleaseLogReader.h"

#include <QJsonDocument>
#include <QTemporaryDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {

class ZorvReleaseLogTest : public ::testing::Test {
protected:
    // Uses one fixed name, so a second call in the same test replaces the earlier log and returns
    // the same path. The local QFile closes, and so flushes its buffer, as the function returns,
    // before the caller's reader opens the path.
    QString writeLog(const QByteArray& content)
    {
        const QString path = m_folder.filePath(QStringLiteral("release-log.jsonl"));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
        return path;
    }

    // gtest builds a new fixture for each test, so no log is carried over from one test to the
    // next; the folder is removed with the fixture.
    QTemporaryDir m_folder;
};

TEST_F(ZorvReleaseLogTest, readsTheAppsRecordsNewestFirstAndSkipsBadLines)
{
    // A value of the wrong type rejects its whole record: the number 1.1 as toVersion doesn't fall
    // back to the default, and the 2 among the details isn't just dropped. The first and last
    // lines spell the app name differently and both must match the filter, which ignores case.
    const QString path = writeLog(R"({"app":"ZorvMusic","toVersion":"1.0.0","toBuild":100}
{"app":"Other","toVersion":"9.9.9"}

not json
{"app":"ZorvMusic","toVersion":1.1}
{"app":"ZorvMusic","details":["a", 2]}
{"app":"zorvmusic","toVersion":"1.1.0","toBuild":110,"fromBuild":100}
)");
    const QList<ZorvReleaseLogRecord> records = ZorvReleaseLogReader::load(path, QStringLiteral("zorvmusic"));
    ASSERT_EQ(records.size(), 2);
    EXPECT_EQ(records[0].toVersion, QStringLiteral("1.1.0"));
    EXPECT_EQ(records[0].fromBuild, 100);
    EXPECT_EQ(records[1].toVersion, QStringLiteral("1.0.0"));
    // Without an app name nothing is filtered out: the record of Other joins the two of ZorvMusic,
    // which makes 3.
    EXPECT_EQ(ZorvReleaseLogReader::load(path).size(), 3);
    // A missing file and an empty one both give an empty list, so the result doesn't tell a caller
    // which of the two it was.
    EXPECT_TRUE(ZorvReleaseLogReader::load(m_folder.filePath(QStringLiteral("missing.jsonl"))).isEmpty());
    EXPECT_TRUE(ZorvReleaseLogReader::load(writeLog({})).isEmpty());
}

TEST_F(ZorvReleaseLogTest, absentKeysTakeTheirDefaults)
{
    const auto record = ZorvReleaseLogRecord::fromJson(QJsonDocument::fromJson(R"({"app":"ZorvMusic"})").object());
    ASSERT_TRUE(record.has_value());
    EXPECT_EQ(record->fromVersion, QStringLiteral("0.0.0"));
    EXPECT_EQ(record->toVersion, QStringLiteral("1.0.0"));
    EXPECT_EQ(record->fromBuild, 0);
    EXPECT_EQ(record->toBuild, 100);
    EXPECT_EQ(record->bumpKind, QStringLiteral("patch"));
    EXPECT_EQ(record->section, QStringLiteral("Changed"));
    // The id joins timestamp, app, toVersion and toBuild with hyphens. The timestamp is absent
    // here and stays empty, hence the leading hyphen.
    EXPECT_EQ(record->id(), QStringLiteral("-ZorvMusic-1.0.0-100"));
}

TEST_F(ZorvReleaseLogTest, translatedTextsFallBackThroughParentAndEnglish)
{
    ZorvReleaseLogRecord record;
    record.summary = QStringLiteral("plain");
    record.details = {QStringLiteral("plain detail")};
    // For pt-PT the order is pt-PT, pt-BR, en and then the plain summary; zh-Hant falls back to
    // zh-Hans. An empty text counts as missing, so the second case goes past pt-BR to English.
    // German has no such parent, so a Brazilian text is of no use to it and the plain one is
    // shown.
    const struct {
        QMap<QString, QString> summaries;
        ZorvLanguage language;
        const char* expected;
    } cases[] = {
        {{{QStringLiteral("pt-BR"), QStringLiteral("brasil")}, {QStringLiteral("en"), QStringLiteral("english")}},
         ZorvLanguage::ptPT, "brasil"},
        {{{QStringLiteral("pt-BR"), QStringLiteral("")}, {QStringLiteral("en"), QStringLiteral("english")}},
         ZorvLanguage::ptPT, "english"},
        {{{QStringLiteral("pt-PT"), QStringLiteral("portugal")}, {QStringLiteral("pt-BR"), QStringLiteral("brasil")}},
         ZorvLanguage::ptPT, "portugal"},
        {{{QStringLiteral("zh-Hans"), QStringLiteral("简体")}}, ZorvLanguage::zhHant, "简体"},
        {{{QStringLiteral("pt-BR"), QStringLiteral("brasil")}}, ZorvLanguage::de, "plain"},
        {{}, ZorvLanguage::en, "plain"},
    };
    for (const auto& c : cases) {
        record.summaryI18n = c.summaries;
        EXPECT_EQ(record.localizedSummary(c.language), QString::fromUtf8(c.expected));
    }
    // An empty list counts as missing just as an empty text does, so the lookup for pt-PT goes on
    // from pt-BR to English.
    record.detailsI18n = {{QStringLiteral("pt-BR"), {}}, {QStringLiteral("en"), {QStringLiteral("english detail")}}};
    EXPECT_EQ(record.localizedDetails(ZorvLanguage::ptPT), QStringList{QStringLiteral("english detail")});
    record.detailsI18n.clear();
    EXPECT_EQ(record.localizedDetails(ZorvLanguage::de), QStringList{QStringLiteral("plain detail")});
}

TEST_F(ZorvReleaseLogTest, recordsWriteTheirKeysInLogOrderAndReadBack)
{
    ZorvReleaseLogRecord record = zorvMusicFallbackRelease();
    record.gitCommit = QStringLiteral("abc123");
    record.summaryI18n = {{QStringLiteral("de"), QStringLiteral("Erste Version")}};
    record.detailsI18n = {{QStringLiteral("de"), {QStringLiteral("Punkt")}}};
    const QByteArray line = record.toJsonLine();
    // QJsonObject keeps its keys sorted by name, which would put app before timestamp, so the line
    // has to be put together in log order.
    EXPECT_TRUE(line.startsWith(R"({"timestamp":"2026-11-22T14:00:00Z","app":"ZorvMusic","fromVersion":"0.0.0")"));
    EXPECT_LT(line.indexOf("\"details\""), line.indexOf("\"gitCommit\""));
    EXPECT_LT(line.indexOf("\"gitCommit\""), line.indexOf("\"summary_i18n\""));
    EXPECT_EQ(ZorvReleaseLogRecord::fromJson(QJsonDocument::fromJson(line).object()), record);

    // A log written from records reads back newest first.
    ZorvReleaseLogRecord second = record;
    // Both records keep the same timestamp, so their order on reading can't come from the time.
    second.toVersion = QStringLiteral("1.0.1");
    const QString path = writeLog(record.toJsonLine() + '\n' + second.toJsonLine() + '\n');
    EXPECT_EQ(ZorvReleaseLogReader::load(path, QStringLiteral("ZORVMUSIC")), (QList{second, record}));
}

TEST_F(ZorvReleaseLogTest, theFallbackReleaseIsTheFirstReleaseAndNoneIsBundled)
{
    const ZorvReleaseLogRecord fallback = zorvMusicFallbackRelease();
    EXPECT_EQ(fallback.id(), QStringLiteral("2026-11-22T14:00:00Z-ZorvMusic-1.0.0-100"));
    EXPECT_EQ(fallback.bumpKind, QStringLiteral("major"));
    EXPECT_EQ(fallback.section, QStringLiteral("Added"));
    EXPECT_EQ(fallback.details.size(), 5);
    EXPECT_TRUE(fallback.summaryI18n.isEmpty() && fallback.detailsI18n.isEmpty() && fallback.gitCommit.isEmpty());
    EXPECT_TRUE(ZorvReleaseLogReader::loadBundled(QStringLiteral("ZorvMusic")).isEmpty());

    // A bundle that ships a release log is read from its resource folder.
    writeLog(R"({"app":"ZorvMusic","toVersion":"2.0.0"})");
    // The third value in the braces is the folder that is searched, and the log in it is found
    // under the name that writeLog uses.
    const auto bundled = ZorvReleaseLogReader::loadBundled(QStringLiteral("ZorvMusic"), {{}, {}, m_folder.path()});
    ASSERT_EQ(bundled.size(), 1);
    EXPECT_EQ(bundled.first().toVersion, QStringLiteral("2.0.0"));
}

} // namespace
