/*
 * Passes commands between applications through one file per target, with a notification as the
 * prompt to look. send checks that the target runs, writes the envelope through enqueue and then
 * posts. On the other side consumePendingCommand claims the file, reads it, removes it and lets
 * trustedEnvelope decide whether the content counts. Sender and target meet only because both
 * derive the path and the notification name from the same application value.
 */
#include "kit/suite/ZorvSuiteCommandBus.h"

#include "kit/suite/ZorvSuiteCommandListener.h"
#include "kit/suite/ZorvSuiteFiles.h"
#include "kit/suite/ZorvSuiteFreshness.h"

#include <QDir>

namespace {

// The lowest process identifier a target can have: 0 is no process and 1 is init.
constexpr qint32 lowestTargetPID = 2;

} // namespace

ZorvSuiteCommandBus::ZorvSuiteCommandBus(const QString& baseDirectory, ZorvSuiteNotificationCenter notifications)
    : m_commandsDirectory(QDir(baseDirectory).filePath(QStringLiteral("Commands")))
    , m_notifications(std::move(notifications))
{
}

ZorvSuiteCommandBus& ZorvSuiteCommandBus::shared()
{
    // A function-local static is initialised once even when several threads make the first call
    // together.
    static ZorvSuiteCommandBus bus(ZorvSuiteFiles::defaultBaseDirectory(), ZorvSuiteNotificationCenter());
    return bus;
}

QString ZorvSuiteCommandBus::pendingCommandPath(ZorvSuiteApp app) const
{
    return QDir(m_commandsDirectory).filePath(app.lowercasedName() + QStringLiteral("-cmd.json"));
}

QString ZorvSuiteCommandBus::notificationName(ZorvSuiteApp app)
{
    return QStringLiteral("com.zorvantis.suite.command.") + app.lowercasedName();
}

bool ZorvSuiteCommandBus::enqueue(const ZorvSuiteCommandEnvelope& envelope) const
{
    // mkpath also succeeds when the folder already exists, so this can run before every write.
    if (!QDir().mkpath(m_commandsDirectory))
        return false;
    return ZorvSuiteFiles::writeAtomically(pendingCommandPath(envelope.targetApp), envelope.toJson());
}

// The one gate for both peek and consume. Absent bytes and undecodable bytes both end as an empty
// envelope, which is tested before its fields are read.
std::optional<ZorvSuiteCommandEnvelope> ZorvSuiteCommandBus::trustedEnvelope(const std::optional<QByteArray>& bytes, ZorvSuiteApp app,
                                                                             const QDateTime& now, double maxAgeSeconds)
{
    std::optional<ZorvSuiteCommandEnvelope> envelope = bytes ? ZorvSuiteCommandEnvelope::fromJson(*bytes) : std::nullopt;
    if (!envelope || envelope->targetApp != app || !ZorvSuiteFreshness::isWithinAge(envelope->timestamp, now, maxAgeSeconds))
        return std::nullopt;
    return envelope;
}

std::optional<ZorvSuiteCommandEnvelope> ZorvSuiteCommandBus::peekPendingCommand(ZorvSuiteApp app, const QDateTime& now,
                                                                                double maxAgeSeconds) const
{
    // Nothing is claimed here, so the command may be taken or replaced before a later consume,
    // which can then return a different one or none.
    return trustedEnvelope(ZorvSuiteFiles::readOwnedCommandFile(pendingCommandPath(app)), app, now, maxAgeSeconds);
}

std::optional<ZorvSuiteCommandEnvelope> ZorvSuiteCommandBus::consumePendingCommand(ZorvSuiteApp app, const QDateTime& now,
                                                                                   double maxAgeSeconds) const
{
    // Renamed before reading: a second listener cannot read the same command, and a sender replacing the
    // file meanwhile leaves its command for the next notification instead of having it deleted unread.
    const std::optional<QString> claimed = ZorvSuiteFiles::claim(pendingCommandPath(app));
    if (!claimed)
        return std::nullopt;
    // Reads the claimed path, because the original path may already hold a newer command.
    const std::optional<QByteArray> bytes = ZorvSuiteFiles::readOwnedCommandFile(*claimed);
    // Removed before it is judged, so a rejected command does not stay behind.
    ZorvSuiteFiles::remove(*claimed);
    return trustedEnvelope(bytes, app, now, maxAgeSeconds);
}

// The caller must keep the returned listener, since destroying it ends the listening.
std::unique_ptr<ZorvSuiteCommandListener> ZorvSuiteCommandBus::startListening(ZorvSuiteApp app, Handler handler) const
{
    return std::make_unique<ZorvSuiteCommandListener>(*this, app, std::move(handler));
}

bool ZorvSuiteCommandBus::isRunning(ZorvSuiteApp app) const
{
    return m_notifications.isNameOwned(app.busName());
}

bool ZorvSuiteCommandBus::send(ZorvSuiteCommandKind kind, ZorvSuiteApp from, ZorvSuiteApp to, std::optional<qint32> targetPID,
                               std::optional<QString> targetName, std::optional<QString> payload) const
{
    // An absent targetPID passes, 1 is refused and 2 is the first accepted. Testing it first means
    // a refused call writes nothing.
    if (targetPID && *targetPID < lowestTargetPID)
        return false;
    // Whole seconds, as the file keeps it.
    const QDateTime now = QDateTime::fromSecsSinceEpoch(QDateTime::currentSecsSinceEpoch(), Qt::UTC);
    const ZorvSuiteCommandEnvelope envelope{
        .id = QUuid::createUuid(),
        .timestamp = now,
        .sourceApp = from,
        .targetApp = to,
        .kind = kind,
        .targetPID = targetPID,
        .targetName = std::move(targetName),
        .payload = std::move(payload),
    };
    // The order matters: when the target is not running, the short circuit skips enqueue and no
    // file is left for a later start to find.
    if (!isRunning(to) || !enqueue(envelope))
        return false;
    // Posted only once the file is in place, since the target looks for it on receipt. If posting
    // fails, the result is false but the written command stays pending.
    return m_notifications.post(notificationName(to));
}
