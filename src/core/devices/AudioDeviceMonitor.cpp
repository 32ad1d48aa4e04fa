/*
 * Watches the sound server through one subscribed libpulse connection and turns its events into Qt
 * signals. tryConnect builds the loop, context and subscription; a failed attempt leaves the
 * repeating reconnect timer running, and success stops it. Callbacks on libpulse's thread only
 * queue work to the monitor's thread, so m_connected and both timers are touched on that thread
 * alone.
 */
#include "core/devices/AudioDeviceMonitor.h"

#include "core/audio/output/AudioOutputError.h"
#include "core/audio/output/pulse/PulseMainLoopLock.h"
#include "core/audio/output/pulse/PulseOperation.h"

#include <pulse/subscribe.h>

namespace {

constexpr const char* clientName = "ZorvMusic device monitor";

} // namespace

AudioDeviceMonitor::AudioDeviceMonitor(QObject* parent)
    : QObject(parent)
{
    m_reconnectTimer.setInterval(reconnectIntervalMs);
    connect(&m_reconnectTimer, &QTimer::timeout, this, &AudioDeviceMonitor::tryConnect);
    m_coalesceTimer.setSingleShot(true);
    m_coalesceTimer.setInterval(coalesceIntervalMs);
    // Each start() of a running timer restarts it, so events handled at 0, 30 and 60 ms give one
    // devicesChanged at about 110 ms.
    connect(&m_coalesceTimer, &QTimer::timeout, this, &AudioDeviceMonitor::devicesChanged);
    // An attempt that succeeds here emits its signals before a caller can connect to them;
    // isConnected() gives the starting state.
    tryConnect();
}

AudioDeviceMonitor::~AudioDeviceMonitor()
{
    disconnectFromServer();
}

void AudioDeviceMonitor::tryConnect()
{
    disconnectFromServer();
    try {
        m_mainLoop = std::make_unique<PulseMainLoop>();
    } catch (const AudioOutputError&) {
        m_reconnectTimer.start();
        return;
    }
    bool ready = false;
    {
        PulseMainLoopLock lock(*m_mainLoop);
        m_context = PulseContext(pa_context_new(m_mainLoop->api(), clientName));
        if (m_context) {
            pa_context_set_state_callback(m_context.get(), PulseContext::signalLoopOnStateChange, m_mainLoop.get());
            ready = m_context.connectAndWait(*m_mainLoop);
        }
        if (ready) {
            // From now on state changes report to us, not to the connecting wait.
            pa_context_set_state_callback(m_context.get(), onContextState, this);
            pa_context_set_subscribe_callback(m_context.get(), onSubscriptionEvent, this);
            PulseOperation(pa_context_subscribe(m_context.get(),
                static_cast<pa_subscription_mask_t>(PA_SUBSCRIPTION_MASK_SINK | PA_SUBSCRIPTION_MASK_SERVER), nullptr, nullptr));
        }
    }
    // Handled outside the block above because disconnectFromServer destroys the loop that the lock
    // refers to.
    if (!ready) {
        disconnectFromServer();
        m_reconnectTimer.start();
        return;
    }
    m_reconnectTimer.stop();
    if (!m_connected) {
        m_connected = true;
        Q_EMIT serverAvailabilityChanged(true);
        Q_EMIT devicesChanged();
    }
}

void AudioDeviceMonitor::disconnectFromServer()
{
    if (!m_mainLoop)
        return;
    // Stopped first, so that releasing the context needs no lock and no callback runs any more.
    m_mainLoop->stop();
    m_context.reset();
    m_mainLoop.reset();
}

void AudioDeviceMonitor::handleContextFailed()
{
    if (!m_connected)
        return;
    // Cleared before the signals, so that slots reading isConnected() see the new state and a
    // second queued failure returns early.
    m_connected = false;
    disconnectFromServer();
    Q_EMIT serverAvailabilityChanged(false);
    Q_EMIT devicesChanged();
    m_reconnectTimer.start();
}

void AudioDeviceMonitor::onContextState(pa_context* context, void* monitor)
{
    if (!PA_CONTEXT_IS_GOOD(pa_context_get_state(context)))
        QMetaObject::invokeMethod(static_cast<AudioDeviceMonitor*>(monitor), &AudioDeviceMonitor::handleContextFailed, Qt::QueuedConnection);
}

void AudioDeviceMonitor::onSubscriptionEvent(pa_context*, pa_subscription_event_type_t event, std::uint32_t, void* userData)
{
    // The event value also carries the kind of change (new, changed, removed), which must be
    // masked off before comparing.
    const auto facility = event & PA_SUBSCRIPTION_EVENT_FACILITY_MASK;
    if (facility != PA_SUBSCRIPTION_EVENT_SINK && facility != PA_SUBSCRIPTION_EVENT_SERVER)
        return;
    // A device coming or going sends several events; they are gathered into one notice.
    auto* monitor = static_cast<AudioDeviceMonitor*>(userData);
    // Timers may be started only from their own thread, hence the queued call.
    QMetaObject::invokeMethod(monitor, [monitor] { monitor->m_coalesceTimer.start(); }, Qt::QueuedConnection);
}
