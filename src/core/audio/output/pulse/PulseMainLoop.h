#pragma once

#include <pulse/thread-mainloop.h>

// libpulse's threaded main loop and its thread, which runs every libpulse callback.
// Construction starts the thread; stop() and the destructor stop it and must be called neither from
// that thread nor with the loop locked. Everything that touches the context or a stream while the
// thread runs must hold the loop's lock (PulseMainLoopLock); callbacks run with it held.
class PulseMainLoop {
public:
    PulseMainLoop(); // throws AudioOutputError
    ~PulseMainLoop();
    PulseMainLoop(const PulseMainLoop&) = delete;
    PulseMainLoop& operator=(const PulseMainLoop&) = delete;

    pa_mainloop_api* api() const noexcept;

    // Once it returns, no callback runs any more. Harmless when already stopped.
    void stop() noexcept;

    // The lock is recursive; only the controlling thread takes it, never a callback.
    void lock() noexcept;
    void unlock() noexcept;
    // Caller holds the lock: releases it until a callback calls signal(), then takes it again.
    // Wake-ups may be spurious, so wait in a loop over the condition.
    void wait() noexcept;
    // Called from callbacks: wakes every wait().
    void signal() noexcept;

private:
    pa_threaded_mainloop* m_loop = nullptr;
    bool m_running = false;
};
