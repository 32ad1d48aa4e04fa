/*
 * Shows the current track and playback state to the desktop through MPRIS on D-Bus and passes
 * position requests on as remote commands. The constructor exports the object and takes a bus
 * name, ending with either m_registeredName or m_failure set. publish() replaces m_info, from
 * which the property getters read, and announces just the properties whose values changed.
 */
#include "core/nowplaying/MprisNowPlayingService.h"

#include "core/nowplaying/MprisPlayerAdaptor.h"
#include "core/nowplaying/MprisRootAdaptor.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QUrl>

#include <unistd.h>

namespace {

constexpr double microsecondsPerSecond = 1'000'000;
const QString playerInterface = QStringLiteral("org.mpris.MediaPlayer2.Player");

// MPRIS counts time in microseconds: 2.5 s becomes 2500000, and negative seconds become 0.
qlonglong microseconds(double seconds)
{
    return static_cast<qlonglong>(std::max(seconds, 0.0) * microsecondsPerSecond);
}

} // namespace

MprisNowPlayingService::MprisNowPlayingService(QDBusConnection bus, QObject* parent)
    : QObject(parent)
    , m_bus(std::move(bus))
{
    // Qt adaptors belong to the object they are attached to and are deleted with it, so no pointer
    // is kept.
    new MprisRootAdaptor(this);
    new MprisPlayerAdaptor(this);
    if (!m_bus.isConnected()) {
        m_failure = QStringLiteral("No session bus is available: %1").arg(m_bus.lastError().message());
        return;
    }
    // Exported before the name is taken, so that a client that sees the name appear finds the
    // object already there.
    if (!m_bus.registerObject(QString::fromLatin1(objectPath), this, QDBusConnection::ExportAdaptors)) {
        m_failure = QStringLiteral("The player object could not be exported: %1").arg(m_bus.lastError().message());
        return;
    }
    const QString name = QString::fromLatin1(serviceName);
    // The plain name goes to the first instance; a further one falls back to a name ending in its
    // process id, such as ".instance1234".
    for (const QString& candidate : {name, name + QStringLiteral(".instance") + QString::number(getpid())}) {
        if (m_bus.registerService(candidate)) {
            m_registeredName = candidate;
            return;
        }
    }
    m_failure = QStringLiteral("The bus name %1 could not be taken: %2").arg(name, m_bus.lastError().message());
    // The destructor does nothing without a registered name, so the export has to be withdrawn
    // here.
    m_bus.unregisterObject(QString::fromLatin1(objectPath));
}

MprisNowPlayingService::~MprisNowPlayingService()
{
    if (!m_registeredName)
        return;
    m_bus.unregisterService(*m_registeredName);
    m_bus.unregisterObject(QString::fromLatin1(objectPath));
}

QString MprisNowPlayingService::playbackStatus() const
{
    switch (m_info ? m_info->state : PlaybackState::stopped) {
    case PlaybackState::playing: return QStringLiteral("Playing");
    case PlaybackState::paused: return QStringLiteral("Paused");
    case PlaybackState::stopped: return QStringLiteral("Stopped");
    }
    return QStringLiteral("Stopped");
}

QDBusObjectPath MprisNowPlayingService::currentTrackPath() const
{
    if (!m_info)
        return QDBusObjectPath(QStringLiteral("/org/mpris/MediaPlayer2/TrackList/NoTrack"));
    // Id128 writes the id as 32 hex digits; the braces and dashes of the usual form are not
    // allowed in an object path.
    return QDBusObjectPath(QStringLiteral("/com/zorvantis/zorvmusic/track/") + m_info->trackID.toString(QUuid::Id128));
}

QVariantMap MprisNowPlayingService::metadata() const
{
    QVariantMap map;
    if (!m_info)
        return map;
    map.insert(QStringLiteral("mpris:trackid"), QVariant::fromValue(currentTrackPath()));
    map.insert(QStringLiteral("mpris:length"), microseconds(m_info->duration));
    map.insert(QStringLiteral("xesam:title"), m_info->title);
    // MPRIS defines the artist as a list of strings, even for a single name.
    map.insert(QStringLiteral("xesam:artist"), QStringList {m_info->artist});
    map.insert(QStringLiteral("xesam:album"), m_info->album);
    // Fully encoded: a file name that is not valid UTF-8 keeps its bytes as %XX.
    if (m_info->url.isValid())
        map.insert(QStringLiteral("xesam:url"), QString::fromLatin1(m_info->url.toEncoded()));
    if (m_info->artworkFilePath)
        map.insert(QStringLiteral("mpris:artUrl"), QUrl::fromLocalFile(*m_info->artworkFilePath).toString());
    return map;
}

qlonglong MprisNowPlayingService::positionMicroseconds() const
{
    if (!m_info)
        return 0;
    // A live position is preferred; the elapsed time from the last publish is the fallback.
    return microseconds(livePosition().value_or(m_info->elapsedTime));
}

void MprisNowPlayingService::publish(const std::optional<NowPlayingInfo>& info)
{
    if (info == m_info)
        return;
    // Both must be computed before m_info is replaced, because the getters read it. If only the
    // elapsed time differs, m_info is updated but nothing is announced.
    const QString oldStatus = playbackStatus();
    const QVariantMap oldMetadata = metadata();
    m_info = info;
    QVariantMap changed;
    if (playbackStatus() != oldStatus)
        changed.insert(QStringLiteral("PlaybackStatus"), playbackStatus());
    if (metadata() != oldMetadata)
        changed.insert(QStringLiteral("Metadata"), metadata());
    if (!changed.isEmpty())
        announce(changed);
}

void MprisNowPlayingService::notifySeeked(double positionSeconds)
{
    // MPRIS clients advance the position by themselves and do not get it through
    // PropertiesChanged, so a jump needs this signal.
    Q_EMIT seeked(microseconds(positionSeconds));
}

void MprisNowPlayingService::setPosition(const QDBusObjectPath& trackID, qlonglong positionMicroseconds)
{
    // MPRIS: a position for another track than the current one, or outside it, is ignored.
    if (!m_info || trackID != currentTrackPath() || positionMicroseconds < 0
        || positionMicroseconds > microseconds(m_info->duration))
        return;
    // The constant is a double, so fractions survive: 1500000 becomes 1.5 s. m_info stays as it is
    // here.
    send(RemoteCommand::changePlaybackPosition, positionMicroseconds / microsecondsPerSecond);
}

void MprisNowPlayingService::announce(const QVariantMap& changedProperties)
{
    if (!m_registeredName)
        return;
    QDBusMessage signal = QDBusMessage::createSignal(QString::fromLatin1(objectPath),
        QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("PropertiesChanged"));
    // The arguments are the interface, the changed values and the names of invalidated properties;
    // the last list is empty because the new values are sent along.
    signal << playerInterface << changedProperties << QStringList();
    m_bus.send(signal);
}
