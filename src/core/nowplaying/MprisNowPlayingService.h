#pragma once

#include "core/nowplaying/NowPlayingCenter.h"

#include <QDBusConnection>
#include <QDBusObjectPath>
#include <QObject>
#include <QVariantMap>

// Publishes the playing track as an MPRIS 2 media player on the session bus
// (org.mpris.MediaPlayer2.zorvmusic at /org/mpris/MediaPlayer2) and turns the desktop's player commands
// into remote commands. Lives on the main thread; Qt D-Bus delivers calls there.
//
// Qt D-Bus does not announce property changes by itself: every published change emits
// org.freedesktop.DBus.Properties.PropertiesChanged here, or followers would never see it.
class MprisNowPlayingService final : public QObject, public NowPlayingCenter {
    Q_OBJECT

public:
    static constexpr auto serviceName = "org.mpris.MediaPlayer2.zorvmusic";
    static constexpr auto objectPath = "/org/mpris/MediaPlayer2";

    // Registers at once. When the name is taken (another instance plays), the instance form
    // "org.mpris.MediaPlayer2.zorvmusic.instance<pid>" is used, as MPRIS asks.
    explicit MprisNowPlayingService(QDBusConnection bus, QObject* parent = nullptr);
    ~MprisNowPlayingService() override;

    bool isRegistered() const { return m_registeredName.has_value(); }
    // The bus name taken, or why none could be.
    QString registeredName() const { return m_registeredName.value_or(QString()); }
    const QString& failure() const { return m_failure; }

    void publish(const std::optional<NowPlayingInfo>& info) override;
    void notifySeeked(double positionSeconds) override;

    // For the adaptors.
    QString playbackStatus() const;
    QVariantMap metadata() const;
    qlonglong positionMicroseconds() const;
    bool hasTrack() const { return m_info.has_value(); }
    void command(RemoteCommand command) { send(command); }
    void setPosition(const QDBusObjectPath& trackID, qlonglong positionMicroseconds);
    QDBusObjectPath currentTrackPath() const;

Q_SIGNALS:
    void seeked(qlonglong positionMicroseconds);

private:
    void announce(const QVariantMap& changedProperties);

    QDBusConnection m_bus;
    std::optional<QString> m_registeredName;
    QString m_failure;
    std::optional<NowPlayingInfo> m_info;
};
