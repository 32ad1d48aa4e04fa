// The log panel's list: what it shows of a real log file, at which level, and what copy and clear do.
#include "kit/design/ZorvLogEntryListModel.h"
#include "kit/log/ZorvAppLogger.h"

#include <QAbstractItemModelTester>
#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Shows a real log file through the list model and compares the rows with what was logged. The
// constructor writes four records and one malformed line into a temporary folder, then hands the
// logger to the model, which reads the file at that point. The model keeps that reading until the
// level changes, reload() is called or the log is cleared, so a test that logs more must reload to
// see it.
class ZorvLogEntryListModelTest : public testing::Test {
protected:
    ZorvLogEntryListModelTest()
    {
        // Oldest first: debug, info, warn, a line that is not a record, error.
        m_logger.debug(QStringLiteral("decoder opened"), QStringLiteral("audio"));
        m_logger.info(QStringLiteral("Scanned 3 files"), QStringLiteral("library"));
        m_logger.warn(QStringLiteral("token: abc123; kept"), QStringLiteral("ipc"));
        // The malformed line goes between two records, so a reader that gave up on it would lose
        // records whether it read forwards or backwards.
        QFile file(m_logger.currentLogFileURL());
        EXPECT_TRUE(file.open(QIODevice::Append));
        file.write("{not a record\n");
        // Closing writes the buffered line to disk before the logger appends the error record,
        // which keeps the order in the file as intended.
        file.close();
        m_logger.error(QStringLiteral("Could not write tags"), QStringLiteral("tags"));
        m_model.setLogger(&m_logger);
    }

    // Collects one role from the top row down, so comparing the result with a list checks both the
    // content and the order.
    QStringList column(int role) const
    {
        QStringList values;
        for (int row = 0; row < m_model.rowCount(); ++row)
            values.append(m_model.data(m_model.index(row), role).toString());
        return values;
    }

    // The order of these members matters: the logger needs the folder's path, and the model and
    // its tester hold pointers to the members before them. Destruction runs in reverse, so nothing
    // outlives what it points to.
    QTemporaryDir m_folder;
    ZorvAppLogger m_logger{QStringLiteral("ZorvMusic"), m_folder.path(), ZorvAppLogger::defaultMaxFileBytes, 5,
                           [] { return ZorvAppVersion{QStringLiteral("1.0.0"), QStringLiteral("100")}; }};
    ZorvLogEntryListModel m_model;
    QAbstractItemModelTester m_tester{&m_model, QAbstractItemModelTester::FailureReportingMode::Warning};
};

TEST_F(ZorvLogEntryListModelTest, showsTheRecordsAtTheChosenLevelNewestFirst)
{
    const struct {
        const char* level;
        QList<const char*> categories;
    } cases[] = {
        {"debug", {"tags", "ipc", "library", "audio"}},
        {"info", {"tags", "ipc", "library"}},
        {"warn", {"tags", "ipc"}},
        {"error", {"tags"}},
    };
    // A level shows its own records and the more severe ones, so "warn" gives two rows, tags
    // before ipc. At "debug" the five lines in the file give four rows, because the malformed one
    // is skipped.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.level);
        m_model.setMinimumLevelName(QString::fromLatin1(c.level));
        EXPECT_EQ(m_model.minimumLevelName(), QString::fromLatin1(c.level));
        QStringList categories;
        for (const char* category : c.categories)
            categories.append(QLatin1String(category));
        EXPECT_EQ(column(ZorvLogEntryListModel::CategoryRole), categories);
        EXPECT_EQ(m_model.count(), c.categories.size());
    }
    m_model.setMinimumLevelName(QStringLiteral("verbose"));
    EXPECT_EQ(m_model.minimumLevelName(), QStringLiteral("error")) << "an unknown level changes nothing";
}

