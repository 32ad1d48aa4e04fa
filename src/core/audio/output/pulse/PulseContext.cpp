/*
 * Opens a connection to the sound server and takes it down again. The controlling thread sleeps in
 * connectAndWait() while libpulse's thread moves the context through its states, and
 * signalLoopOnStateChange() wakes it once the outcome is settled.
 */
#include "core/audio/output/pulse/PulseContext.h"

#include "core/audio/output/pulse/PulseMainLoop.h"

#include <pulse/error.h>
#include <pulse/subscribe.h>

PulseContext& PulseContext::operator=(PulseContext&& other) noexcept
{
    if (this != &other) {
        reset();
        m_context = std::exchange(other.m_context, nullptr);
    }
    return *this;
}

bool PulseContext::isReady() const noexcept
{
    return m_context && pa_context_get_state(m_context) == PA_CONTEXT_READY;
}

QString PulseContext::errorText() const
{
    return QString::fromUtf8(pa_strerror(m_context ? pa_context_errno(m_context) : PA_ERR_UNKNOWN));
}

bool PulseContext::connectAndWait(PulseMainLoop& loop) noexcept
{
    // No autospawn: a player must not start a sound server behind the user's back.
    if (!m_context || pa_context_connect(m_context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0)
        return false;
    // Waking proves nothing by itself, so the state is read again each time. Both tests matter: a
    // ready context still counts as good, and a failed one never becomes ready.
    while (PA_CONTEXT_IS_GOOD(pa_context_get_state(m_context)) && !isReady())
        loop.wait();
    return isReady();
}

void PulseContext::signalLoopOnStateChange(pa_context* context, void* loop) noexcept
{
    const pa_context_state_t state = pa_context_get_state(context);
    if (state == PA_CONTEXT_READY || !PA_CONTEXT_IS_GOOD(state))
        static_cast<PulseMainLoop*>(loop)->signal();
}

void PulseContext::reset() noexcept
{
    if (!m_context)
        return;
    // Callbacks go first, because disconnecting changes the state and would otherwise call into
    // the owner during teardown.
    pa_context_set_state_callback(m_context, nullptr, nullptr);
    pa_context_set_subscribe_callback(m_context, nullptr, nullptr);
    pa_context_disconnect(m_context);
    pa_context_unref(std::exchange(m_context, nullptr));
}
