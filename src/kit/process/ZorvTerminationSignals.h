#pragma once

#include <QSocketNotifier>

#include <csignal>
#include <initializer_list>
#include <memory>
#include <vector>

// Turns the signals that ask a program to end (Ctrl-C, the session's logout, a hang-up) into a Qt signal
// on the event loop's thread, where ending cleanly is safe: the handler itself only writes one byte to
// a pipe. One watch per process at a time; the previous handlers come back when it goes.
class ZorvTerminationSignals {
public:
    explicit ZorvTerminationSignals(std::initializer_list<int> signals = {SIGINT, SIGTERM, SIGHUP});
    ~ZorvTerminationSignals();
    ZorvTerminationSignals(const ZorvTerminationSignals&) = delete;
    ZorvTerminationSignals& operator=(const ZorvTerminationSignals&) = delete;

    // Fires (activated) once a watched signal arrived; null when the pipe could not be made.
    QSocketNotifier* notifier() const { return m_notifier.get(); }

private:
    std::vector<std::pair<int, struct sigaction>> m_previous;
    std::unique_ptr<QSocketNotifier> m_notifier;
};