TEST_F(ZorvLogEntryListModelTest, rowsCarryTimeLevelCategoryAndTheRedactedMessage)
{
    // Ids and timestamps are not known in advance, so they are taken from the logger itself. Both
    // lists run newest first, which makes entries[1] and row 1 the same warning.
    const QList<ZorvLogEntry> entries = m_logger.recentEntries(10, ZorvLogLevel::debug);
    ASSERT_EQ(entries.size(), 4);
    const QModelIndex warn = m_model.index(1);
    EXPECT_EQ(m_model.data(warn, ZorvLogEntryListModel::EntryIDRole).toString(), entries[1].id);
    // The time is what follows the "T" in the timestamp: "2026-01-02T10:20:30Z" would show as
    // "10:20:30Z", with the Z kept.
    EXPECT_EQ(m_model.data(warn, ZorvLogEntryListModel::TimeRole).toString(), entries[1].timestamp.section(u'T', 1));
    EXPECT_TRUE(m_model.data(warn, ZorvLogEntryListModel::TimeRole).toString().endsWith(u'Z'));
    EXPECT_EQ(m_model.data(warn, ZorvLogEntryListModel::LevelRole).toString(), QStringLiteral("warn"));
    EXPECT_EQ(m_model.data(warn, ZorvLogEntryListModel::LevelLabelRole).toString(), QStringLiteral("WARN"));
    // The value after "token:" is replaced up to the semicolon, and the rest of the message
    // survives.
    EXPECT_EQ(m_model.data(warn, ZorvLogEntryListModel::MessageRole).toString(), QStringLiteral("token: [REDACTED]; kept"));
}

TEST_F(ZorvLogEntryListModelTest, reloadShowsAFreshRecordAndClearEmptiesTheLog)
{
    m_logger.info(QStringLiteral("Rescan finished"), QStringLiteral("library"));
    EXPECT_EQ(m_model.count(), 4) << "the list is read when asked";
    m_model.reload();
    ASSERT_EQ(m_model.count(), 5);
    EXPECT_EQ(m_model.data(m_model.index(0), ZorvLogEntryListModel::MessageRole).toString(), QStringLiteral("Rescan finished"));

    m_model.clear();
    EXPECT_EQ(m_model.count(), 0);
    // Clearing removes the log file itself, not just the rows in the model.
    EXPECT_FALSE(QFile::exists(m_logger.currentLogFileURL()));
    EXPECT_TRUE(m_model.exportPlainText().isEmpty());
}

TEST_F(ZorvLogEntryListModelTest, copiesThePlainTextOfTheChosenLevel)
{
    m_model.setMinimumLevelName(QStringLiteral("warn"));
    const QString expected = m_logger.exportPlainText(ZorvLogEntryListModel::copiedLimit, ZorvLogLevel::warn);
    // Two records, the warning and the error, with a single newline between them and none at the
    // end. This also makes sure that the comparisons below are not between two empty texts.
    ASSERT_EQ(expected.count(u'\n'), 1);
    EXPECT_EQ(m_model.exportPlainText(), expected);

    m_model.copyToClipboard();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), expected);
}

TEST(ZorvLogEntryListModel, levelChoicesAreLabelledInTheViewsLanguage)
{
    // The lowest level is labelled as all records and the highest has no plus sign, since nothing
    // lies above it. The level names stay the same in Turkish, and an unknown level gives an empty
    // label.
    const struct {
        const char* level;
        const char* language;
        QString label;
    } cases[] = {
        {"debug", "en", QStringLiteral("All")}, {"debug", "tr", QStringLiteral("Tümü")},
        {"info", "tr", QStringLiteral("INFO+")}, {"warn", "en", QStringLiteral("WARN+")},
        {"error", "en", QStringLiteral("ERROR")}, {"loud", "en", QString()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.level);
        EXPECT_EQ(ZorvLogEntryListModel::levelChoiceLabel(QString::fromLatin1(c.level), QString::fromLatin1(c.language)), c.label);
    }
}

} // namespace
