/*
 * Plays a source through PulseAudio's asynchronous API, with the main loop's lock guarding the
 * context, the stream and the state shared with the callbacks. The constructor connects, open()
 * builds a corked stream and start() uncorks it. From then on the server asks for bytes, and
 * writeAudio() renders floats, converts them and hands them over on the loop thread. Methods that
 * need an answer wait on the loop until a callback reports it. Changes on the server's side end in
 * notifyWhileOpen(), which leaves reopening to the owner.
 */
#include "core/audio/output/PulseAudioOutput.h"

#include "core/audio/output/AudioOutputError.h"
#include "core/audio/output/AudioSampleConverter.h"
#include "core/audio/output/pulse/PulseMainLoopLock.h"
#include "core/audio/output/pulse/PulseOperation.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

constexpr const char* kClientName = "ZorvMusic";
constexpr const char* kStreamName = "Music";
// The server's buffer we ask for; the server grants about 70 ms of it with ADJUST_LATENCY.
constexpr pa_usec_t kTargetLatencyMicroseconds = 100'000;
constexpr pa_usec_t kMicrosecondsPerSecond = 1'000'000;
// render() is asked for at most this many frames at a time; bigger requests are filled in pieces.
constexpr std::size_t kScratchFrames = 4096;
// Starting corked keeps the stream silent until start(). ADJUST_LATENCY makes the requested length
// cover the sink's share too, and the two timing flags keep latency readings current between the
// server's updates.
constexpr pa_stream_flags_t kStreamFlags = static_cast<pa_stream_flags_t>(
    PA_STREAM_START_CORKED | PA_STREAM_ADJUST_LATENCY | PA_STREAM_AUTO_TIMING_UPDATE | PA_STREAM_INTERPOLATE_TIMING);

AudioOutputError unreachable(const QString& reason)
{
    return AudioOutputError(QStringLiteral("The sound server cannot be reached: %1.").arg(reason));
}

QString describe(const AudioStreamFormat& format)
{
    return QStringLiteral("%1 Hz, %2 channels, %3")
        .arg(format.sampleRate)
        .arg(format.channelCount)
        .arg(sampleFormatName(format.sampleFormat));
}

pa_sample_format_t pulseSampleFormat(AudioSampleFormat format)
{
    switch (format) {
    case AudioSampleFormat::float32: return PA_SAMPLE_FLOAT32LE;
    case AudioSampleFormat::signed16: return PA_SAMPLE_S16LE;
    case AudioSampleFormat::signed24: return PA_SAMPLE_S24LE;
    case AudioSampleFormat::signed32: return PA_SAMPLE_S32LE;
    case AudioSampleFormat::signed24in32: return PA_SAMPLE_S24_32LE;
    }
    return PA_SAMPLE_INVALID;
}

pa_sample_spec sampleSpec(const AudioStreamFormat& format)
{
    // The ranges are checked before the casts below: NaN or infinity has no integer value, and a
    // channel count above 255 would wrap in eight bits.
    const bool rateValid =
        std::isfinite(format.sampleRate) && format.sampleRate >= 1 && format.sampleRate <= PA_RATE_MAX;
    const bool channelsValid = format.channelCount >= 1 && format.channelCount <= static_cast<int>(PA_CHANNELS_MAX);
    pa_sample_spec spec {};
    if (rateValid && channelsValid) {
        spec.format = pulseSampleFormat(format.sampleFormat);
        // PulseAudio takes whole rates only, so 44100.4 Hz is requested as 44100.
        spec.rate = static_cast<std::uint32_t>(std::lround(format.sampleRate));
        spec.channels = static_cast<std::uint8_t>(format.channelCount);
    }
    if (!rateValid || !channelsValid || !pa_sample_spec_valid(&spec))
        throw AudioOutputError(QStringLiteral("The sound server cannot play %1.").arg(describe(format)));
    return spec;
}

} // namespace

