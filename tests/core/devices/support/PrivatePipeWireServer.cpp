/*
 * Starts and stops a private PipeWire by running the helper script on a folder inside a temporary
 * directory, and derives from that folder the addresses clients need.
 */
#include "support/PrivatePipeWireServer.h"

#include "support/ExternalTool.h"

#include <QStandardPaths>

namespace {

const QString script = QStringLiteral(ZORV_TEST_PIPEWIRE_SERVER_SCRIPT);

} // namespace

QString PrivatePipeWireServer::missingProgram()
{
    for (const char* program : {"pipewire", "wireplumber", "pipewire-pulse", "pw-metadata", "dbus-daemon"}) {
        if (QStandardPaths::findExecutable(QString::fromLatin1(program)).isEmpty())
            return QString::fromLatin1(program);
    }
    return {};
}

// m_serverDirectory is built from m_directory, which is declared before it in the class and so is
// already constructed.
PrivatePipeWireServer::PrivatePipeWireServer() : m_serverDirectory(m_directory.filePath(QStringLiteral("pw")))
{
    const ExternalToolRun run = runExternalTool(script, {QStringLiteral("start"), m_serverDirectory});
    m_running = run.exitCode == 0;
    if (!m_running)
        m_startError = run.err;
}

PrivatePipeWireServer::~PrivatePipeWireServer()
{
    // This runs before the members are destroyed, so the server is stopped while its temporary
    // folder still exists.
    if (m_running)
        runExternalTool(script, {QStringLiteral("stop"), m_serverDirectory});
}

QByteArray PrivatePipeWireServer::pulseServer() const
{
    return "unix:" + QFile::encodeName(m_serverDirectory) + "/xdg/pulse/native";
}

QByteArray PrivatePipeWireServer::runtimeDirectory() const
{
    return QFile::encodeName(m_serverDirectory) + "/xdg";
}
