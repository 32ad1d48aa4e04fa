#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

// Stands in for the desktop's file manager (org.freedesktop.FileManager1) on a test's private bus and
// remembers the URIs it was asked to show.
class FakeFileManager : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.FileManager1")

public:
    // Puts this object on the bus at `busAddress` under a connection of that name; false when it fails.
    bool registerOn(const QString& busAddress, const QString& connectionName);

    QStringList shownItems;

public Q_SLOTS:
    void ShowItems(const QStringList& uris, const QString& startupId);
};

// A folder opener for the revealer's fallback: a script at `path` that writes the folder it was given to
// `path` + ".opened". openedFolder() reads it back ("" before the script ran).
void writeFolderOpener(const QString& path);
QString openedFolder(const QString& openerPath);
