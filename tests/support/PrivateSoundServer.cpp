/*
 * Drives the server script with "start" and "stop" on a folder inside the temporary directory. The
 * address depends on that folder alone, so it can be read before the server runs and stays the
 * same across restarts.
 */
#include "support/PrivateSoundServer.h"

#include "support/ExternalTool.h"

#include <gtest/gtest.h>

PrivateSoundServer::PrivateSoundServer() : m_serverDirectory(m_directory.filePath(QStringLiteral("server"))) {}

PrivateSoundServer::~PrivateSoundServer()
{
    if (m_running)
        stop();
}

bool PrivateSoundServer::start()
{
    m_running = runScript(QStringLiteral("start"));
    return m_running;
}

bool PrivateSoundServer::stop()
{
    // Cleared before the script runs, so the destructor does not repeat a stop that failed.
    m_running = false;
    return runScript(QStringLiteral("stop"));
}

QByteArray PrivateSoundServer::address() const
{
    return "unix:" + m_serverDirectory.toUtf8() + "/run/native";
}

bool PrivateSoundServer::runScript(const QString& command)
{
    const ExternalToolRun run =
        runExternalTool(QStringLiteral(ZORV_TEST_AUDIO_SERVER_SCRIPT), { command, m_serverDirectory });
    if (run.exitCode != 0)
        ADD_FAILURE() << "test-audio-server.sh " << command.toStdString() << " failed: " << run.err.toStdString();
    return run.exitCode == 0;
}
