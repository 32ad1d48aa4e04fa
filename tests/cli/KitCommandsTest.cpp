/*
 * Checks the text and log commands, and the log record that a run of the tool leaves behind. The
 * tool runs as a process of its own, while the test opens the same log through appLog, so records
 * can be written on one side and read on the other. This works because both look under the same
 * temporary home. Records are counted exactly, so each test depends on a log that starts empty.
 */
#include "cli/CliRunner.h"
#include "kit/log/ZorvAppLogger.h"
#include "support/TemporaryHome.h"

#include <QProcess>

#include <gtest/gtest.h>

namespace {

class KitCommandsTest : public ::testing::Test {
protected:
    // The application's log as the tool finds it under the temporary home.
    ZorvAppLogger appLog() const { return ZorvAppLogger(QStringLiteral("ZorvMusic")); }

    // The test framework builds a new fixture for each test, so no records are carried over from
    // one test to the next.
    TemporaryHome m_home;
};

TEST_F(KitCommandsTest, textPrintsTheTranslationOfALanguage)
{
    // The German case shows that numbers inside a sentence are carried into the translation. fr_CA
    // gets the French text, while pt-PT is accepted but returns the source text. With --tr the
    // Turkish wording comes from the command line.
    const struct {
        QStringList arguments;
        const char* expected;
    } cases[] = {
        {{QStringLiteral("--lang"), QStringLiteral("de"), QStringLiteral("Library updated: 3 tracks (1 Hi-Res)")},
         "Bibliothek aktualisiert: 3 Titel (1 Hi-Res)\n"},
        {{QStringLiteral("--lang"), QStringLiteral("fr_CA"), QStringLiteral("Bass Boost")}, "Renforcement des basses\n"},
        {{QStringLiteral("--lang"), QStringLiteral("pt-PT"), QStringLiteral("Bass Boost")}, "Bass Boost\n"},
        {{QStringLiteral("--lang"), QStringLiteral("tr"), QStringLiteral("--tr"), QStringLiteral("Bas Güçlendirici"),
          QStringLiteral("Bass Boost")},
         "Bas Güçlendirici\n"},
        {{QStringLiteral("--lang"), QStringLiteral("en"), QStringLiteral("Bass Boost")}, "Bass Boost\n"},
    };
    for (const auto& c : cases) {
        const ExternalToolRun run = runCli(QStringList{QStringLiteral("text")} + c.arguments);
        EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
        EXPECT_EQ(run.out, QString::fromUtf8(c.expected));
    }
}

TEST_F(KitCommandsTest, textAndLogUsageMistakesExitWithTwo)
{
    const struct {
        QStringList arguments;
        const char* message;
    } cases[] = {
        {{QStringLiteral("text"), QStringLiteral("--lang"), QStringLiteral("xx"), QStringLiteral("Hi")}, "Unknown language: xx"},
        {{QStringLiteral("text")}, "No text given."},
        {{QStringLiteral("text"), QStringLiteral("a"), QStringLiteral("b")}, "Unexpected argument: b"},
        {{QStringLiteral("log"), QStringLiteral("tail"), QStringLiteral("--level"), QStringLiteral("fatal")}, "Unknown level: fatal"},
        {{QStringLiteral("log"), QStringLiteral("tail"), QStringLiteral("--limit"), QStringLiteral("0")},
         "The limit must be a whole number of at least 1: 0"},
        {{QStringLiteral("log"), QStringLiteral("tail"), QStringLiteral("--limit"), QStringLiteral("ten")},
         "The limit must be a whole number of at least 1: ten"},
    };
    // Each mistake must give exit code 2, its message on standard error and nothing on standard
    // output. “0” and “ten” share one message, as both fail the rule of a whole number of at least
    // 1.
    for (const auto& c : cases) {
        const ExternalToolRun run = runCli(c.arguments);
        EXPECT_EQ(run.exitCode, 2) << c.message;
        EXPECT_TRUE(run.err.contains(QString::fromUtf8(c.message))) << run.err.toStdString();
        EXPECT_TRUE(run.out.isEmpty());
    }
}

TEST_F(KitCommandsTest, logTailPrintsTheNewestRecordsAsPlainText)
{
    // An empty log prints nothing at all, not even a line break. This run must also leave no
    // record of its own, or the count of four below would be wrong.
    EXPECT_EQ(runCli({QStringLiteral("log"), QStringLiteral("tail")}).out, QString());

    ZorvAppLogger log = appLog();
    log.info(QStringLiteral("first"), QStringLiteral("library"));
    log.warn(QStringLiteral("second"), QStringLiteral("audio"));
    log.debug(QStringLiteral("third"), QStringLiteral("ipc"));
    log.error(QStringLiteral("fourth password=hunter2"), QStringLiteral("tags"));

    const ExternalToolRun all = runCli({QStringLiteral("log"), QStringLiteral("tail")});
    EXPECT_EQ(all.exitCode, 0) << all.err.toStdString();
    // Without options the tool must print the same text as this call, plus a final line break. The
    // debug record is included, so the default level hides nothing; four records do not reach the
    // limit of 20.
    EXPECT_EQ(all.out, log.exportPlainText(20, ZorvLogLevel::debug) + u'\n');
    EXPECT_EQ(all.out.count(u'\n'), 4);

    // The level leaves the second and fourth records, and the limit of 1 keeps the newer one, the
    // error.
    const ExternalToolRun warnings = runCli({QStringLiteral("log"), QStringLiteral("tail"), QStringLiteral("--level"),
                                         QStringLiteral("warn"), QStringLiteral("--limit"), QStringLiteral("1")});
    EXPECT_EQ(warnings.exitCode, 0);
    const ZorvAppVersion version = ZorvAppVersion::current();
    // The password's value is replaced while its key stays readable. Only the end of the line is
    // compared, so what comes before the level is left open.
    EXPECT_TRUE(warnings.out.endsWith(QStringLiteral("[ERROR] [v%1#%2] [tags] fourth password=[REDACTED]\n")
                                          .arg(version.shortVersion, version.buildNumber)))
        << warnings.out.toStdString();
    EXPECT_EQ(warnings.out.count(u'\n'), 1);
}

TEST_F(KitCommandsTest, everyRunIsLoggedWithItsOutcome)
{
    runCli({QStringLiteral("text"), QStringLiteral("--lang"), QStringLiteral("de"), QStringLiteral("Flat")});
    runCli({QStringLiteral("text"), QStringLiteral("--lang"), QStringLiteral("xx"), QStringLiteral("Flat")});
    runCli({QStringLiteral("log"), QStringLiteral("tail")});

    const QList<ZorvLogEntry> entries = appLog().recentEntries(10, ZorvLogLevel::debug);
    // Three runs but two records: log tail does not record itself. Entries come newest first, so
    // entries[0] belongs to the run with the unknown language.
    ASSERT_EQ(entries.size(), 2);
    EXPECT_EQ(entries[0].level, ZorvLogLevel::warn);
    // The message holds the full command line and the outcome. A usage mistake is logged as a
    // warning with its exit code, a successful run as information.
    EXPECT_EQ(entries[0].message, QStringLiteral("zorvmusic-cli text --lang xx Flat: usage error (exit 2)"));
    EXPECT_EQ(entries[1].level, ZorvLogLevel::info);
    EXPECT_EQ(entries[1].message, QStringLiteral("zorvmusic-cli text --lang de Flat: finished"));
    EXPECT_EQ(entries[1].category, QStringLiteral("lifecycle"));
}

} // namespace
