#pragma once

#include "kit/log/ZorvLogEntry.h"
#include "kit/log/ZorvLogLevel.h"
#include "kit/log/ZorvSystemLog.h"
#include "kit/version/ZorvAppVersion.h"

#include <QList>
#include <QString>

#include <functional>
#include <mutex>
#include <optional>

class ZorvFileRevealer;

// The application's runtime log: every record goes to the system log and, as one JSON line, to a
// size-rotated file (<slug>.log, then <slug>.log.1 … .<maxRotatedFiles>, newest first) in
// ~/.local/share/Zorvantis/<appName>/logs. Secrets in messages are redacted before anything is written.
//
// Thread contract: any thread may log, read, export or clear. m_mutex serialises every file operation
// (rotation, append, reading, clearing), so records of concurrent callers never share a line; the
// version lookup, redaction and system-log line happen before it is taken. Logging never fails towards
// its caller: a record that cannot be written is reported on stderr and lost.
class ZorvAppLogger {
public:
    using VersionProvider = std::function<ZorvAppVersion()>;

    static constexpr quint64 defaultMaxFileBytes = 2'097'152;
    static constexpr int defaultMaxRotatedFiles = 5;

    // The process-wide logger of an application, created on first use with the defaults; later calls
    // return the same logger and ignore `versionProvider`.
    static ZorvAppLogger& shared(const QString& appName, VersionProvider versionProvider = {});

    // `maxFileBytes` is at least 4,096 and `maxRotatedFiles` at least 1; no directory means the default
    // folder. Nothing is created on disk before the first record.
    explicit ZorvAppLogger(QString appName, std::optional<QString> directory = std::nullopt,
                           quint64 maxFileBytes = defaultMaxFileBytes, int maxRotatedFiles = defaultMaxRotatedFiles,
                           VersionProvider versionProvider = {});

    void log(ZorvLogLevel level, const QString& category, const QString& message);
    void debug(const QString& message, const QString& category) { log(ZorvLogLevel::debug, category, message); }
    void info(const QString& message, const QString& category) { log(ZorvLogLevel::info, category, message); }
    void warn(const QString& message, const QString& category) { log(ZorvLogLevel::warn, category, message); }
    void error(const QString& message, const QString& category) { log(ZorvLogLevel::error, category, message); }

    // Masks bearer tokens, API keys and password-like assignments.
    static QString redactSecrets(const QString& text);

    // Newest first, from the current file only; lines that do not decode are skipped.
    QList<ZorvLogEntry> recentEntries(int limit, ZorvLogLevel minimumLevel) const;
    // The same records oldest first, one plain-text line each, joined by line feeds.
    QString exportPlainText(int limit, ZorvLogLevel minimumLevel) const;
    // Shows the current file in the file browser, or opens the log folder when there is no file yet.
    void revealInFinder() const;
    void revealInFinder(const ZorvFileRevealer& revealer) const;
    // Deletes the current and every rotated file, ignoring errors.
    void clear();

    const QString& appName() const { return m_appName; }
    const QString& logDirectoryURL() const { return m_logDirectory; }
    const QString& currentLogFileURL() const { return m_currentLogFile; }
    quint64 maxFileBytes() const { return m_maxFileBytes; }
    int maxRotatedFiles() const { return m_maxRotatedFiles; }
    // "zorvmusic" for "ZorvMusic": lower case, blanks as "-".
    static QString slug(const QString& appName);
    // ~/.local/share/Zorvantis/<appName>/logs
    static QString defaultLogDirectory(const QString& appName);

private:
    void rotateIfNeeded() const;
    void append(const QByteArray& line) const;
    QString rotatedFile(int index) const;

    const QString m_appName;
    const QString m_logDirectory;
    const QString m_currentLogFile;
    const quint64 m_maxFileBytes;
    const int m_maxRotatedFiles;
    const VersionProvider m_versionProvider;
    const ZorvSystemLog m_systemLog;
    mutable std::mutex m_mutex; // guards every operation on the log files
};