PulseAudioOutput::PulseAudioOutput(QString sinkName) : m_sinkIndex(PA_INVALID_INDEX), m_sinkName(sinkName.toUtf8())
{
    try {
        // The lock lives inside the try block, so unwinding releases it before the handler stops
        // the loop. Stopping joins the loop thread, which would deadlock if the lock were still
        // held.
        PulseMainLoopLock lock(m_mainLoop);
        connect();
    } catch (...) {
        // The context must not be released while the loop thread may still call into it.
        m_mainLoop.stop();
        throw;
    }
}

PulseAudioOutput::~PulseAudioOutput()
{
    // close() takes and releases the lock itself, so the loop is stopped unlocked. After that no
    // callback can reach the members while they are destroyed.
    close();
    m_mainLoop.stop();
}

QString PulseAudioOutput::name() const
{
    return QStringLiteral("pulse");
}

// Expects the caller to hold the loop's lock. It runs at construction and again from open() when
// the old context is no longer ready, replacing that context.
void PulseAudioOutput::connect()
{
    m_context = PulseContext(pa_context_new(m_mainLoop.api(), kClientName));
    if (!m_context)
        throw AudioOutputError(QStringLiteral("The sound server client could not be set up (out of memory)."));
    // The first answer on a new connection is then only recorded, not compared with a default sink
    // remembered from an earlier one.
    m_serverInfoReceived = false;
    pa_context* context = m_context.get();
    // The callbacks are in place before connecting, so that the state changes connectAndWait()
    // depends on are not missed.
    pa_context_set_state_callback(context, onContextState, this);
    pa_context_set_subscribe_callback(context, onSubscriptionEvent, this);
    if (!m_context.connectAndWait(m_mainLoop))
        throw unreachable(m_context.errorText());
    // Subscribing before asking for the server info leaves no gap in which a new default sink
    // would go unnoticed.
    PulseOperation subscription(pa_context_subscribe(
        context, static_cast<pa_subscription_mask_t>(PA_SUBSCRIPTION_MASK_SERVER | PA_SUBSCRIPTION_MASK_SINK), nullptr,
        nullptr));
    // The default sink must be known before anything can change it.
    PulseOperation serverInfo(pa_context_get_server_info(context, onServerInfo, this));
    serverInfo.wait(m_mainLoop);
}

void PulseAudioOutput::open(const AudioStreamFormat& format, AudioRenderSource& source)
{
    // With the old stream gone, a failure while reconnecting below reaches the caller as an
    // exception and not also as a configuration change.
    close();
    PulseMainLoopLock lock(m_mainLoop);
    if (!m_context.isReady())
        connect();
    try {
        createStream(format, source);
    } catch (...) {
        // A half-built stream must not look open, and the source must not be kept after a failed
        // open(). This still happens under the lock, so no callback sees it halfway.
        m_stream.reset();
        m_source = nullptr;
        throw;
    }
}

