#pragma once

#include <QProcess>
#include <QString>

#include <memory>

// "Follow the file's rate" on PipeWire: while a track plays, the graph is forced to its rate
// (clock.force-rate in PipeWire's settings metadata), so a stream of the device's own rate reaches it
// unresampled; restore() puts back the forced rate there was before (none, usually).
//
// A crash must not leave the desktop at a forced rate, so the restoring is handed to a small guardian
// process the moment a rate is first forced: it waits on a pipe from us and restores when the pipe
// closes, which the kernel does when we exit in any way, a crash or SIGKILL included. restore() closes
// it on purpose and waits for the guardian to finish. The guardian ignores the terminal's signals, so
// a Ctrl-C reaches us, not it.
//
// Threads: one thread (the controlling one); each call runs pw-metadata and waits for it (a few ms).
class PipeWireRateFollower {
public:
    PipeWireRateFollower() = default;
    ~PipeWireRateFollower();
    PipeWireRateFollower(const PipeWireRateFollower&) = delete;
    PipeWireRateFollower& operator=(const PipeWireRateFollower&) = delete;

    // Forces the graph to `rateHz` (a positive whole number). False when pw-metadata fails or is
    // missing, or the guardian cannot be started (then nothing is forced).
    bool follow(double rateHz);
    // Back to the rate forced before the first follow(); harmless when nothing was forced.
    void restore();
    bool isFollowing() const { return static_cast<bool>(m_guardian); }

    // The graph's forced rate now, as PipeWire's settings say: "0" or empty when none is forced.
    static QString forcedRate();

private:
    std::unique_ptr<QProcess> m_guardian;
    QString m_previous;
    double m_followed = 0;
};
