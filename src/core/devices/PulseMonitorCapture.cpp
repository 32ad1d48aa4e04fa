/*
 * Records a sink's monitor source into a growing byte buffer and converts it to numbers only when
 * asked. Construction connects the context, then the stream, and returns once the stream is ready.
 * From then on libpulse calls onRead on the loop's thread, which appends raw bytes, while
 * frameCount() and samples() read the same buffer under the main loop's lock. Recording goes on
 * until destruction, so two successive calls may see different lengths.
 */
#include "core/devices/PulseMonitorCapture.h"

#include "core/audio/output/AudioOutputError.h"
#include "core/audio/output/pulse/PulseMainLoopLock.h"
#include "core/devices/AudioDeviceError.h"

#include <pulse/stream.h>

#include <bit>
#include <cstdint>
#include <cstring>

namespace {

constexpr const char* clientName = "ZorvMusic signal check";
// Small pieces: a recording of a few seconds loses nothing at the end.
constexpr pa_usec_t fragmentMicroseconds = 20'000;

// Assembles the bytes lowest first, whatever the host's byte order, then extends the sign. Three
// bytes FF FF FF give 0x00FFFFFF; bit 23 is set, so the top byte is filled and the result is −1.
// With four bytes the sign bit is already in place, and the bits < 32 test avoids a shift by 32,
// which is undefined here.
std::int32_t littleEndian(const unsigned char* bytes, int width)
{
    std::uint32_t value = 0;
    for (int b = 0; b < width; ++b)
        value |= static_cast<std::uint32_t>(bytes[b]) << (8 * b);
    const int bits = 8 * width;
    if (bits < 32 && (value & (1u << (bits - 1))))
        value |= ~((1u << bits) - 1);
    return static_cast<std::int32_t>(value);
}

} // namespace

// The main loop's constructor throws AudioOutputError when its thread cannot start.
PulseMonitorCapture::PulseMonitorCapture(const QString& sinkName, const pa_sample_spec& spec)
try : m_spec(spec) {
    // Caught inside as well, because the members are already destroyed when the outer handler runs
    // and the loop could not be stopped there.
    try {
        start(sinkName);
    } catch (...) {
        // The stream and the context must not be released while the loop thread may still call into them.
        m_mainLoop.stop();
        throw;
    }
} catch (const AudioOutputError& error) {
    throw AudioDeviceError(error.description());
}

void PulseMonitorCapture::start(const QString& sinkName)
{
    PulseMainLoopLock lock(m_mainLoop);
    const auto failed = [&](const QString& what) {
        return AudioDeviceError(QStringLiteral("%1: %2.").arg(what, m_context ? m_context.errorText() : QString()));
    };
    m_context = PulseContext(pa_context_new(m_mainLoop.api(), clientName));
    if (!m_context)
        throw AudioDeviceError(QStringLiteral("The sound server client could not be set up (out of memory)."));
    pa_context_set_state_callback(m_context.get(), PulseContext::signalLoopOnStateChange, &m_mainLoop);
    if (!m_context.connectAndWait(m_mainLoop))
        throw failed(QStringLiteral("The sound server cannot be reached"));
    pa_channel_map channelMap;
    pa_channel_map_init_extend(&channelMap, m_spec.channels, PA_CHANNEL_MAP_WAVEEX);
    m_stream = PulseStream(pa_stream_new(m_context.get(), "Monitor", &m_spec, &channelMap));
    if (!m_stream)
        throw failed(QStringLiteral("The sound server refused to record"));
    pa_stream_set_state_callback(m_stream.get(), onStreamState, this);
    pa_stream_set_read_callback(m_stream.get(), onRead, this);
    pa_buffer_attr attributes;
    attributes.maxlength = static_cast<std::uint32_t>(-1);
    attributes.tlength = static_cast<std::uint32_t>(-1);
    attributes.prebuf = static_cast<std::uint32_t>(-1);
    attributes.minreq = static_cast<std::uint32_t>(-1);
    // At 48000 Hz with two 16-bit channels, 20 ms is 960 frames or 3840 bytes. The fields set to
    // −1 leave the choice to the server.
    attributes.fragsize = static_cast<std::uint32_t>(pa_usec_to_bytes(fragmentMicroseconds, &m_spec));
    const QByteArray monitor = (sinkName + QStringLiteral(".monitor")).toUtf8();
    if (pa_stream_connect_record(m_stream.get(), monitor.constData(), &attributes, PA_STREAM_ADJUST_LATENCY) < 0)
        throw failed(QStringLiteral("The sound server refused to record %1").arg(QString::fromUtf8(monitor)));
    // The lock is held from reading the state to waiting, so a change signalled by onStreamState
    // cannot slip in between. A failed or terminated stream leaves the loop by throwing.
    for (;;) {
        const pa_stream_state_t state = pa_stream_get_state(m_stream.get());
        if (state == PA_STREAM_READY)
            break;
        if (!PA_STREAM_IS_GOOD(state))
            throw failed(QStringLiteral("The sound server refused to record %1").arg(QString::fromUtf8(monitor)));
        m_mainLoop.wait();
    }
}