void PulseAudioOutput::createStream(const AudioStreamFormat& format, AudioRenderSource& source)
{
    const pa_sample_spec spec = sampleSpec(format);
    // The graph renders in the channel order of the files it plays, which is the WAVE order.
    pa_channel_map channelMap;
    // Channel counts without a WAVE layout still get a map, with auxiliary channels filling the
    // rest.
    pa_channel_map_init_extend(&channelMap, spec.channels, PA_CHANNEL_MAP_WAVEEX);

    m_format = format;
    m_source = &source;
    m_frameBytes = pa_frame_size(&spec);
    // Counted in samples, so stereo needs 4096 × 2 = 8192 floats. Allocating here keeps
    // writeAudio() free of allocations.
    m_scratch.assign(kScratchFrames * spec.channels, 0.0f);
    // Until the stream has been ready once, its failure is reported by the exceptions below and
    // onStreamState() does not announce it.
    m_streamWasReady = false;

    const auto refused = [&] {
        return AudioOutputError(
            QStringLiteral("The sound server refused to play %1: %2.").arg(describe(format), m_context.errorText()));
    };
    m_stream = PulseStream(pa_stream_new(m_context.get(), kStreamName, &spec, &channelMap));
    if (!m_stream)
        throw refused();
    pa_stream* stream = m_stream.get();
    pa_stream_set_state_callback(stream, onStreamState, this);
    pa_stream_set_write_callback(stream, onStreamWritable, this);
    pa_stream_set_moved_callback(stream, onStreamMoved, this);
    pa_stream_set_latency_update_callback(stream, onLatencyUpdate, this);

    pa_buffer_attr attributes;
    // The value −1 leaves a limit to the server. Only the target length is chosen here: 100 ms of
    // 44.1 kHz stereo signed16 is 4410 frames of 4 bytes, or 17640 bytes.
    attributes.maxlength = static_cast<std::uint32_t>(-1);
    attributes.tlength = static_cast<std::uint32_t>(pa_usec_to_bytes(kTargetLatencyMicroseconds, &spec));
    attributes.prebuf = static_cast<std::uint32_t>(-1);
    attributes.minreq = static_cast<std::uint32_t>(-1);
    attributes.fragsize = static_cast<std::uint32_t>(-1);
    // No device: the stream goes to the default sink, and the server moves it when the default changes.
    const char* device = m_sinkName.isEmpty() ? nullptr : m_sinkName.constData();
    if (pa_stream_connect_playback(stream, device, &attributes, kStreamFlags, nullptr, nullptr) < 0)
        throw refused();
    // Waiting gives up the lock while asleep, and onStreamState() signals each change. The state
    // is read again after every wake-up, because other callbacks signal the same loop.
    for (;;) {
        const pa_stream_state_t state = pa_stream_get_state(stream);
        if (state == PA_STREAM_READY)
            break;
        if (!PA_STREAM_IS_GOOD(state))
            throw refused();
        m_mainLoop.wait();
    }
    // Kept so that a removal event or a later move can be matched against the sink in use.
    m_sinkIndex = pa_stream_get_device_index(stream);
}

void PulseAudioOutput::start()
{
    PulseMainLoopLock lock(m_mainLoop);
    if (!m_stream)
        throw AudioOutputError(QStringLiteral("There is no open stream to start."));
    if (!m_stream.isReady())
        throw AudioOutputError(QStringLiteral("The sound server ended the stream: %1.").arg(m_context.errorText()));
    // Set before the request, because onUncorked() and onStreamWritable() render only while this
    // flag is true.
    m_running = true;
    // Cleared first, so an operation that ends without its callback, as when the connection drops,
    // counts as a failure.
    m_uncorkSucceeded = false;
    PulseOperation uncork(pa_stream_cork(m_stream.get(), 0, onUncorked, this));
    uncork.wait(m_mainLoop);
    if (!m_uncorkSucceeded) {
        m_running = false;
        throw AudioOutputError(
            QStringLiteral("The sound server did not start the stream: %1.").arg(m_context.errorText()));
    }
}

void PulseAudioOutput::pause()
{
    PulseMainLoopLock lock(m_mainLoop);
    // Under the lock: no write callback can be running, and every later one sees the flag.
    m_running = false;
    // A stream the server has ended cannot be corked, and clearing the flag is enough for it.
    if (m_stream.isReady()) {
        PulseOperation cork(pa_stream_cork(m_stream.get(), 1, nullptr, nullptr));
        cork.wait(m_mainLoop);
    }
}

// Holding the lock means no callback is inside render() while the stream goes away, so the source
// may be destroyed once this returns. The context stays connected for the next open(), and a
// second call changes nothing.
void PulseAudioOutput::close() noexcept
{
    PulseMainLoopLock lock(m_mainLoop);
    m_running = false;
    m_stream.reset();
    m_source = nullptr;
    m_sinkIndex = PA_INVALID_INDEX;
    m_latencyFrames = 0;
}

bool PulseAudioOutput::isOpen() const
{
    // A stream ended by the server still counts as open until close(), although isRunning() is
    // already false.
    return static_cast<bool>(m_stream);
}

bool PulseAudioOutput::isRunning() const
{
    return m_running;
}

