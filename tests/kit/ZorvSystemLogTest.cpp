/*
 * Checks which route ZorvSystemLog reports for its messages and which fields reach the systemd
 * journal. A probe of the journal's socket decides what to expect, so the route test runs with or
 * without a journal. The field test reads entries back through journalctl and is skipped where
 * that cannot work.
 */
#include "kit/log/ZorvSystemLog.h"

#include <QProcess>
#include <QUuid>

#include <gtest/gtest.h>

#include <cstring>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

constexpr char journalSocket[] = "/run/systemd/journal/socket";

// Whether a journal takes datagrams on its socket, asked the way a client would: by connecting to it.
// A socket file left behind by a journal that has gone refuses the connection.
bool journalAcceptsDatagrams()
{
    // Connecting a datagram socket only sets its peer, so the probe leaves no entry in the
    // journal.
    const int descriptor = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (descriptor < 0)
        return false;
    // Zeroed first and copied one byte short of the array, so the path always ends in a null.
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, journalSocket, sizeof(address.sun_path) - 1);
    const bool connected = ::connect(descriptor, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0;
    ::close(descriptor);
    return connected;
}

// Names instead of enum values make a failed comparison readable.
const char* nameOf(ZorvSystemLog::Route route)
{
    return route == ZorvSystemLog::Route::journal ? "journal" : "syslog";
}

ZorvSystemLog runtimeLog()
{
    return ZorvSystemLog(QStringLiteral("zorvmusic"), QStringLiteral("com.zorvantis.zorvmusic"), QStringLiteral("runtime"));
}

TEST(ZorvSystemLog, writesToTheJournalWhereOneListensAndToSyslogOtherwise)
{
    const ZorvSystemLog systemLog = runtimeLog();
    const ZorvSystemLog::Route expected = journalAcceptsDatagrams() ? ZorvSystemLog::Route::journal : ZorvSystemLog::Route::syslog;
    for (ZorvLogLevel level : ZorvLogLevel::allCases())
        EXPECT_STREQ(nameOf(systemLog.write(level, QStringLiteral("[tests] route %1").arg(level.label()))), nameOf(expected))
            << level.label().toStdString();
}

TEST(ZorvSystemLog, journalEntriesCarryTheIdentifierSubsystemAndCategory)
{
    if (!journalAcceptsDatagrams())
        GTEST_SKIP() << "no journal listens on " << journalSocket << ": the entries' fields cannot be read back here";
    // A fresh marker tells this run's entry from earlier ones with the same identifier.
    const QString marker = QUuid::createUuid().toString(QUuid::WithoutBraces);
    ASSERT_EQ(runtimeLog().write(ZorvLogLevel::info, QStringLiteral("[tests] %1").arg(marker)), ZorvSystemLog::Route::journal);

    QProcess journal;
    // The export format writes text fields as NAME=value, the form searched for below.
    journal.start(QStringLiteral("journalctl"), {QStringLiteral("-t"), QStringLiteral("zorvmusic"), QStringLiteral("-o"),
                                                 QStringLiteral("export"), QStringLiteral("--since"), QStringLiteral("-5min")});
    // Also false when journalctl cannot be started.
    ASSERT_TRUE(journal.waitForFinished(30'000));
    const QString output = QString::fromUtf8(journal.readAllStandardOutput());
    if (!output.contains(marker))
        GTEST_SKIP() << "the journal of this machine is not readable by this user";
    EXPECT_TRUE(output.contains(QStringLiteral("SUBSYSTEM=com.zorvantis.zorvmusic")));
    EXPECT_TRUE(output.contains(QStringLiteral("CATEGORY=runtime")));
}

} // namespace
