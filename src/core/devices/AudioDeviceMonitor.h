#pragma once

#include "core/audio/output/pulse/PulseContext.h"
#include "core/audio/output/pulse/PulseMainLoop.h"

#include <QObject>
#include <QTimer>

#include <memory>

// Tells when the list of output devices may have changed: a sink was added, removed or changed, the
// default sink changed, or the sound server went away or came back. Whoever shows devices lists them
// again (AudioDACInspectorService) on devicesChanged.
//
// Lives on the thread that made it (the main thread); devicesChanged is emitted there. libpulse's events
// arrive on its own thread and only post to this one. While no server can be reached it tries again
// every few seconds.
class AudioDeviceMonitor final : public QObject {
    Q_OBJECT

public:
    static constexpr int reconnectIntervalMs = 2000;
    static constexpr int coalesceIntervalMs = 50;

    explicit AudioDeviceMonitor(QObject* parent = nullptr);
    ~AudioDeviceMonitor() override;

    bool isConnected() const { return m_connected; }

Q_SIGNALS:
    void devicesChanged();
    // The server went away (false) or is reachable again (true).
    void serverAvailabilityChanged(bool connected);

private:
    void tryConnect();
    void disconnectFromServer();
    void handleContextFailed();
    static void onContextState(pa_context* context, void* monitor);
    static void onSubscriptionEvent(pa_context* context, pa_subscription_event_type_t event, std::uint32_t index, void* monitor);

    std::unique_ptr<PulseMainLoop> m_mainLoop; // made and stopped with each connection
    PulseContext m_context;
    QTimer m_reconnectTimer;
    QTimer m_coalesceTimer;
    bool m_connected = false;
};
