#include "app/startup/DesktopApplicationService.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDir>
#include <QFileInfo>

namespace {

// A second launch waits this long for the first to take its files.
constexpr int forwardTimeoutMs = 5000;

} // namespace

bool DesktopApplicationService::exportOn(QDBusConnection bus)
{
    if (!bus.isConnected())
        return false;
    new DesktopApplicationAdaptor(this);
    return bus.registerObject(QString::fromLatin1(objectPath), this);
}

void DesktopApplicationService::open(const QStringList& uris)
{
    QList<QUrl> urls;
    for (const QString& uri : uris)
        urls.append(QUrl(uri));
    if (onOpen)
        onOpen(urls);
}

bool DesktopApplicationService::forwardToRunningInstance(QDBusConnection bus, const QList<QUrl>& urls)
{
    if (!bus.isConnected() || !bus.interface()->isServiceRegistered(QString::fromLatin1(serviceName)))
        return false;
    QDBusMessage call;
    if (urls.isEmpty()) {
        call = QDBusMessage::createMethodCall(QString::fromLatin1(serviceName), QString::fromLatin1(objectPath),
                                              QString::fromLatin1(interfaceName), QStringLiteral("Activate"));
        call << QVariantMap();
    } else {
        QStringList uris;
        for (const QUrl& url : urls)
            uris.append(url.toString(QUrl::FullyEncoded));
        call = QDBusMessage::createMethodCall(QString::fromLatin1(serviceName), QString::fromLatin1(objectPath),
                                              QString::fromLatin1(interfaceName), QStringLiteral("Open"));
        call << uris << QVariantMap();
    }
    // The name may belong to a player that is not this application (the command line's play), which
    // answers with an error: then this launch is the application's first.
    return bus.call(call, QDBus::Block, forwardTimeoutMs).type() == QDBusMessage::ReplyMessage;
}

QList<QUrl> DesktopApplicationService::urlsFromArguments(const QStringList& arguments)
{
    QList<QUrl> urls;
    for (const QString& argument : arguments) {
        const QUrl url(argument);
        if (url.scheme().compare(QStringLiteral("zorvmusic"), Qt::CaseInsensitive) == 0 || url.scheme() == u"file")
            urls.append(url);
        else
            urls.append(QUrl::fromLocalFile(QFileInfo(argument).absoluteFilePath()));
    }
    return urls;
}
