/*
 * Exercises a logger that writes one JSON record per line: creation of the file, size limits,
 * rotation, redaction, reading back, clearing, failures and concurrent writers. Each test runs on
 * a new fixture with its own temporary home, where the log folder does not exist until something
 * is written. The tests write through the logger and then check the raw files, the entries read
 * back, or both; some put files in place first or damage lines in between. A fixed version and
 * build keep expected records predictable.
 */
#include "kit/log/ZorvAppLogger.h"
#include "support/TemporaryHome.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTemporaryFile>

#include <gtest/gtest.h>

#include <map>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

ZorvAppVersion fixedVersion()
{
    return {QStringLiteral("2.3.4"), QStringLiteral("567")};
}

QByteArray readFile(const QString& path)
{
    QFile file(path);
    // A file that cannot be opened reads as empty, so callers cannot tell it from an empty one.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QList<QByteArray> linesOf(const QString& path)
{
    QList<QByteArray> lines = readFile(path).split('\n');
    // Removes the empty piece after the final newline; other blank lines go too, so a line count
    // does not reveal them.
    lines.removeAll(QByteArray());
    return lines;
}

class ZorvAppLoggerTest : public ::testing::Test {
protected:
    QString logs() const { return m_home.filePath(QStringLiteral("logs")); }

    ZorvAppLogger makeLogger(quint64 maxFileBytes = ZorvAppLogger::defaultMaxFileBytes, int maxRotatedFiles = 5)
    {
        return ZorvAppLogger(QStringLiteral("ZorvMusic"), logs(), maxFileBytes, maxRotatedFiles, fixedVersion);
    }

    TemporaryHome m_home;
};

TEST_F(ZorvAppLoggerTest, firstRecordCreatesTheFileInTheDefaultFolder)
{
    // The first call for a name supplies the version source; a later call with the name alone
    // returns the same object.
    ZorvAppLogger& logger = ZorvAppLogger::shared(QStringLiteral("ZorvMusic Test"), fixedVersion);
    EXPECT_EQ(&logger, &ZorvAppLogger::shared(QStringLiteral("ZorvMusic Test")));
    EXPECT_EQ(logger.currentLogFileURL(),
              m_home.filePath(QStringLiteral(".local/share/Zorvantis/ZorvMusic Test/logs/zorvmusic-test.log")));
    EXPECT_FALSE(QFileInfo::exists(logger.logDirectoryURL()));

    logger.info(QStringLiteral("Opened a/b/c.flac"), QStringLiteral("library"));
    const QList<QByteArray> lines = linesOf(logger.currentLogFileURL());
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(readFile(logger.currentLogFileURL()).endsWith("}\n"));
    // Pins the exact line: keys in alphabetical order, slashes escaped, an upper-case identifier
    // and a UTC time with milliseconds. The entry read back below has its slashes unescaped.
    static const QRegularExpression shape(QStringLiteral(
        R"re(^\{"build":"567","category":"library","id":"[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}",)re"
        R"re("level":"info","message":"Opened a\\/b\\/c\.flac","timestamp":"\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z",)re"
        R"re("version":"2\.3\.4"\}$)re"));
    EXPECT_TRUE(shape.match(QString::fromUtf8(lines.first())).hasMatch()) << lines.first().toStdString();
    const QList<ZorvLogEntry> entries = logger.recentEntries(10, ZorvLogLevel::debug);
    ASSERT_EQ(entries.size(), 1);
    EXPECT_EQ(entries.first().message, QStringLiteral("Opened a/b/c.flac"));
    EXPECT_EQ(entries.first().version, QStringLiteral("2.3.4"));
    EXPECT_EQ(entries.first().build, QStringLiteral("567"));
}

// 100 bytes and 0 files are raised to 4096 and 1, while 4097 and 2, just above these minimums,
// pass unchanged. Leaving out the limits gives 2 MiB and five files.
TEST_F(ZorvAppLoggerTest, limitsAreClampedAndTheDefaultVersionIsThisBuild)
{
    const ZorvAppLogger tiny(QStringLiteral("ZorvMusic"), logs(), 100, 0);
    EXPECT_EQ(tiny.maxFileBytes(), 4096u);
    EXPECT_EQ(tiny.maxRotatedFiles(), 1);
    const ZorvAppLogger exact(QStringLiteral("ZorvMusic"), logs(), 4097, 2);
    EXPECT_EQ(exact.maxFileBytes(), 4097u);
    EXPECT_EQ(exact.maxRotatedFiles(), 2);

    ZorvAppLogger logger(QStringLiteral("ZorvMusic"), logs());
    EXPECT_EQ(logger.maxFileBytes(), 2'097'152u);
    EXPECT_EQ(logger.maxRotatedFiles(), 5);
    logger.warn(QStringLiteral("w"), QStringLiteral("audio"));
    EXPECT_EQ(logger.recentEntries(1, ZorvLogLevel::debug).first().version, QStringLiteral(ZORV_VERSION));
}

TEST_F(ZorvAppLoggerTest, rotationShiftsTheFilesAndDropsTheOldest)
{
    ZorvAppLogger logger = makeLogger(4096, 5);
    QDir().mkpath(logs());
    // Each file carries its own starting number, so the shift can be read off the contents
    // afterwards.
    for (int index = 1; index <= 5; ++index) {
        QFile file(logger.currentLogFileURL() + QStringLiteral(".%1").arg(index));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray("rotated ") + QByteArray::number(index) + '\n');
    }
    const QString message(200, u'x');
    int written = 0;
    // With this message a record takes 366 bytes, so 11 records give 4026 bytes and the loop ends
    // after the twelfth at 4392. The limit is checked before a write, which lets the last record
    // run over it.
    while (QFileInfo(logger.currentLogFileURL()).size() < 4096) {
        logger.info(message, QStringLiteral("library"));
        ++written;
    }
    const qint64 fullSize = QFileInfo(logger.currentLogFileURL()).size();
    EXPECT_LT(fullSize, 4096 + 400); // over the limit by less than one record
    // The file is already full, so this write first moves it to .1 and then starts a new one.
    logger.error(QStringLiteral("after rotation"), QStringLiteral("library"));

    const QList<QByteArray> current = linesOf(logger.currentLogFileURL());
    ASSERT_EQ(current.size(), 1);
    EXPECT_EQ(ZorvLogEntry::fromJsonLine(current.first())->message, QStringLiteral("after rotation"));
    EXPECT_EQ(linesOf(logger.currentLogFileURL() + QStringLiteral(".1")).size(), written);
    EXPECT_EQ(QFileInfo(logger.currentLogFileURL() + QStringLiteral(".1")).size(), fullSize);
    // File .2 now holds "rotated 1" and .5 holds "rotated 4"; the former .5 is gone.
    for (int index = 2; index <= 5; ++index)
        EXPECT_EQ(readFile(logger.currentLogFileURL() + QStringLiteral(".%1").arg(index)),
                  QByteArray("rotated ") + QByteArray::number(index - 1) + '\n');
    EXPECT_FALSE(QFileInfo::exists(logger.currentLogFileURL() + QStringLiteral(".6")));
    // Rotated files are not read back.
    EXPECT_EQ(logger.recentEntries(100, ZorvLogLevel::debug).size(), 1);
}

