#pragma once

#include "kit/files/ZorvFilePath.h"

#include <QDBusConnection>
#include <QString>

// Shows a file selected in the desktop's file browser (org.freedesktop.FileManager1 ShowItems on the
// given bus), or opens its folder with `folderOpener` (xdg-open) when no file manager offers that
// service. Never waits for the file browser. Call from any thread that may use the connection.
class ZorvFileRevealer {
public:
    enum class Outcome { shownInFileManager, openedFolder, failed };

    explicit ZorvFileRevealer(QDBusConnection bus, QString folderOpener = QStringLiteral("xdg-open"));
    static ZorvFileRevealer onSessionBus();

    // A path that is not valid UTF-8 reaches the file browser and the opener as its file URL.
    Outcome reveal(const ZorvFilePath& file) const;
    Outcome openFolder(const ZorvFilePath& folder) const;

private:
    bool fileManagerAvailable() const;

    QDBusConnection m_bus;
    QString m_folderOpener;
};
