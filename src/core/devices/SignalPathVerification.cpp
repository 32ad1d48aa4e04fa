/*
 * Builds the stage texts that carry numbers, source value first and device value second; rates are
 * rounded to whole hertz, so 44100.4 prints as 44100.
 */
#include "core/devices/SignalPathVerification.h"

QString SignalPathVerification::resampledStage(double fromHz, double toHz)
{
    return QStringLiteral("resampled (%1 → %2)").arg(fromHz, 0, 'f', 0).arg(toHz, 0, 'f', 0);
}

QString SignalPathVerification::formatStage(int fromBits, int toBits)
{
    return QStringLiteral("format (%1 → %2 bits)").arg(fromBits).arg(toBits);
}

QString SignalPathVerification::channelsStage(int from, int to)
{
    return QStringLiteral("channels (%1 → %2)").arg(from).arg(to);
}
