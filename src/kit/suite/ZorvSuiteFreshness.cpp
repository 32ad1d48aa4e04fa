/*
 * Judges a record by its age and by whether its writer still runs, with the full check built from
 * the two separate ones.
 */
#include "kit/suite/ZorvSuiteFreshness.h"

#include <cerrno>
#include <cmath>
#include <csignal>

namespace {

constexpr double millisecondsPerSecond = 1000;

} // namespace

bool ZorvSuiteFreshness::isFresh(const QDateTime& timestamp, qint32 senderPID, const QDateTime& now, double maxAgeSeconds)
{
    // The cheap tests come first, so the system is asked about the process only for a record of
    // acceptable age.
    return senderPID > 0 && isWithinAge(timestamp, now, maxAgeSeconds) && processExists(senderPID);
}

bool ZorvSuiteFreshness::isWithinAge(const QDateTime& timestamp, const QDateTime& now, double maxAgeSeconds)
{
    if (!timestamp.isValid() || !now.isValid())
        return false;
    // Negative for a timestamp ahead of now: one dated 1500 ms in the future gives -1.5, which
    // passes a limit of 2 and fails a limit of 1.
    const double ageSeconds = static_cast<double>(timestamp.msecsTo(now)) / millisecondsPerSecond;
    return std::abs(ageSeconds) <= maxAgeSeconds;
}

bool ZorvSuiteFreshness::processExists(qint32 pid)
{
    // A pid of 0 or below would probe a process group, never one process.
    if (pid <= 0)
        return false;
    return ::kill(pid, 0) == 0 || errno == EPERM;
}
