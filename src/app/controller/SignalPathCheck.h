#pragma once

#include "core/devices/SignalPathVerification.h"
#include "core/devices/SignalPathVerifier.h"
#include "kit/files/ZorvFilePath.h"

#include <QObject>
#include <QString>
#include <QThread>

#include <functional>
#include <optional>

// Proves a signal path away from the main thread: the verifier plays a stretch of a file through an
// engine of its own, whose callbacks need an event loop, so each check runs on a thread of this
// object's that runs one. One check at a time; the verdict, or why there is none, comes back with a
// queued call on the thread that asked.
//
// Made and used on the main thread. Destroying it waits for a check still running (a few seconds).
class SignalPathCheck : public QObject {
    Q_OBJECT

public:
    struct Request {
        ZorvFilePath file;
        // "alsa:NAME" for a direct output; otherwise the sound server's sink (empty: its default).
        QString device;
        SignalPathVerifier::Setup setup;
    };
    struct Outcome {
        std::optional<SignalPathVerification> verification;
        QString failure; // why the check could not be made; empty when there is a verdict
    };

    explicit SignalPathCheck(QObject* parent = nullptr);
    ~SignalPathCheck() override;

    bool isRunning() const { return m_isRunning; }
    // False, and nothing done, while a check is running.
    bool start(Request request, std::function<void(Outcome)> done);

private:
    QThread m_thread;
    QObject* m_worker; // lives on m_thread, deleted when it finishes
    bool m_isRunning = false;
};