TEST_F(ZorvAppLoggerTest, secretsAreRedactedInMessagesButNotInCategories)
{
    // Keys are put together at run time so that no key-shaped text sits in the sources.
    const QString aiKey = QStringLiteral("sk") + u'-' + QStringLiteral("proj_") + QString(24, u'A') + QStringLiteral("9z");
    const QString cloudKey = QStringLiteral("AI") + QStringLiteral("za") + QString(20, u'b') + QStringLiteral("-_3");
    const QString bearer = QStringLiteral("abc.DEF_123-xyz");
    // For named values the name and separator stay and only the value is replaced, up to a
    // semicolon, comma or space. Rows with equal text on both sides mark what is left alone, such
    // as a short key or a quoted value.
    const struct {
        QString message;
        QString expected;
    } cases[] = {
        {QStringLiteral("Authorization: Bearer ") + bearer, QStringLiteral("Authorization: Bearer [REDACTED]")},
        {QStringLiteral("bearer  short"), QStringLiteral("bearer  short")},
        {QStringLiteral("key ") + aiKey + QStringLiteral(" used"), QStringLiteral("key [REDACTED_KEY] used")},
        {QStringLiteral("x") + aiKey, QStringLiteral("x") + aiKey}, // not a whole word
        {QStringLiteral("sk-short"), QStringLiteral("sk-short")},
        {QStringLiteral("maps ") + cloudKey, QStringLiteral("maps [REDACTED_KEY]")},
        {QStringLiteral("token: abc123; next"), QStringLiteral("token: [REDACTED]; next")},
        {QStringLiteral("password = hunter2, user=bob"), QStringLiteral("password = [REDACTED], user=bob")},
        {QStringLiteral("API-KEY=\"quoted\""), QStringLiteral("API-KEY=\"quoted\"")},
        {QStringLiteral("apikey=v1 Secret:v2 api_key :v3"),
         QStringLiteral("apikey=[REDACTED] Secret:[REDACTED] api_key :[REDACTED]")},
        {QStringLiteral("Kitaplık güncellendi — token=çğü"), QStringLiteral("Kitaplık güncellendi — token=[REDACTED]")},
        {QStringLiteral("nothing secret here"), QStringLiteral("nothing secret here")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ZorvAppLogger::redactSecrets(c.message), c.expected) << c.message.toStdString();

    ZorvAppLogger logger = makeLogger();
    logger.warn(QStringLiteral("token: abc; kept"), QStringLiteral("token: abc"));
    const ZorvLogEntry entry = logger.recentEntries(1, ZorvLogLevel::debug).first();
    EXPECT_EQ(entry.message, QStringLiteral("token: [REDACTED]; kept"));
    EXPECT_EQ(entry.category, QStringLiteral("token: abc"));
    // Searches for "abc; kept", since "abc" alone is expected in the category.
    EXPECT_FALSE(readFile(logger.currentLogFileURL()).contains("abc; kept"));
}

TEST_F(ZorvAppLoggerTest, readingFiltersByLevelNewestFirstAndSkipsDamagedLines)
{
    ZorvAppLogger logger = makeLogger();
    logger.error(QStringLiteral("old error"), QStringLiteral("tags"));
    logger.info(QStringLiteral("i1"), QStringLiteral("tags"));
    logger.error(QStringLiteral("e1"), QStringLiteral("tags"));
    logger.warn(QStringLiteral("w1"), QStringLiteral("tags"));
    {
        // The inner scope closes the file, which flushes the damaged lines before the logger
        // writes again.
        QFile file(logger.currentLogFileURL());
        ASSERT_TRUE(file.open(QIODevice::Append));
        // Three unreadable records: one that is not JSON, one with a level the logger does not
        // know, and one without a version. Good records follow to show that reading goes on past
        // them.
        file.write("{not json\n");
        file.write(R"({"build":"1","category":"c","id":"X","level":"fatal","message":"m","timestamp":"t","version":"1"})" "\n");
        file.write(R"({"build":"1","category":"c","id":"X","level":"error","message":"m","timestamp":"t"})" "\n");
    }
    logger.info(QStringLiteral("i2"), QStringLiteral("tags"));
    logger.error(QStringLiteral("e2"), QStringLiteral("tags"));

    const auto messages = [](const QList<ZorvLogEntry>& entries) {
        QStringList list;
        for (const ZorvLogEntry& entry : entries)
            list.append(entry.message);
        return list;
    };
    // The level filter comes before the count: i2 is newer than w1 but takes up none of the three
    // places.
    EXPECT_EQ(messages(logger.recentEntries(3, ZorvLogLevel::warn)),
              (QStringList{QStringLiteral("e2"), QStringLiteral("w1"), QStringLiteral("e1")}));
    EXPECT_EQ(messages(logger.recentEntries(2, ZorvLogLevel::error)), (QStringList{QStringLiteral("e2"), QStringLiteral("e1")}));
    EXPECT_EQ(logger.recentEntries(100, ZorvLogLevel::debug).size(), 6);
    EXPECT_TRUE(logger.recentEntries(0, ZorvLogLevel::debug).isEmpty());

    // Picks the newest two errors but lists them oldest first, the reverse of recentEntries. Two
    // pieces after the split also mean there is no trailing newline.
    const QStringList exported = logger.exportPlainText(2, ZorvLogLevel::error).split(u'\n');
    ASSERT_EQ(exported.size(), 2);
    static const QRegularExpression line(
        QStringLiteral(R"(^\[\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z\] \[ERROR\] \[v2\.3\.4#567\] \[tags\] e1$)"));
    EXPECT_TRUE(line.match(exported.first()).hasMatch()) << exported.first().toStdString();
    EXPECT_TRUE(exported.last().endsWith(QStringLiteral("[tags] e2")));
}

TEST_F(ZorvAppLoggerTest, emptyLogsExportNothingAndClearRemovesEveryFile)
{
    ZorvAppLogger logger = makeLogger(4096, 2);
    EXPECT_EQ(logger.exportPlainText(250, ZorvLogLevel::debug), QString());
    logger.clear(); // never wrote: nothing happens
    EXPECT_FALSE(QFileInfo::exists(logs()));

    // A record takes 313 bytes here, so a file is full after 14 and the 29th record moves the
    // first file to .2.
    for (int i = 0; i < 60; ++i)
        logger.debug(QString(150, u'd'), QStringLiteral("ipc"));
    ASSERT_TRUE(QFileInfo::exists(logger.currentLogFileURL() + QStringLiteral(".2")));
    logger.clear();
    EXPECT_TRUE(QDir(logs()).isEmpty());
    EXPECT_TRUE(logger.recentEntries(10, ZorvLogLevel::debug).isEmpty());
}

TEST_F(ZorvAppLoggerTest, writeFailuresGoToStandardErrorOnly)
{
    // The log folder cannot be created because a file stands in its place.
    QFile blocker(logs());
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();

    QTemporaryFile captured;
    ASSERT_TRUE(captured.open());
    // Empties the buffer first so that earlier output still goes to the real standard error.
    std::fflush(stderr);
    // This copy is needed to put standard error back; no assertion may leave the test before that
    // happens.
    const int savedStderr = ::dup(STDERR_FILENO);
    ::dup2(captured.handle(), STDERR_FILENO);
    ZorvAppLogger logger = makeLogger();
    logger.error(QStringLiteral("lost"), QStringLiteral("library"));
    // Flushed before the switch back, or buffered text would miss the captured file.
    std::fflush(stderr);
    ::dup2(savedStderr, STDERR_FILENO);
    ::close(savedStderr);

    // The duplicated descriptor shares its file position, which the report has moved to the end.
    captured.seek(0);
    const QString report = QString::fromUtf8(captured.readAll());
    EXPECT_TRUE(report.startsWith(QStringLiteral("[ZorvAppLogger:ZorvMusic] write failed: "))) << report.toStdString();
    EXPECT_TRUE(report.endsWith(u'\n'));
    EXPECT_TRUE(logger.recentEntries(10, ZorvLogLevel::debug).isEmpty());
}

TEST_F(ZorvAppLoggerTest, concurrentWritersNeverShareALineAndRotationKeepsOrder)
{
    constexpr int threadCount = 8;
    constexpr int recordsPerThread = 150;
    // 400 rotated files are more than needed, so none is dropped: 1200 records of at most 344
    // bytes make 412,800 bytes, about 100 files of 4096.
    ZorvAppLogger logger = makeLogger(4096, 400);
    std::vector<std::thread> threads;
    for (int t = 0; t < threadCount; ++t) {
        // The writer number is captured by value because the loop changes it while the threads
        // run. The padding varies from 40 to 160 characters, so records end at uneven places.
        threads.emplace_back([&logger, t] {
            for (int i = 0; i < recordsPerThread; ++i)
                logger.log(ZorvLogLevel::info, QStringLiteral("audio"),
                           QStringLiteral("writer %1 record %2 %3").arg(t).arg(i).arg(QString(40 + (i % 7) * 20, u'p')));
        });
    }
    // Joining comes before any assertion, since destroying a thread object that is still joinable
    // would end the process, and the files must be complete before they are read.
    for (std::thread& thread : threads)
        thread.join();

    // Oldest file first: the highest rotation number down to the current file.
    QStringList files;
    for (int index = 400; index >= 1; --index) {
        const QString path = logger.currentLogFileURL() + QStringLiteral(".%1").arg(index);
        if (QFileInfo::exists(path))
            files.append(path);
    }
    files.append(logger.currentLogFileURL());
    ASSERT_GT(files.size(), 10);

    std::map<int, int> nextRecord;
    int total = 0;
    static const QRegularExpression message(QStringLiteral(R"(^writer (\d+) record (\d+) p+$)"));
    for (const QString& path : files) {
        const qint64 size = QFileInfo(path).size();
        if (path != logger.currentLogFileURL()) {
            EXPECT_GE(size, 4096) << path.toStdString();
            EXPECT_LT(size, 4096 + 600) << path.toStdString();
        }
        for (const QByteArray& line : linesOf(path)) {
            const std::optional<ZorvLogEntry> entry = ZorvLogEntry::fromJsonLine(line);
            ASSERT_TRUE(entry.has_value()) << "damaged line: " << line.toStdString();
            const auto match = message.match(entry->message);
            ASSERT_TRUE(match.hasMatch()) << entry->message.toStdString();
            const int writer = match.captured(1).toInt(), record = match.captured(2).toInt();
            // A new map entry starts at 0, so each writer must begin with record 0 and go on
            // without gaps. Order between writers is not checked.
            EXPECT_EQ(record, nextRecord[writer]) << "writer " << writer << " out of order in " << path.toStdString();
            nextRecord[writer] = record + 1;
            ++total;
        }
    }
    // 8 * 150 = 1200 records, so none was lost on the way through the rotations.
    EXPECT_EQ(total, threadCount * recordsPerThread);
}

} // namespace
