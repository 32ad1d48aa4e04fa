/*
 * Reports whether a playback stream is ready and releases it in an order that keeps callbacks from
 * firing during teardown.
 */
#include "core/audio/output/pulse/PulseStream.h"

PulseStream& PulseStream::operator=(PulseStream&& other) noexcept
{
    if (this != &other) {
        reset();
        m_stream = std::exchange(other.m_stream, nullptr);
    }
    return *this;
}

bool PulseStream::isReady() const noexcept
{
    return m_stream && pa_stream_get_state(m_stream) == PA_STREAM_READY;
}

void PulseStream::reset() noexcept
{
    if (!m_stream)
        return;
    pa_stream_set_state_callback(m_stream, nullptr, nullptr);
    pa_stream_set_write_callback(m_stream, nullptr, nullptr);
    pa_stream_set_moved_callback(m_stream, nullptr, nullptr);
    pa_stream_set_latency_update_callback(m_stream, nullptr, nullptr);
    // An unconnected, failed or terminated stream has no connection to end, but its reference must
    // still be dropped below.
    if (PA_STREAM_IS_GOOD(pa_stream_get_state(m_stream)))
        pa_stream_disconnect(m_stream);
    pa_stream_unref(std::exchange(m_stream, nullptr));
}
