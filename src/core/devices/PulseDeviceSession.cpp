/*
 * Puts questions to the sound server through libpulse's asynchronous API and returns the answers
 * as ordinary values. The constructor connects the context; a request then locks the main loop,
 * passes the address of a local reply to a static callback and waits for the operation to end. The
 * callbacks run on the loop's thread and write only into that reply, which must therefore stay
 * alive until the wait is over. The queries check the connection again before they return what was
 * collected.
 */
#include "core/devices/PulseDeviceSession.h"

#include "core/audio/output/AudioOutputError.h"
#include "core/audio/output/pulse/PulseMainLoopLock.h"
#include "core/audio/output/pulse/PulseOperation.h"
#include "core/devices/AudioDeviceError.h"

#include <pulse/introspect.h>

namespace {

constexpr const char* clientName = "ZorvMusic devices";

} // namespace

// The main loop's constructor throws AudioOutputError when its thread cannot start; the handler of this
// function-try-block touches no member, which are gone by then.
PulseDeviceSession::PulseDeviceSession()
try {
    // A nested handler, because the members are still alive here and the loop can be stopped; they
    // are destroyed before the outer handler runs.
    try {
        connect();
    } catch (...) {
        // The context must not be released while the loop thread may still call into it.
        m_mainLoop.stop();
        throw;
    }
} catch (const AudioOutputError& error) {
    throw AudioDeviceError(error.description());
}

PulseDeviceSession::~PulseDeviceSession()
{
    // Stopped first, so that releasing the context needs no lock and no callback runs any more.
    m_mainLoop.stop();
}

void PulseDeviceSession::connect()
{
    PulseMainLoopLock lock(m_mainLoop);
    m_context = PulseContext(pa_context_new(m_mainLoop.api(), clientName));
    if (!m_context)
        throw AudioDeviceError(QStringLiteral("The sound server client could not be set up (out of memory)."));
    pa_context_set_state_callback(m_context.get(), PulseContext::signalLoopOnStateChange, &m_mainLoop);
    m_context.connectAndWait(m_mainLoop);
    throwUnlessConnected();
}

void PulseDeviceSession::throwUnlessConnected() const
{
    // Callers hold the main loop's lock, since the loop thread is what changes the context's
    // state.
    if (!m_context.isReady())
        throw AudioDeviceError(QStringLiteral("The sound server cannot be reached: %1.").arg(m_context.errorText()));
}

PulseDeviceSession::ServerInfo PulseDeviceSession::serverInfo()
{
    PulseMainLoopLock lock(m_mainLoop);
    std::optional<ServerInfo> reply;
    PulseOperation(pa_context_get_server_info(m_context.get(), onServerInfo, &reply)).wait(m_mainLoop);
    throwUnlessConnected();
    // Still connected but without an answer: onServerInfo was given a null info and left the
    // optional empty.
    if (!reply)
        throw AudioDeviceError(QStringLiteral("The sound server did not describe itself: %1.").arg(m_context.errorText()));
    return *reply;
}

std::vector<PulseSinkDescription> PulseDeviceSession::sinks()
{
    PulseMainLoopLock lock(m_mainLoop);
    std::vector<PulseSinkDescription> reply;
    PulseOperation(pa_context_get_sink_info_list(m_context.get(), onSinkInfo, &reply)).wait(m_mainLoop);
    // A list cut short by a lost connection must not pass for the whole list.
    throwUnlessConnected();
    return reply;
}

int PulseDeviceSession::streamCountOn(std::uint32_t sinkIndex)
{
    PulseMainLoopLock lock(m_mainLoop);
    // The first value is the sink to look for, the second the running count: with streams on sinks
    // 3, 5 and 3, asking for 3 ends at {3, 2}.
    std::pair<std::uint32_t, int> reply {sinkIndex, 0};
    PulseOperation(pa_context_get_sink_input_info_list(m_context.get(), onSinkInputInfo, &reply)).wait(m_mainLoop);
    throwUnlessConnected();
    return reply.second;
}

void PulseDeviceSession::onSinkInputInfo(pa_context*, const pa_sink_input_info* info, int endOfList, void* reply)
{
    auto* counted = static_cast<std::pair<std::uint32_t, int>*>(reply);
    if (endOfList == 0 && info && info->sink == counted->first)
        ++counted->second;
}

bool PulseDeviceSession::setDefaultSink(const QString& sinkName)
{
    PulseMainLoopLock lock(m_mainLoop);
    // Only onSuccess changes this, so it stays false unless the server reports success.
    bool accepted = false;
    const QByteArray name = sinkName.toUtf8();
    PulseOperation(pa_context_set_default_sink(m_context.get(), name.constData(), onSuccess, &accepted)).wait(m_mainLoop);
    return accepted;
}


void PulseDeviceSession::onServerInfo(pa_context*, const pa_server_info* info, void* reply)
{
    // libpulse keeps info and its strings valid only during the callback, hence the copies; a null
    // name becomes an empty string.
    if (info) {
        *static_cast<std::optional<ServerInfo>*>(reply) =
            ServerInfo {QString::fromUtf8(info->server_name ? info->server_name : ""),
                        QString::fromUtf8(info->default_sink_name ? info->default_sink_name : "")};
    }
}

void PulseDeviceSession::onSinkInfo(pa_context*, const pa_sink_info* info, int endOfList, void* reply)
{
    if (endOfList == 0 && info)
        static_cast<std::vector<PulseSinkDescription>*>(reply)->emplace_back(*info);
}

void PulseDeviceSession::onSuccess(pa_context*, int success, void* reply)
{
    *static_cast<bool*>(reply) = success != 0;
}
