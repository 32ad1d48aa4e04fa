/*
 * Gives tests two ways to see which folder or file was to be shown: a D-Bus object that collects
 * URIs, and a shell script that leaves its argument in a file beside itself.
 */
#include "support/FakeFileManager.h"

#include <QDBusConnection>
#include <QFile>

bool FakeFileManager::registerOn(const QString& busAddress, const QString& connectionName)
{
    QDBusConnection service = QDBusConnection::connectToBus(busAddress, connectionName);
    // The object goes first, so a caller that sees the service name can already reach it.
    return service.registerObject(QStringLiteral("/org/freedesktop/FileManager1"), this, QDBusConnection::ExportAllSlots)
        && service.registerService(QStringLiteral("org.freedesktop.FileManager1"));
}

void FakeFileManager::ShowItems(const QStringList& uris, const QString& /*startupId*/)
{
    shownItems += uris;
}

void writeFolderOpener(const QString& path)
{
    QFile script(path);
    if (!script.open(QIODevice::WriteOnly))
        return;
    // printf adds no newline, so openedFolder() returns the argument exactly.
    script.write("#!/bin/sh\nprintf '%s' \"$1\" > \"$0.opened\"\n");
    script.close();
    script.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

QString openedFolder(const QString& openerPath)
{
    QFile file(openerPath + QStringLiteral(".opened"));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}
