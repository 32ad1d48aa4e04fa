#pragma once

#include <pulse/stream.h>

#include <utility>

// A playback stream on the sound server. Caller must hold the main loop's lock, or the loop must be
// stopped, for every member and for the destructor (which disconnects).
class PulseStream {
public:
    PulseStream() noexcept = default;
    // Takes over the reference pa_stream_new returned (may be null).
    explicit PulseStream(pa_stream* stream) noexcept : m_stream(stream) {}
    ~PulseStream() { reset(); }
    PulseStream(PulseStream&& other) noexcept : m_stream(std::exchange(other.m_stream, nullptr)) {}
    PulseStream& operator=(PulseStream&& other) noexcept;

    pa_stream* get() const noexcept { return m_stream; }
    explicit operator bool() const noexcept { return m_stream != nullptr; }
    bool isReady() const noexcept;

    // Drops the callbacks (none runs afterwards), disconnects and releases the stream.
    void reset() noexcept;

private:
    pa_stream* m_stream = nullptr;
};
