/*
 * Writes one line for each log level and checks which route the write reports: the journal where
 * its socket exists, syslog elsewhere. Where a journal runs, journalctl then reads the lines back
 * so that their fields can be checked.
 */
#include "kit/log/ZorvSystemLog.h"

#include <QFileInfo>
#include <QProcess>
#include <QUuid>

#include <gtest/gtest.h>

namespace {

bool journalRuns()
{
    return QFileInfo::exists(QStringLiteral("/run/systemd/journal/socket"));
}

TEST(ZorvSystemLog, writesToTheJournalWhereOneRunsAndToSyslogOtherwise)
{
    const ZorvSystemLog systemLog(QStringLiteral("zorvmusic"), QStringLiteral("com.zorvantis.zorvmusic"),
                                  QStringLiteral("runtime"));
    // A new marker for each run tells its lines from those of earlier runs, which the five-minute
    // window may return as well.
    const QString marker = QUuid::createUuid().toString(QUuid::WithoutBraces);
    for (ZorvLogLevel level : ZorvLogLevel::allCases()) {
        const ZorvSystemLog::Route route = systemLog.write(level, QStringLiteral("[tests] %1 %2").arg(marker, level.label()));
        EXPECT_EQ(route, journalRuns() ? ZorvSystemLog::Route::journal : ZorvSystemLog::Route::syslog);
    }
    if (!journalRuns())
        return; // syslog(3) gives no answer to check; the write above must simply not fail or block

    QProcess journal;
    // The export format prints each field as NAME=value, which the two checks at the end rely on;
    // the default format leaves out SUBSYSTEM and CATEGORY.
    journal.start(QStringLiteral("journalctl"), {QStringLiteral("-t"), QStringLiteral("zorvmusic"), QStringLiteral("-o"),
                                                 QStringLiteral("export"), QStringLiteral("--since"), QStringLiteral("-5min")});
    ASSERT_TRUE(journal.waitForFinished(30'000));
    const QString output = QString::fromUtf8(journal.readAllStandardOutput());
    if (!output.contains(marker))
        GTEST_SKIP() << "the journal of this machine is not readable by this user";
    EXPECT_TRUE(output.contains(QStringLiteral("SUBSYSTEM=com.zorvantis.zorvmusic")));
    EXPECT_TRUE(output.contains(QStringLiteral("CATEGORY=runtime")));
}

} // namespace
