/*
 * Writes a bus configuration into the temporary folder, starts dbus-daemon with it and keeps the
 * address and process id it prints. If a step fails the constructor returns early and isRunning()
 * stays false, so callers check that before using the address.
 */
#include "support/PrivateSessionBus.h"

#include <QFile>
#include <QProcess>

#include <csignal>

PrivateSessionBus::PrivateSessionBus()
{
    const QString config = m_directory.filePath(QStringLiteral("bus.conf"));
    QFile file(config);
    if (!file.open(QIODevice::WriteOnly))
        return;
    file.write(QStringLiteral(R"(<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:dir=%1</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
)")
                   .arg(m_directory.path())
                   .toUtf8());
    file.close();

    QProcess daemon;
    // With --fork the started process exits while the bus lives on in the background, so waiting
    // for the finish does not wait for the bus itself.
    daemon.start(QStringLiteral("dbus-daemon"), {QStringLiteral("--config-file=") + config, QStringLiteral("--fork"),
                                                 QStringLiteral("--print-address=1"), QStringLiteral("--print-pid=1")});
    if (!daemon.waitForFinished(10'000) || daemon.exitCode() != 0)
        return;
    const QStringList lines = QString::fromUtf8(daemon.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    if (lines.size() < 2)
        return;
    m_address = lines.at(0).trimmed();
    m_pid = static_cast<pid_t>(lines.at(1).trimmed().toLongLong());
}

PrivateSessionBus::~PrivateSessionBus()
{
    // Process id 0 would signal the test's own process group.
    if (m_pid > 0)
        ::kill(m_pid, SIGTERM);
}
