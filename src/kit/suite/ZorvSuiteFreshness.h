#pragma once

#include <QDateTime>

// Whether a suite record is recent enough and still describes a living writer.
class ZorvSuiteFreshness {
public:
    // |timestamp − now| ≤ maxAgeSeconds: neither too old nor dated too far in the future.
    static bool isWithinAge(const QDateTime& timestamp, const QDateTime& now, double maxAgeSeconds);

    // |timestamp − now| ≤ maxAgeSeconds, senderPID > 0 and that process exists. A record whose writer
    // has quit is never fresh, however new it is.
    static bool isFresh(const QDateTime& timestamp, qint32 senderPID, const QDateTime& now, double maxAgeSeconds);

    // kill(pid, 0): the process exists when the probe succeeds or fails only for lack of permission.
    static bool processExists(qint32 pid);
};
