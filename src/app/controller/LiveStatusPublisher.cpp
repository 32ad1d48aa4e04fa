/*
 * Turns a snapshot of the player into a live tile and, when a track is loaded, a music status, and
 * hands both to the telemetry bus. Publishing first applies the time limit, then builds both
 * values on the calling thread, and only the bus calls run on the serial queue. Clearing goes
 * through the same queue, so it cannot overtake a publication queued before it. The two builders
 * are static and depend only on their arguments.
 */
#include "app/controller/LiveStatusPublisher.h"

#include "kit/format/ZorvByteFormatter.h"
#include "kit/suite/ZorvSuiteTelemetryBus.h"

#include <QCoreApplication>

#include <algorithm>

LiveStatusPublisher::LiveStatusPublisher(ZorvSuiteTelemetryBus& bus, const TaskClock& clock)
    : m_bus(bus)
    , m_clock(clock)
    , m_queue(QStringLiteral("com.zorvantis.zorvmusic.telemetry.io"))
{
}

bool LiveStatusPublisher::publish(const Playback& playback, bool force)
{
    const double now = m_clock.now();
    // The first call passes because no time is stored yet. After a publication at 10.0 s, an
    // unforced call at 11.5 s is refused and one at 12.0 s goes out.
    if (!force && m_lastPublishTime && now - *m_lastPublishTime < progressIntervalSeconds)
        return false;
    m_lastPublishTime = now;

    // One time and one process id serve both values, so the tile and the status of a publication
    // carry the same stamp.
    const QDateTime timestamp = QDateTime::currentDateTimeUtc();
    const auto pid = static_cast<qint32>(QCoreApplication::applicationPid());
    ZorvLiveActivityTile tile = tileFor(playback, timestamp, pid);
    std::optional<ZorvMusicLiveStatus> status = statusFor(playback, timestamp, pid);
    // The job owns its tile and status, so later changes in the player cannot reach it. The bus is
    // held by pointer and must still exist when the job runs. The force flag reaches the tile
    // only; the status is sent with false.
    m_queue.async([bus = &m_bus, tile = std::move(tile), status = std::move(status), force] {
        bus->publishLiveTile(tile, force);
        if (status)
            bus->publishMusicStatus(*status, false);
        else
            bus->clearStatus(ZorvSuiteApp::zorvMusic);
    });
    return true;
}

void LiveStatusPublisher::clear()
{
    // The stored publication time stays as it is, so an unforced publication soon after clearing
    // can still be refused.
    m_queue.sync([bus = &m_bus] {
        bus->clearLiveTile(ZorvSuiteApp::zorvMusic);
        bus->clearStatus(ZorvSuiteApp::zorvMusic);
    });
}

ZorvLiveActivityTile LiveStatusPublisher::tileFor(const Playback& playback, const QDateTime& now, qint32 pid)
{
    // Without a track the tile shows the library's size and the output's name, at priority 30,
    // below the 40 of a paused track and the 85 of a playing one.
    if (!playback.track) {
        return ZorvLiveActivityTile({
            .app = ZorvSuiteApp::zorvMusic,
            .timestamp = now,
            .senderPID = pid,
            .titleEN = QStringLiteral("ZorvMusic Ready"),
            .titleTR = QStringLiteral("ZorvMusic Hazır"),
            .primaryMetric = QStringLiteral("%1 tracks").arg(playback.libraryTrackCount),
            .secondaryMetric = playback.outputName,
            .progress = std::nullopt,
            .symbolName = QStringLiteral("music.note.list"),
            .tone = ZorvLiveActivityTone::neutral,
            .priority = 30,
        });
    }
    const AudioTrack& track = *playback.track;
    const double time = playback.currentTime;
    const double duration = playback.duration;
    // Progress is a fraction: 90 s of 240 s gives 0.375. A duration of zero gives 0 instead of a
    // division by zero, and a position past the end is held at 1.
    return ZorvLiveActivityTile({
        .app = ZorvSuiteApp::zorvMusic,
        .timestamp = now,
        .senderPID = pid,
        .titleEN = track.title,
        .titleTR = track.title,
        .primaryMetric = track.displayArtist(),
        .secondaryMetric = track.shortQualityPill() + QStringLiteral(" · ") + ZorvByteFormatter::formatDuration(time)
            + u'/' + ZorvByteFormatter::formatDuration(duration),
        .progress = duration > 0 ? std::clamp(time / duration, 0.0, 1.0) : 0.0,
        .symbolName = playback.isPlaying ? QStringLiteral("waveform") : QStringLiteral("pause.circle.fill"),
        .tone = playback.isPlaying ? ZorvLiveActivityTone::active : ZorvLiveActivityTone::neutral,
        .priority = playback.isPlaying ? 85 : 40,
    });
}

std::optional<ZorvMusicLiveStatus> LiveStatusPublisher::statusFor(const Playback& playback, const QDateTime& now,
                                                                  qint32 pid)
{
    if (!playback.track)
        return std::nullopt;
    const AudioTrack& track = *playback.track;
    // Negative times become 0 and the volume is held between 0 and 1, whatever the snapshot
    // contains.
    return ZorvMusicLiveStatus({
        .timestamp = now,
        .senderPID = pid,
        .title = track.title,
        .artist = track.displayArtist(),
        .album = track.displayAlbum(),
        .qualityBadge = track.shortQualityPill(),
        .isPlaying = playback.isPlaying,
        .elapsedSeconds = std::max(playback.currentTime, 0.0),
        .durationSeconds = std::max(playback.duration, 0.0),
        .volume = std::clamp(playback.volume, 0.0, 1.0),
    });
}
