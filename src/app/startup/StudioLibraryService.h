#pragma once

#include <QDBusAbstractAdaptor>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QObject>
#include <QStringList>

class MusicStudioViewModel;
struct AudioTrack;

// The studio's library interface on the session bus (StudioLibraryInterface): while the studio holds its
// library folder's writer lock, the command line hands it the writes it would otherwise make to the
// file, and the studio makes them in its own library and answers with what it did. Calls for another
// library folder than the studio's are refused.
//
// Main thread only.
class StudioLibraryService : public QObject {
    Q_OBJECT

public:
    StudioLibraryService(MusicStudioViewModel& studio, QString libraryDirectory);

    // Exports the interface on `bus`; false when it cannot be.
    bool exportOn(QDBusConnection bus);

    // Called by the adaptor; each answers `message` once the studio has done the work.
    void mergeScan(const QString& libraryDirectory, const QStringList& folders, const QByteArray& tracks, bool replace,
                   const QDBusMessage& message);
    void storeAuthenticity(const QString& libraryDirectory, const QByteArray& tracks, const QDBusMessage& message);

private:
    // False, with an error answer sent, when the call names another library or its tracks cannot be read.
    bool accept(const QString& libraryDirectory, const QByteArray& tracks, const QDBusMessage& message,
                QList<AudioTrack>& decoded);

    MusicStudioViewModel& m_studio;
    const QString m_libraryDirectory;
    QDBusConnection m_bus{QString()};
};

// The D-Bus face of StudioLibraryService.
class StudioLibraryAdaptor : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "com.zorvantis.zorvmusic.Library")

public:
    explicit StudioLibraryAdaptor(StudioLibraryService* service)
        : QDBusAbstractAdaptor(service)
        , m_service(service)
    {
    }

public Q_SLOTS:
    QString MergeScan(const QString& libraryDirectory, const QStringList& folders, const QByteArray& tracks,
                      bool replace, const QDBusMessage& message)
    {
        m_service->mergeScan(libraryDirectory, folders, tracks, replace, message);
        return {};
    }
    QString StoreAuthenticity(const QString& libraryDirectory, const QByteArray& tracks, const QDBusMessage& message)
    {
        m_service->storeAuthenticity(libraryDirectory, tracks, message);
        return {};
    }

private:
    StudioLibraryService* m_service;
};
