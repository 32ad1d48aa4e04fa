/*
 * Turns each log call into a redacted, versioned entry, sends it to the system log and then
 * appends it as a line to a file that is rotated by size. Reading works backwards through the
 * current file, and the plain-text export reverses that result. Two locks are involved: one guards
 * the table of shared loggers, the other, one per logger, guards its files. rotateIfNeeded() and
 * append() take no lock themselves and count on log() holding it.
 */
#include "kit/log/ZorvAppLogger.h"

#include "kit/files/ZorvSaveFile.h"
#include "kit/log/ZorvFileRevealer.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStandardPaths>
#include <QUuid>

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>

namespace {

// Lower limits passed to the constructor are raised to this.
constexpr quint64 smallestMaxFileBytes = 4096;

// `replacement` may refer to a captured group, as \1 does to keep the text before a secret.
struct RedactionRule {
    QRegularExpression pattern;
    QString replacement;
};

// Compiled once; QRegularExpression is safe to use from several threads at once.
const std::vector<RedactionRule>& redactionRules()
{
    static const std::vector<RedactionRule> rules = [] {
        const auto rule = [](const char* pattern, const char* replacement) {
            return RedactionRule{QRegularExpression(QString::fromLatin1(pattern),
                                                    QRegularExpression::UseUnicodePropertiesOption),
                                 QString::fromLatin1(replacement)};
        };
        // The rules run in this order, each on the result of the one before. The bearer rule must
        // precede the assignment rule: in "token: bearer abcdefgh12" the latter would mask only
        // the word "bearer", and the value after it would no longer be recognised.
        return std::vector<RedactionRule>{
            rule(R"((?i)(bearer\s+)[A-Za-z0-9._\-]{8,})", R"(\1[REDACTED])"),
            // Secret keys of a widely used AI service: "sk-" and at least ten key characters.
            rule(R"(\b(sk-[A-Za-z0-9_\-]{10,})\b)", "[REDACTED_KEY]"),
            // Browser API keys of a large cloud platform: "AIza" and at least sixteen key characters.
            rule(R"(\b(AIza[0-9A-Za-z\-_]{16,})\b)", "[REDACTED_KEY]"),
            rule(R"((?i)((?:api[_-]?key|token|secret|password)\s*[=:]\s*)[^\s,;"']+)", R"(\1[REDACTED])"),
        };
    }();
    return rules;
}

std::mutex registryMutex; // guards registry()
std::map<QString, std::unique_ptr<ZorvAppLogger>>& registry()
{
    // Entries are not removed, so a reference from shared() stays valid until the statics are
    // destroyed at exit.
    static std::map<QString, std::unique_ptr<ZorvAppLogger>> loggers;
    return loggers;
}

// Writes to stderr and not to the logger, because it is called with m_mutex held and logging from
// here would lock that mutex again.
void reportWriteFailure(const QString& appName, const QString& description)
{
    const QByteArray line =
        QStringLiteral("[ZorvAppLogger:%1] write failed: %2\n").arg(appName, description).toUtf8();
    std::fputs(line.constData(), stderr);
    std::fflush(stderr);
}

ZorvAppVersion defaultVersion()
{
    return ZorvAppVersion::current(ZorvAppBundle::main(), QStringLiteral("1.0.0"), QStringLiteral("100"));
}

} // namespace

ZorvAppLogger& ZorvAppLogger::shared(const QString& appName, VersionProvider versionProvider)
{
    const std::lock_guard lock(registryMutex);
    // Inserts a null pointer for a new name; it is filled under the same lock, so two threads
    // cannot create two loggers for one application.
    std::unique_ptr<ZorvAppLogger>& logger = registry()[appName];
    if (!logger)
        logger = std::make_unique<ZorvAppLogger>(appName, std::nullopt, defaultMaxFileBytes, defaultMaxRotatedFiles,
                                                 std::move(versionProvider));
    return *logger;
}

// Members are initialised in the order of their declaration, and the folder, the file and the
// system log build on m_appName. They read the member because the parameter has already been moved
// from; keep m_appName declared first and m_logDirectory before m_currentLogFile.
ZorvAppLogger::ZorvAppLogger(QString appName, std::optional<QString> directory, quint64 maxFileBytes,
                             int maxRotatedFiles, VersionProvider versionProvider)
    : m_appName(std::move(appName))
    , m_logDirectory(directory ? *directory : defaultLogDirectory(m_appName))
    , m_currentLogFile(QDir(m_logDirectory).filePath(slug(m_appName) + QStringLiteral(".log")))
    , m_maxFileBytes(std::max(maxFileBytes, smallestMaxFileBytes))
    , m_maxRotatedFiles(std::max(maxRotatedFiles, 1))
    , m_versionProvider(versionProvider ? std::move(versionProvider) : VersionProvider(defaultVersion))
    , m_systemLog(slug(m_appName), QStringLiteral("com.zorvantis.") + slug(m_appName), QStringLiteral("runtime"))
{
}

QString ZorvAppLogger::slug(const QString& appName)
{
    return appName.toLower().replace(u' ', u'-');
}

QString ZorvAppLogger::defaultLogDirectory(const QString& appName)
{
    QString dataHome = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (dataHome.isEmpty())
        dataHome = QDir::home().filePath(QStringLiteral(".local/share"));
    return QDir(dataHome).filePath(QStringLiteral("Zorvantis/%1/logs").arg(appName));
}

QString ZorvAppLogger::redactSecrets(const QString& text)
{
    QString redacted = text;
    for (const RedactionRule& rule : redactionRules()) {
        if (rule.pattern.isValid())
            redacted.replace(rule.pattern, rule.replacement);
    }
    return redacted;
}

void ZorvAppLogger::log(ZorvLogLevel level, const QString& category, const QString& message)
{
    // Called for every record and outside the lock, so a provider must cope with calls from
    // several threads at once.
    const ZorvAppVersion version = m_versionProvider();
    ZorvLogEntry entry;
    entry.id = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    entry.timestamp = QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs);
    entry.level = level;
    entry.category = category;
    // Redacted once, before both outputs, so the system log and the file get the same masked text.
    entry.message = redactSecrets(message);
    entry.version = version.shortVersion;
    entry.build = version.buildNumber;
    m_systemLog.write(level, QStringLiteral("[%1] %2").arg(category, entry.message));

