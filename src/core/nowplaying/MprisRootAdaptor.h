/*
 * Answers the desktop's questions about the application with fixed values, so nothing here reads
 * or changes player state.
 */
#pragma once

#include <QDBusAbstractAdaptor>
#include <QStringList>

// org.mpris.MediaPlayer2: who we are. The player can neither quit nor raise a window from here.
class MprisRootAdaptor final : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.mpris.MediaPlayer2")
    Q_PROPERTY(bool CanQuit READ canQuit)
    Q_PROPERTY(bool CanRaise READ canRaise)
    Q_PROPERTY(bool HasTrackList READ hasTrackList)
    Q_PROPERTY(QString Identity READ identity)
    Q_PROPERTY(QString DesktopEntry READ desktopEntry)
    Q_PROPERTY(QStringList SupportedUriSchemes READ supportedUriSchemes)
    Q_PROPERTY(QStringList SupportedMimeTypes READ supportedMimeTypes)

public:
    // The parent must be the object registered on the bus: Qt finds adaptors among that object's
    // children and deletes them with it.
    explicit MprisRootAdaptor(QObject* parent) : QDBusAbstractAdaptor(parent) {}

    bool canQuit() const { return false; }
    bool canRaise() const { return false; }
    bool hasTrackList() const { return false; }
    QString identity() const { return QStringLiteral("ZorvMusic"); }
    QString desktopEntry() const { return QStringLiteral("zorvmusic"); }
    // Empty, in keeping with MprisPlayerAdaptor::OpenUri, which does nothing.
    QStringList supportedUriSchemes() const { return {}; }
    QStringList supportedMimeTypes() const { return {}; }

public Q_SLOTS:
    // Still callable from the bus, but without effect, as canRaise() tells.
    void Raise() {}
    void Quit() {}
};
