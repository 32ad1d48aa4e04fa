#include "kit/log/ZorvFileRevealer.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QFileInfo>
#include <QProcess>
#include <QUrl>

namespace {

const QString fileManagerService = QStringLiteral("org.freedesktop.FileManager1");
const QString fileManagerPath = QStringLiteral("/org/freedesktop/FileManager1");

} // namespace

ZorvFileRevealer::ZorvFileRevealer(QDBusConnection bus, QString folderOpener)
    : m_bus(std::move(bus))
    , m_folderOpener(std::move(folderOpener))
{
}

ZorvFileRevealer ZorvFileRevealer::onSessionBus()
{
    return ZorvFileRevealer(QDBusConnection::sessionBus());
}

bool ZorvFileRevealer::fileManagerAvailable() const
{
    if (!m_bus.isConnected())
        return false;
    QDBusConnectionInterface* bus = m_bus.interface();
    if (!bus)
        return false;
    // A file manager may also be started on demand by the bus.
    return bus->isServiceRegistered(fileManagerService).value()
        || bus->activatableServiceNames().value().contains(fileManagerService);
}

ZorvFileRevealer::Outcome ZorvFileRevealer::reveal(const QString& filePath) const
{
    if (fileManagerAvailable()) {
        QDBusMessage call =
            QDBusMessage::createMethodCall(fileManagerService, fileManagerPath, fileManagerService, QStringLiteral("ShowItems"));
        call << QStringList{QUrl::fromLocalFile(filePath).toString()} << QString();
        if (m_bus.send(call))
            return Outcome::shownInFileManager;
    }
    return openFolder(QFileInfo(filePath).absolutePath());
}

ZorvFileRevealer::Outcome ZorvFileRevealer::openFolder(const QString& folderPath) const
{
    // The folder goes to the opener as one argument; no shell is involved.
    return QProcess::startDetached(m_folderOpener, {folderPath}) ? Outcome::openedFolder : Outcome::failed;
}
