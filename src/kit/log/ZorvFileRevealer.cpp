#include "kit/log/ZorvFileRevealer.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QProcess>
#include <QUrl>

namespace {

const QString fileManagerService = QStringLiteral("org.freedesktop.FileManager1");
const QString fileManagerPath = QStringLiteral("/org/freedesktop/FileManager1");

// The URL as text; fully encoded when the path is not UTF-8, so that no byte is lost to decoding.
QString urlText(const ZorvFilePath& path)
{
    const QUrl url = path.absolute().toUrl();
    return path.isText() ? url.toString() : QString::fromLatin1(url.toEncoded());
}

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

ZorvFileRevealer::Outcome ZorvFileRevealer::reveal(const ZorvFilePath& file) const
{
    if (fileManagerAvailable()) {
        QDBusMessage call =
            QDBusMessage::createMethodCall(fileManagerService, fileManagerPath, fileManagerService, QStringLiteral("ShowItems"));
        call << QStringList{urlText(file)} << QString();
        if (m_bus.send(call))
            return Outcome::shownInFileManager;
    }
    return openFolder(file.absolute().folder());
}

ZorvFileRevealer::Outcome ZorvFileRevealer::openFolder(const ZorvFilePath& folder) const
{
    // The folder goes to the opener as one argument; no shell is involved.
    const QString argument = folder.isText() ? folder.displayText() : urlText(folder);
    return QProcess::startDetached(m_folderOpener, {argument}) ? Outcome::openedFolder : Outcome::failed;
}