AudioStreamFormat PulseAudioOutput::format() const
{
    return m_format;
}

std::int64_t PulseAudioOutput::latencyFrames() const noexcept
{
    return m_latencyFrames.load(std::memory_order_relaxed);
}

// Runs with the loop's lock held and fills the request in pieces of at most 4096 frames. With
// 4-byte frames, a request of 40000 bytes becomes 4096, 4096 and 1808 frames if the server grants
// each piece whole. Less than one frame is left unwritten.
void PulseAudioOutput::writeAudio(pa_stream* stream, std::size_t byteCount) noexcept
{
    const auto channels = static_cast<std::size_t>(m_format.channelCount);
    const std::size_t scratchBytes = kScratchFrames * m_frameBytes;
    while (byteCount >= m_frameBytes) {
        void* buffer = nullptr;
        // The size goes in as a wish and comes back as what was granted, which may be smaller or
        // larger. That is why the minimum is taken again below, so that the scratch buffer is
        // never overrun.
        std::size_t bufferBytes = std::min(byteCount, scratchBytes);
        if (pa_stream_begin_write(stream, &buffer, &bufferBytes) < 0 || !buffer)
            break;
        const std::size_t frames = std::min({ byteCount, scratchBytes, bufferBytes }) / m_frameBytes;
        if (frames == 0) {
            // A begun write has to be either written or cancelled.
            pa_stream_cancel_write(stream);
            break;
        }
        m_source->render(m_scratch.data(), frames);
        // Converting straight into the buffer PulseAudio lent saves a copy.
        convertSamples(m_scratch.data(), frames * channels, m_format.sampleFormat, buffer);
        if (pa_stream_write(stream, buffer, frames * m_frameBytes, nullptr, 0, PA_SEEK_RELATIVE) < 0)
            break;
        byteCount -= frames * m_frameBytes;
    }
    updateLatency(stream);
}

void PulseAudioOutput::updateLatency(pa_stream* stream) noexcept
{
    pa_usec_t latency = 0;
    int negative = 0;
    // No timing information has arrived yet, so the last value stays.
    if (pa_stream_get_latency(stream, &latency, &negative) < 0)
        return;
    const auto rate = static_cast<pa_usec_t>(std::lround(m_format.sampleRate));
    // Multiplying before dividing keeps the precision: 100000 µs at 44100 Hz gives 4410 frames. A
    // negative latency is reported as zero.
    m_latencyFrames.store(negative ? 0 : static_cast<std::int64_t>(latency * rate / kMicrosecondsPerSecond),
                          std::memory_order_relaxed);
}

void PulseAudioOutput::notifyWhileOpen() const
{
    if (m_stream)
        notifyConfigurationChanged();
}

void PulseAudioOutput::onContextState(pa_context* context, void* self)
{
    auto* output = static_cast<PulseAudioOutput*>(self);
    const pa_context_state_t state = pa_context_get_state(context);
    // Only the final outcomes wake a waiting connect(); the steps in between would be of no use to
    // it.
    if (state == PA_CONTEXT_READY || !PA_CONTEXT_IS_GOOD(state))
        output->m_mainLoop.signal();
    if (!PA_CONTEXT_IS_GOOD(state))
        output->notifyWhileOpen();
}

void PulseAudioOutput::onSubscriptionEvent(pa_context* context, pa_subscription_event_type_t event, std::uint32_t index,
                                           void* self)
{
    auto* output = static_cast<PulseAudioOutput*>(self);
    const unsigned facility = event & PA_SUBSCRIPTION_EVENT_FACILITY_MASK;
    const unsigned type = event & PA_SUBSCRIPTION_EVENT_TYPE_MASK;
    // The answer arrives through onServerInfo() later. Waiting for it here would block the very
    // loop that delivers it.
    if (facility == PA_SUBSCRIPTION_EVENT_SERVER && type == PA_SUBSCRIPTION_EVENT_CHANGE) {
        // Which server setting changed is not said: compare the default sink when the answer comes.
        PulseOperation request(pa_context_get_server_info(context, onServerInfo, self));
        return;
    }
    // PulseAudio moves the stream off a sink before it announces the sink's removal (onStreamMoved
    // handles that); this catches a server that announces the removal first.
    if (facility == PA_SUBSCRIPTION_EVENT_SINK && type == PA_SUBSCRIPTION_EVENT_REMOVE && index == output->m_sinkIndex
        && index != PA_INVALID_INDEX)
        output->notifyWhileOpen();
}

