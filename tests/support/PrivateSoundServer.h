#pragma once

#include <QString>
#include <QTemporaryDir>

// A sound server of the test's own (the project's test server script in a temporary folder), for
// tests that take the server away and bring it back without disturbing the shared one.
class PrivateSoundServer {
public:
    PrivateSoundServer();
    ~PrivateSoundServer();
    PrivateSoundServer(const PrivateSoundServer&) = delete;
    PrivateSoundServer& operator=(const PrivateSoundServer&) = delete;

    // Start returns once the server answers; both return false (and fail the test) when the script fails.
    bool start();
    bool stop();

    // For PULSE_SERVER.
    QByteArray address() const;

private:
    bool runScript(const QString& command);

    QTemporaryDir m_directory;
    QString m_serverDirectory;
    bool m_running = false;
};