    QByteArray line = entry.toJsonLine();
    line.append('\n');
    const std::lock_guard lock(m_mutex);
    // Repeated for each record, so a folder deleted while the application runs is created again.
    if (!QDir().mkpath(m_logDirectory)) {
        reportWriteFailure(m_appName, QStringLiteral("The folder “%1” couldn’t be created.").arg(m_logDirectory));
        return;
    }
    rotateIfNeeded();
    append(line);
}

QString ZorvAppLogger::rotatedFile(int index) const
{
    return m_currentLogFile + u'.' + QString::number(index);
}

void ZorvAppLogger::rotateIfNeeded() const
{
    // The size is checked before the new record is added, so a file can pass the limit by its last
    // record: with a limit of 4096, a file of 4095 bytes still takes a 200-byte line and is
    // rotated on the next call.
    const QFileInfo current(m_currentLogFile);
    if (!current.exists() || static_cast<quint64>(current.size()) < m_maxFileBytes)
        return;
    // QFile::rename does not overwrite, so the oldest file goes first and the rest move up from
    // the highest number down. With a maximum of 5, .5 is deleted, .4 becomes .5, and so on until
    // .1 is free for the current file.
    QFile::remove(rotatedFile(m_maxRotatedFiles));
    for (int index = m_maxRotatedFiles - 1; index >= 1; --index) {
        if (QFile::exists(rotatedFile(index)))
            QFile::rename(rotatedFile(index), rotatedFile(index + 1));
    }
    QFile::rename(m_currentLogFile, rotatedFile(1));
}

void ZorvAppLogger::append(const QByteArray& line) const
{
    if (QFile::exists(m_currentLogFile)) {
        QFile file(m_currentLogFile);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Append) || file.write(line) != line.size()) {
            reportWriteFailure(m_appName, file.errorString());
            return;
        }
        // QFile buffers writes; flushing here brings a full disk or similar error to light while
        // it can still be reported.
        if (!file.flush())
            reportWriteFailure(m_appName, file.errorString());
        return;
    }
    // A new file is written under a temporary name and renamed on commit, so it appears with its
    // first record complete or not at all.
    QSaveFile file(m_currentLogFile);
    if (!zorvOpenForReplacement(file) || file.write(line) != line.size() || !file.commit())
        reportWriteFailure(m_appName, file.errorString());
}

QList<ZorvLogEntry> ZorvAppLogger::recentEntries(int limit, ZorvLogLevel minimumLevel) const
{
    QByteArray content;
    {
        // Held only while reading; decoding happens afterwards, so that it does not hold up
        // threads that are logging.
        const std::lock_guard lock(m_mutex);
        QFile file(m_currentLogFile);
        if (!file.open(QIODevice::ReadOnly))
            return {};
        content = file.readAll();
    }
    QList<ZorvLogEntry> entries;
    if (limit <= 0)
        return entries;
    const QList<QByteArray> lines = content.split('\n');
    // Starts at the newest line and stops at the limit, so older lines need not be decoded. The
    // empty piece after the final line feed is skipped.
    for (auto line = lines.crbegin(); line != lines.crend(); ++line) {
        if (line->isEmpty())
            continue;
        std::optional<ZorvLogEntry> entry = ZorvLogEntry::fromJsonLine(*line);
        if (!entry || entry->level < minimumLevel)
            continue;
        entries.append(std::move(*entry));
        if (entries.size() >= limit)
            break;
    }
    return entries;
}

QString ZorvAppLogger::exportPlainText(int limit, ZorvLogLevel minimumLevel) const
{
    const QList<ZorvLogEntry> entries = recentEntries(limit, minimumLevel);
    QStringList lines;
    // The limit has already picked the newest records; this only restores their order. Of ten
    // matching records, a limit of 3 gives the eighth, ninth and tenth.
    for (auto entry = entries.crbegin(); entry != entries.crend(); ++entry)
        lines.append(entry->plainTextLine());
    return lines.join(u'\n');
}

void ZorvAppLogger::revealInFinder() const
{
    revealInFinder(ZorvFileRevealer::onSessionBus());
}

void ZorvAppLogger::revealInFinder(const ZorvFileRevealer& revealer) const
{
    // Creates the folder first, so there is something to open even before the first record.
    QDir().mkpath(m_logDirectory);
    if (QFile::exists(m_currentLogFile))
        revealer.reveal(m_currentLogFile);
    else
        revealer.openFolder(m_logDirectory);
}

void ZorvAppLogger::clear()
{
    // Keeps a concurrent log() from rotating files between the deletions; the next record starts a
    // new file.
    const std::lock_guard lock(m_mutex);
    QFile::remove(m_currentLogFile);
    for (int index = 1; index <= m_maxRotatedFiles; ++index)
        QFile::remove(rotatedFile(index));
}
