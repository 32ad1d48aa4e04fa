/*
 * Hands out one process-wide mutex, created on the first call.
 */
#include "core/analysis/FFTWPlannerLock.h"

std::mutex& fftwPlannerLock()
{
    static std::mutex lock;
    return lock;
}
