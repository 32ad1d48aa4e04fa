#pragma once

#include "kit/suite/ZorvSuiteCommandEnvelope.h"
#include "kit/suite/ZorvSuiteNotificationCenter.h"

#include <QDateTime>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class ZorvSuiteCommandListener;

// Small commands between the suite's applications without a server. The sender writes the command into
// the target's pending-command file "<base>/Commands/<app lower-cased>-cmd.json" (one slot per target:
// a newer command replaces one not yet taken) and broadcasts the notification
// "com.zorvantis.suite.command.<app lower-cased>"; the target, while it listens, takes the file and
// runs the command.
//
// A pending-command file is trusted only when it is a regular file owned by this user, at most
// ZorvSuiteFiles::maximumCommandBytes long, a valid envelope for the listening application and at most
// maxAgeSeconds away from now; taking a file removes it whatever it held. The notification itself is
// only a hint to look.
//
// Threads: the bus holds no state besides its folder and its bus connection; enqueue, peek, consume,
// isRunning and send are synchronous and may be called from any thread. startListening must be called
// on a thread that runs a Qt event loop (the main thread); the listener delivers there.
class ZorvSuiteCommandBus {
public:
    using Handler = std::function<void(const ZorvSuiteCommandEnvelope&)>;

    // How old (or how far in the future) a command may be when a listener takes it.
    static constexpr double listenerMaxAgeSeconds = 25;
    // The one extra look for a command left before listening began, for example by a sender that
    // started this application.
    static constexpr std::chrono::milliseconds startUpCheckDelay{350};

    // The folder of pending commands is `baseDirectory`/Commands.
    ZorvSuiteCommandBus(const QString& baseDirectory, ZorvSuiteNotificationCenter notifications);
    // The process-wide bus on the default folder and the session bus, created on first use.
    static ZorvSuiteCommandBus& shared();

    const QString& commandsDirectory() const { return m_commandsDirectory; }
    QString pendingCommandPath(ZorvSuiteApp app) const;
    const ZorvSuiteNotificationCenter& notifications() const { return m_notifications; }
    static QString notificationName(ZorvSuiteApp app);

    // Writes the envelope atomically into its target's file, creating the folder; true on success.
    bool enqueue(const ZorvSuiteCommandEnvelope& envelope) const;
    // The pending envelope of `app` when trusted (see above), leaving the file in place.
    std::optional<ZorvSuiteCommandEnvelope> peekPendingCommand(ZorvSuiteApp app, const QDateTime& now,
                                                               double maxAgeSeconds) const;
    // The same, removing the file in every case: broken, foreign, old and oversized files are discarded.
    // Of two callers racing for one file, only one gets it.
    std::optional<ZorvSuiteCommandEnvelope> consumePendingCommand(ZorvSuiteApp app, const QDateTime& now,
                                                                  double maxAgeSeconds) const;

    // Starts taking `app`'s commands: on each of its notifications, and once startUpCheckDelay after
    // this call, the pending command is consumed (at most listenerMaxAgeSeconds old) and `handler`
    // runs with it on the calling thread, through its event loop, once per command. While listening, the
    // calling process owns the bus name of `app` so that senders can tell it runs. Destroying the
    // returned listener stops all of it, a start-up check still waiting included.
    std::unique_ptr<ZorvSuiteCommandListener> startListening(ZorvSuiteApp app, Handler handler) const;

    // Whether `app` runs: some process owns its bus name.
    bool isRunning(ZorvSuiteApp app) const;

    // Hands a command over to a running target: writes it and notifies the target. False when a given
    // targetPID is below 2, when the target does not run (nothing is written then) or when writing or
    // notifying failed. Never starts the target and never waits for it.
    bool send(ZorvSuiteCommandKind kind, ZorvSuiteApp from, ZorvSuiteApp to, std::optional<qint32> targetPID = {},
              std::optional<QString> targetName = {}, std::optional<QString> payload = {}) const;

private:
    // The envelope in `bytes` when it decodes, is addressed to `app` and is within the age limit.
    static std::optional<ZorvSuiteCommandEnvelope> trustedEnvelope(const std::optional<QByteArray>& bytes, ZorvSuiteApp app,
                                                                   const QDateTime& now, double maxAgeSeconds);

    QString m_commandsDirectory;
    ZorvSuiteNotificationCenter m_notifications;
};
