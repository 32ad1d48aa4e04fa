#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

// A PipeWire of the test's own (test-pipewire-server.sh in a temporary folder), with pipewire-pulse
// for libpulse clients: started by the constructor, stopped by the destructor.
class PrivatePipeWireServer {
public:
    // The first program the server needs that is not installed; empty when all are.
    static QString missingProgram();

    PrivatePipeWireServer();
    ~PrivatePipeWireServer();
    PrivatePipeWireServer(const PrivatePipeWireServer&) = delete;
    PrivatePipeWireServer& operator=(const PrivatePipeWireServer&) = delete;

    // False (with the script's complaint in startError) when the server did not come up.
    bool isRunning() const { return m_running; }
    const QString& startError() const { return m_startError; }

    // For PULSE_SERVER and PIPEWIRE_RUNTIME_DIR.
    QByteArray pulseServer() const;
    QByteArray runtimeDirectory() const;

private:
    QTemporaryDir m_directory;
    QString m_serverDirectory;
    bool m_running = false;
    QString m_startError;
};
