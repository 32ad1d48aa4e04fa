/*
 * Owns libpulse's event thread from construction to destruction and passes its lock, wait and
 * signal calls through. The controlling thread sleeps in wait(), and a callback ends that sleep
 * with signal().
 */
#include "core/audio/output/pulse/PulseMainLoop.h"

#include "core/audio/output/AudioOutputError.h"

PulseMainLoop::PulseMainLoop() : m_loop(pa_threaded_mainloop_new())
{
    if (!m_loop)
        throw AudioOutputError(QStringLiteral("The sound server client could not be set up (out of memory)."));
    pa_threaded_mainloop_set_name(m_loop, "audio-output");
    if (pa_threaded_mainloop_start(m_loop) < 0) {
        // The destructor does not run when a constructor throws, so the loop is freed by hand
        // here.
        pa_threaded_mainloop_free(m_loop);
        throw AudioOutputError(QStringLiteral("The sound server client could not start its thread."));
    }
    m_running = true;
}

PulseMainLoop::~PulseMainLoop()
{
    stop();
    pa_threaded_mainloop_free(m_loop);
}

pa_mainloop_api* PulseMainLoop::api() const noexcept
{
    return pa_threaded_mainloop_get_api(m_loop);
}

void PulseMainLoop::stop() noexcept
{
    if (!m_running)
        return;
    pa_threaded_mainloop_stop(m_loop);
    m_running = false;
}

void PulseMainLoop::lock() noexcept
{
    pa_threaded_mainloop_lock(m_loop);
}

void PulseMainLoop::unlock() noexcept
{
    pa_threaded_mainloop_unlock(m_loop);
}

void PulseMainLoop::wait() noexcept
{
    pa_threaded_mainloop_wait(m_loop);
}

void PulseMainLoop::signal() noexcept
{
    // 0 means the callback does not block until the woken thread calls
    // pa_threaded_mainloop_accept().
    pa_threaded_mainloop_signal(m_loop, 0);
}
