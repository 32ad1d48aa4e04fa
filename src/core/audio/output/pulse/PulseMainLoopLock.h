#pragma once

#include "core/audio/output/pulse/PulseMainLoop.h"

// Holds the main loop's lock for its lifetime. Never used inside a libpulse callback (those already
// run with the lock held).
class PulseMainLoopLock {
public:
    explicit PulseMainLoopLock(PulseMainLoop& loop) noexcept : m_loop(loop) { m_loop.lock(); }
    ~PulseMainLoopLock() { m_loop.unlock(); }
    PulseMainLoopLock(const PulseMainLoopLock&) = delete;
    PulseMainLoopLock& operator=(const PulseMainLoopLock&) = delete;

private:
    PulseMainLoop& m_loop;
};
