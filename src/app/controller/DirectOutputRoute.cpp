/*
 * Taking a PCM reserves its card, then opens it on trial, and yields an output only if neither
 * step fails. The keeper made on the way stays as a member and receives the later start, pause and
 * stop calls. The PCM name is stored last, so a failed attempt leaves the route untaken.
 */
#include "app/controller/DirectOutputRoute.h"

#include "core/audio/output/AudioOutputError.h"
#include "core/audio/output/AudioOutputFactory.h"
#include "core/audio/output/alsa/AlsaPcm.h"
#include "core/devices/DeviceReservation.h"

#include <QDBusConnection>

namespace {

QString withoutFullStop(QString sentence)
{
    // Drops one stop at most: "Device busy." becomes "Device busy", and an empty text passes
    // unchanged.
    if (sentence.endsWith(u'.'))
        sentence.chop(1);
    return sentence;
}

} // namespace

DirectOutputRoute::DirectOutputRoute(QObject* parent) : QObject(parent) {}

DirectOutputRoute::~DirectOutputRoute() = default;

std::unique_ptr<AudioOutput> DirectOutputRoute::take(const QString& pcmName, QString* problem)
{
    leave();
    QString failure;
    const std::optional<int> card = DeviceReservation::cardOfPcm(pcmName);
    QDBusConnection bus = QDBusConnection::sessionBus();
    // Without a session bus there is no one to ask, and no sound server that would honour it.
    if (card && bus.isConnected()) {
        m_keeper = std::make_unique<DeviceReservationKeeper>(bus, DeviceReservation::deviceNameForCard(*card), pcmName);
        if (!m_keeper->playbackStarting(&failure))
            m_keeper.reset();
    }
    if (failure.isEmpty()) {
        try {
            // The result is discarded, since only the exception matters here: its description
            // becomes the reason.
            AlsaPcm::openForPlayback(pcmName, true);
        } catch (const AudioOutputError& error) {
            failure = error.description();
        }
    }
    if (!failure.isEmpty()) {
        // The reservation may have succeeded before the open failed, so the keeper must go here
        // too.
        m_keeper.reset();
        if (problem)
            *problem = withoutFullStop(failure);
        return nullptr;
    }
    m_pcmName = pcmName;
    if (m_keeper)
        m_keeper->playbackStopped(); // held until playback has stayed stopped for a while
    return createAudioOutput(QString::fromLatin1(alsaOutputPrefix) + pcmName);
}

void DirectOutputRoute::leave()
{
    m_keeper.reset();
    m_pcmName.clear();
}

bool DirectOutputRoute::playbackStarting(QString* problem)
{
    // With no reservation to renew, starting counts as success.
    if (!m_keeper)
        return true;
    QString failure;
    if (m_keeper->playbackStarting(&failure))
        return true;
    // The keeper stays after a refusal, so a later start asks again.
    if (problem)
        *problem = withoutFullStop(failure);
    return false;
}

void DirectOutputRoute::playbackPaused()
{
    if (m_keeper)
        m_keeper->playbackPaused(false);
}

void DirectOutputRoute::playbackStopped()
{
    if (m_keeper)
        m_keeper->playbackStopped();
}
