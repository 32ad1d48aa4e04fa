/*
 * Takes library writes that arrive over D-Bus and carries them out in the studio's own library.
 * The adaptor passes each call to mergeScan or storeAuthenticity, which let accept check the
 * folder and decode the tracks, then give the library a callback that sends the report back.
 * Replies go out on the connection that exportOn stored, so it has to run first.
 */
#include "app/startup/StudioLibraryService.h"

#include "app/controller/MusicStudioViewModel.h"
#include "core/library/LibraryFileCodec.h"
#include "core/library/StudioLibraryInterface.h"

#include <QFileInfo>
#include <QPointer>

StudioLibraryService::StudioLibraryService(MusicStudioViewModel& studio, QString libraryDirectory)
    : m_studio(studio)
    , m_libraryDirectory(std::move(libraryDirectory))
{
}

bool StudioLibraryService::exportOn(QDBusConnection bus)
{
    if (!bus.isConnected())
        return false;
    m_bus = bus;
    // Owned by this object as its child; registerObject exports an object's adaptors by default,
    // so it is made first.
    new StudioLibraryAdaptor(this);
    return bus.registerObject(QString::fromLatin1(StudioLibraryInterface::objectPath), this);
}

bool StudioLibraryService::accept(const QString& libraryDirectory, const QByteArray& tracks, const QDBusMessage& message,
                                  QList<AudioTrack>& decoded)
{
    // Canonical paths make a symlink and its target compare equal. A folder that does not exist
    // gives an empty path, refused here since two missing folders would otherwise match.
    const QString ours = QFileInfo(m_libraryDirectory).canonicalFilePath();
    if (ours.isEmpty() || QFileInfo(libraryDirectory).canonicalFilePath() != ours) {
        m_bus.send(message.createErrorReply(
            QDBusError::InvalidArgs,
            QStringLiteral("this ZorvMusic keeps its library in “%1”, not in “%2”").arg(m_libraryDirectory, libraryDirectory)));
        return false;
    }
    try {
        decoded = LibraryFileCodec::decode(tracks).tracks;
    } catch (const LibraryFileCodec::DecodeError& error) {
        m_bus.send(message.createErrorReply(QDBusError::InvalidArgs,
                                            QStringLiteral("the tracks handed over cannot be read: %1").arg(error.description())));
        return false;
    }
    // Keeps Qt from sending the slot's empty return value as the answer; the caller waits for the
    // reply sent from the callback.
    message.setDelayedReply(true);
    return true;
}

void StudioLibraryService::mergeScan(const QString& libraryDirectory, const QStringList& folders, const QByteArray& tracks,
                                     bool replace, const QDBusMessage& message)
{
    QList<AudioTrack> scanned;
    if (!accept(libraryDirectory, tracks, message, scanned))
        return;
    // The report may come after this service is gone; the guard is then null and no reply is sent.
    const QPointer<StudioLibraryService> guard(this);
    m_studio.library().mergeHandedOverScan(scanned, folders, replace, [guard, message](const LibraryWriteReport& report) {
        if (guard)
            guard->m_bus.send(message.createReply(QString::fromUtf8(report.encode())));
    });
}

void StudioLibraryService::storeAuthenticity(const QString& libraryDirectory, const QByteArray& tracks,
                                             const QDBusMessage& message)
{
    QList<AudioTrack> analysed;
    if (!accept(libraryDirectory, tracks, message, analysed))
        return;
    const QPointer<StudioLibraryService> guard(this);
    m_studio.library().storeHandedOverAuthenticity(analysed, [guard, message](const LibraryWriteReport& report) {
        if (guard)
            guard->m_bus.send(message.createReply(QString::fromUtf8(report.encode())));
    });
}
