#pragma once

#include <pulse/context.h>

#include <QString>

#include <utility>

class PulseMainLoop;

// A connection to the sound server. Caller must hold the main loop's lock, or the loop must be
// stopped, for every member and for the destructor (which disconnects).
class PulseContext {
public:
    PulseContext() noexcept = default;
    // Takes over the reference pa_context_new returned (may be null).
    explicit PulseContext(pa_context* context) noexcept : m_context(context) {}
    ~PulseContext() { reset(); }
    PulseContext(PulseContext&& other) noexcept : m_context(std::exchange(other.m_context, nullptr)) {}
    PulseContext& operator=(PulseContext&& other) noexcept;

    pa_context* get() const noexcept { return m_context; }
    explicit operator bool() const noexcept { return m_context != nullptr; }
    bool isReady() const noexcept;
    // The last error in libpulse's words ("Connection refused").
    QString errorText() const;

    // Connects to the server the environment names, never starting one, and waits until the
    // connection is ready or has failed; libpulse's own timeouts bound the wait when a server accepts
    // and then hangs. The state callback set before must signal `loop` on either outcome
    // (signalLoopOnStateChange does). Returns isReady().
    bool connectAndWait(PulseMainLoop& loop) noexcept;
    // A state callback for connectAndWait: `loop` is the PulseMainLoop to wake.
    static void signalLoopOnStateChange(pa_context* context, void* loop) noexcept;

    // Drops the callbacks (none runs afterwards), disconnects and releases the context.
    void reset() noexcept;

private:
    pa_context* m_context = nullptr;
};
