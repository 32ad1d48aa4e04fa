#pragma once

#include "core/audio/output/pulse/PulseContext.h"
#include "core/audio/output/pulse/PulseMainLoop.h"
#include "core/devices/PulseSinkDescription.h"

#include <pulse/introspect.h>

#include <QString>

#include <optional>
#include <vector>

// One connection to the sound server for the length of one device query. Each request waits for the
// server's answer.
//
// Threads: an instance belongs to the thread that made it; any thread may make one. Its members take
// the main loop's lock themselves and must not be called from a libpulse callback. Throws
// AudioDeviceError when no server can be reached or the connection breaks during a request.
class PulseDeviceSession {
public:
    struct ServerInfo {
        QString serverName;      // "pulseaudio", "PulseAudio (on PipeWire 0.3.65)"
        QString defaultSinkName; // empty when the server has no default
    };

    // Connects to the server the environment names (PULSE_SERVER, otherwise the session's server);
    // never starts a server.
    PulseDeviceSession();
    ~PulseDeviceSession();
    PulseDeviceSession(const PulseDeviceSession&) = delete;
    PulseDeviceSession& operator=(const PulseDeviceSession&) = delete;

    ServerInfo serverInfo();
    // Every sink, in the server's order.
    std::vector<PulseSinkDescription> sinks();
    // True when the server accepted `sinkName` as its default sink.
    bool setDefaultSink(const QString& sinkName);
    // How many streams play on the sink with index `sinkIndex` now.
    int streamCountOn(std::uint32_t sinkIndex);

private:
    void connect();
    void throwUnlessConnected() const;

    static void onServerInfo(pa_context* context, const pa_server_info* info, void* reply);
    static void onSinkInfo(pa_context* context, const pa_sink_info* info, int endOfList, void* reply);
    static void onSuccess(pa_context* context, int success, void* reply);
    static void onSinkInputInfo(pa_context* context, const pa_sink_input_info* info, int endOfList, void* reply);

    PulseMainLoop m_mainLoop; // declared first: outlives the context
    PulseContext m_context;
};
