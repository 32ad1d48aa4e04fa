#pragma once

#include <mutex>

// FFTW's planner keeps process-wide state and is not thread-safe: every plan of the single-precision
// library is created and destroyed under this lock, whichever wrapper makes it.
std::mutex& fftwPlannerLock();
