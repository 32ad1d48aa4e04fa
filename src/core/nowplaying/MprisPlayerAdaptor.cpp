/*
 * Forwards the calls and property reads of a D-Bus player interface to the MprisNowPlayingService
 * that owns the adaptor, and keeps no playback state of its own. Commands go in through command()
 * and setPosition(); the service's seeked signal comes back out as Seeked.
 */
#include "core/nowplaying/MprisPlayerAdaptor.h"

#include "core/nowplaying/MprisNowPlayingService.h"

MprisPlayerAdaptor::MprisPlayerAdaptor(MprisNowPlayingService* service)
    : QDBusAbstractAdaptor(service)
    , m_service(service)
{
    // Signal joined to signal: the microsecond value reaches the bus unchanged, with no slot
    // between.
    connect(service, &MprisNowPlayingService::seeked, this, &MprisPlayerAdaptor::Seeked);
}

QString MprisPlayerAdaptor::playbackStatus() const { return m_service->playbackStatus(); }
QVariantMap MprisPlayerAdaptor::metadata() const { return m_service->metadata(); }
qlonglong MprisPlayerAdaptor::position() const { return m_service->positionMicroseconds(); }

void MprisPlayerAdaptor::Play() { m_service->command(RemoteCommand::play); }
void MprisPlayerAdaptor::Pause() { m_service->command(RemoteCommand::pause); }
void MprisPlayerAdaptor::PlayPause() { m_service->command(RemoteCommand::togglePlayPause); }
void MprisPlayerAdaptor::Next() { m_service->command(RemoteCommand::nextTrack); }
void MprisPlayerAdaptor::Previous() { m_service->command(RemoteCommand::previousTrack); }

void MprisPlayerAdaptor::SetPosition(const QDBusObjectPath& trackID, qlonglong position)
{
    m_service->setPosition(trackID, position);
}
