/*
 * Sends a log line to the systemd journal, and to syslog when the journal's socket is not writable
 * or the send fails. The route is chosen anew on each write, so a journal that appears or goes
 * away later is noticed.
 */
#include "kit/log/ZorvSystemLog.h"

#include <systemd/sd-journal.h>
#include <syslog.h>
#include <unistd.h>

#include <mutex>
#include <string>

namespace {

// sd_journal_send reports success when no journal is listening, so its socket decides the route.
bool journalIsListening()
{
    return ::access("/run/systemd/journal/socket", W_OK) == 0;
}

int priority(ZorvLogLevel level)
{
    switch (level) {
    case ZorvLogLevel::debug:
        return LOG_DEBUG;
    case ZorvLogLevel::info:
        return LOG_INFO;
    case ZorvLogLevel::warn:
    case ZorvLogLevel::error:
        return LOG_ERR;
    }
    return LOG_INFO;
}

void writeToSyslog(const QString& identifier, int level, const QByteArray& text)
{
    // openlog keeps the identifier's pointer, so it lives here for the rest of the process.
    static std::mutex mutex;
    static std::string openedIdentifier;
    // The syslog identifier is process-wide, so the lock spans both openlog and syslog; otherwise
    // a line could go out under the identifier of another instance.
    const std::lock_guard lock(mutex);
    const std::string wanted = identifier.toStdString();
    if (wanted != openedIdentifier) {
        openedIdentifier = wanted;
        openlog(openedIdentifier.c_str(), LOG_PID, LOG_USER);
    }
    // The fixed "%s" format keeps percent signs in the text from being read as conversions.
    syslog(level, "%s", text.constData());
}

} // namespace

ZorvSystemLog::ZorvSystemLog(QString identifier, QString subsystem, QString category)
    : m_identifier(std::move(identifier))
    , m_subsystem(std::move(subsystem))
    , m_category(std::move(category))
{
}

ZorvSystemLog::Route ZorvSystemLog::write(ZorvLogLevel level, const QString& text) const
{
    const QByteArray message = text.toUtf8();
    if (!journalIsListening()) {
        writeToSyslog(m_identifier, priority(level), message);
        return Route::syslog;
    }
    // The temporary byte arrays live until this full statement ends, so their pointers stay valid
    // during the call.
    const int sent = sd_journal_send("MESSAGE=%s", message.constData(), "PRIORITY=%i", priority(level),
                                     "SYSLOG_IDENTIFIER=%s", m_identifier.toUtf8().constData(), "SUBSYSTEM=%s",
                                     m_subsystem.toUtf8().constData(), "CATEGORY=%s", m_category.toUtf8().constData(),
                                     nullptr);
    if (sent >= 0)
        return Route::journal;
    writeToSyslog(m_identifier, priority(level), message);
    return Route::syslog;
}