void PulseAudioOutput::onServerInfo(pa_context*, const pa_server_info* info, void* self)
{
    auto* output = static_cast<PulseAudioOutput*>(self);
    // A failed query says nothing about the default sink, so the known name is kept.
    if (!info)
        return;
    std::string defaultSink = info->default_sink_name ? info->default_sink_name : "";
    // A server event about some other setting brings back the same name and stays quiet. The name
    // is stored before notifying, so one change is announced once.
    const bool changed = output->m_serverInfoReceived && defaultSink != output->m_defaultSinkName;
    output->m_defaultSinkName = std::move(defaultSink);
    output->m_serverInfoReceived = true;
    if (changed)
        output->notifyWhileOpen();
}

void PulseAudioOutput::onStreamState(pa_stream* stream, void* self)
{
    auto* output = static_cast<PulseAudioOutput*>(self);
    const pa_stream_state_t state = pa_stream_get_state(stream);
    if (state == PA_STREAM_READY)
        output->m_streamWasReady = true;
    // Every state change wakes createStream(), which decides for itself whether to go on waiting.
    output->m_mainLoop.signal();
    // Our own close() drops the callbacks first, so an ended stream here was ended by the server.
    if (!PA_STREAM_IS_GOOD(state) && output->m_streamWasReady) {
        output->m_running = false;
        output->notifyWhileOpen();
    }
}

void PulseAudioOutput::onStreamWritable(pa_stream* stream, std::size_t byteCount, void* self)
{
    auto* output = static_cast<PulseAudioOutput*>(self);
    // While corked the server still asks for data; it is rendered only once started. start() then
    // fills what was asked for in the meantime.
    if (output->m_running)
        output->writeAudio(stream, byteCount);
}

void PulseAudioOutput::onStreamMoved(pa_stream* stream, void* self)
{
    auto* output = static_cast<PulseAudioOutput*>(self);
    // The new index is stored at once and the old one queried: after a move from sink 3 to sink 5,
    // the removal check watches 5 while the request asks about 3.
    const std::uint32_t previous = std::exchange(output->m_sinkIndex, pa_stream_get_device_index(stream));
    // The server moves streams off a sink it removes before it announces the removal, so the removal
    // event names a sink that is no longer ours: ask whether the previous one still exists instead.
    PulseOperation request(
        pa_context_get_sink_info_by_index(pa_stream_get_context(stream), previous, onPreviousSinkInfo, self));
}

// If the previous sink still exists, the stream was merely moved and keeps playing, so its entry
// and the normal end of the list are ignored.
void PulseAudioOutput::onPreviousSinkInfo(pa_context*, const pa_sink_info*, int endOfList, void* self)
{
    // A negative end-of-list is the server's "no such sink".
    if (endOfList < 0)
        static_cast<PulseAudioOutput*>(self)->notifyWhileOpen();
}

void PulseAudioOutput::onLatencyUpdate(pa_stream* stream, void* self)
{
    static_cast<PulseAudioOutput*>(self)->updateLatency(stream);
}

void PulseAudioOutput::onUncorked(pa_stream* stream, int success, void* self)
{
    auto* output = static_cast<PulseAudioOutput*>(self);
    output->m_uncorkSucceeded = success != 0;
    // Requests that came while corked were passed over by onStreamWritable(), so the whole free
    // space is filled now. The value −1 is PulseAudio's error result and must not be taken for a
    // size.
    const std::size_t writable = pa_stream_writable_size(stream);
    if (success && output->m_running && writable != static_cast<std::size_t>(-1))
        output->writeAudio(stream, writable);
}