PulseMonitorCapture::~PulseMonitorCapture()
{
    {
        PulseMainLoopLock lock(m_mainLoop);
        // The stream goes before its context, both under the lock because the loop thread may
        // still be delivering data. The block ends before stop(), so the lock is free while the
        // thread finishes.
        m_stream.reset();
        m_context.reset();
    }
    m_mainLoop.stop();
}

std::size_t PulseMonitorCapture::frameCount()
{
    PulseMainLoopLock lock(m_mainLoop);
    return m_recorded.size() / pa_frame_size(&m_spec);
}

std::vector<double> PulseMonitorCapture::samples()
{
    PulseMainLoopLock lock(m_mainLoop);
    const std::size_t width = pa_sample_size(&m_spec);
    std::vector<double> values;
    values.reserve(m_recorded.size() / width);
    // A trailing partial sample is left out: 10 bytes of packed 24-bit data give 3 values.
    for (std::size_t at = 0; at + width <= m_recorded.size(); at += width) {
        const unsigned char* bytes = m_recorded.data() + at;
        switch (m_spec.format) {
        case PA_SAMPLE_FLOAT32LE:
            // The casts keep the 32 bits as they are; they are reinterpreted as a float, not
            // converted from an integer.
            values.push_back(std::bit_cast<float>(static_cast<std::uint32_t>(littleEndian(bytes, 4))));
            break;
        case PA_SAMPLE_S16LE: values.push_back(littleEndian(bytes, 2) / 32768.0); break;
        case PA_SAMPLE_S24LE: values.push_back(littleEndian(bytes, 3) / 8388608.0); break;
        case PA_SAMPLE_S24_32LE: values.push_back(littleEndian(bytes, 4) / 8388608.0); break;
        case PA_SAMPLE_S32LE: values.push_back(littleEndian(bytes, 4) / 2147483648.0); break;
        // A format without a case above gives an empty result rather than wrongly scaled values.
        default: return {};
        }
    }
    return values;
}

void PulseMonitorCapture::onRead(pa_stream* stream, std::size_t, void* self)
{
    auto* capture = static_cast<PulseMonitorCapture*>(self);
    const void* data = nullptr;
    std::size_t bytes = 0;
    // Takes everything queued, since one callback may announce several fragments. A peek that
    // yields zero bytes ends the loop without a drop, as there is no fragment to release.
    while (pa_stream_readable_size(stream) > 0 && pa_stream_peek(stream, &data, &bytes) == 0 && bytes > 0) {
        // A hole (no data, a length) is silence the server did not send.
        const std::size_t at = capture->m_recorded.size();
        // The zero fill stands in for a hole, so the samples after it keep their place in time.
        capture->m_recorded.resize(at + bytes, 0);
        if (data)
            std::memcpy(capture->m_recorded.data() + at, data, bytes);
        // Only after the copy: dropping the fragment invalidates data.
        pa_stream_drop(stream);
    }
}

void PulseMonitorCapture::onStreamState(pa_stream*, void* self)
{
    static_cast<PulseMonitorCapture*>(self)->m_mainLoop.signal();
}
