#pragma once

#include <QDBusAbstractAdaptor>
#include <QDBusConnection>
#include <QObject>
#include <QStringList>
#include <QUrl>
#include <QVariantMap>

#include <functional>

// The freedesktop application interface (org.freedesktop.Application at /com/zorvantis/zorvmusic) on the
// session-bus connection that owns com.zorvantis.zorvmusic: how the desktop, the file manager and a
// second launch hand files and URLs to the running ZorvMusic, so that only one instance runs.
class DesktopApplicationService : public QObject {
    Q_OBJECT

public:
    static constexpr auto serviceName = "com.zorvantis.zorvmusic";
    static constexpr auto objectPath = "/com/zorvantis/zorvmusic";
    static constexpr auto interfaceName = "org.freedesktop.Application";

    // What the running instance does when asked: show itself, or open what it was given.
    std::function<void()> onActivate;
    std::function<void(const QList<QUrl>&)> onOpen;

    // Exports the interface on `bus`; false when it cannot be.
    bool exportOn(QDBusConnection bus);

    // For a second launch: hands `urls` (or, when empty, an activation) to the instance that runs on
    // `bus`. False when none answers, so that this launch goes on as the first.
    static bool forwardToRunningInstance(QDBusConnection bus, const QList<QUrl>& urls);

    // The launch arguments as URLs: zorvmusic: URLs and file URLs as they are, anything else a local file.
    static QList<QUrl> urlsFromArguments(const QStringList& arguments);

    // Called by the adaptor.
    void activate() { if (onActivate) onActivate(); }
    void open(const QStringList& uris);
};

// The D-Bus face of DesktopApplicationService.
class DesktopApplicationAdaptor : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Application")

public:
    explicit DesktopApplicationAdaptor(DesktopApplicationService* service)
        : QDBusAbstractAdaptor(service)
        , m_service(service)
    {
    }

public Q_SLOTS:
    void Activate(const QVariantMap&) { m_service->activate(); }
    void Open(const QStringList& uris, const QVariantMap&) { m_service->open(uris); }
    void ActivateAction(const QString&, const QVariantList&, const QVariantMap&) { m_service->activate(); }

private:
    DesktopApplicationService* m_service;
};
