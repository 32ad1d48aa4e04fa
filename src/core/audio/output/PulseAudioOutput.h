#pragma once

#include "core/audio/output/AudioOutput.h"
#include "core/audio/output/pulse/PulseContext.h"
#include "core/audio/output/pulse/PulseMainLoop.h"
#include "core/audio/output/pulse/PulseStream.h"

#include <pulse/introspect.h>
#include <pulse/subscribe.h>

#include <QByteArray>

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

// Plays through the sound server with libpulse (PulseAudio, or PipeWire through pipewire-pulse). Unless
// a sink is named, the stream opens on the default sink and the server's routing applies.
//
// Threads: the public members are called from the controlling thread, never from a callback of this
// output. libpulse's main-loop thread runs every callback: it is the real-time thread that calls the
// source's render(), and the thread the configuration-change handler runs on, with the main loop
// locked (the handler must not call back into this output; it posts to its own thread).
// The main loop's lock guards the context, the stream, the source, the scratch buffer and what is
// remembered about the server; m_running and m_latencyFrames are atomics readable from any thread.
//
// Configuration changes are reported while a stream is open: the default sink changed, the sink the
// stream plays on went away, the stream was ended by the server, or the server went away. The next
// open() after the server went away connects again.
class PulseAudioOutput final : public AudioOutput {
public:
    // Connects to the server the environment names (PULSE_SERVER, otherwise the session's server);
    // never starts a server. Throws AudioOutputError with a readable reason when none can be reached.
    // `sinkName`: the sink every stream plays on (the server may still move it); empty for the default.
    explicit PulseAudioOutput(QString sinkName = {});
    ~PulseAudioOutput() override;

    QString name() const override;
    // Throws AudioOutputError when the server is gone and cannot be reached again, or refuses the format.
    void open(const AudioStreamFormat& format, AudioRenderSource& source) override;
    void start() override;
    void pause() override;
    void close() noexcept override;

    bool isOpen() const override;
    bool isRunning() const override;
    AudioStreamFormat format() const override;
    std::int64_t latencyFrames() const noexcept override;

private:
    // All with the main loop locked.
    void connect();
    void createStream(const AudioStreamFormat& format, AudioRenderSource& source);
    void writeAudio(pa_stream* stream, std::size_t byteCount) noexcept;
    void updateLatency(pa_stream* stream) noexcept;
    void notifyWhileOpen() const;

    // libpulse callbacks; `self` is the output.
    static void onContextState(pa_context* context, void* self);
    static void onSubscriptionEvent(pa_context* context, pa_subscription_event_type_t event, std::uint32_t index,
                                    void* self);
    static void onServerInfo(pa_context* context, const pa_server_info* info, void* self);
    static void onStreamState(pa_stream* stream, void* self);
    static void onStreamWritable(pa_stream* stream, std::size_t byteCount, void* self);
    static void onStreamMoved(pa_stream* stream, void* self);
    static void onPreviousSinkInfo(pa_context* context, const pa_sink_info* info, int endOfList, void* self);
    static void onLatencyUpdate(pa_stream* stream, void* self);
    static void onUncorked(pa_stream* stream, int success, void* self);

    PulseMainLoop m_mainLoop; // declared first: outlives the context and the stream
    PulseContext m_context;
    PulseStream m_stream;

    AudioStreamFormat m_format;
    AudioRenderSource* m_source = nullptr;
    std::vector<float> m_scratch; // render() writes here before conversion; sized at open()
    std::size_t m_frameBytes = 0;
    std::uint32_t m_sinkIndex;
    bool m_streamWasReady = false;
    bool m_uncorkSucceeded = false;
    bool m_serverInfoReceived = false;
    std::string m_defaultSinkName;
    QByteArray m_sinkName; // empty: the default sink

    std::atomic<bool> m_running { false };
    std::atomic<std::int64_t> m_latencyFrames { 0 };
};
