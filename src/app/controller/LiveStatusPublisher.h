#pragma once

#include "app/controller/TaskClock.h"
#include "core/model/AudioTrack.h"
#include "kit/concurrency/ZorvSerialQueue.h"
#include "kit/suite/ZorvLiveActivityTile.h"
#include "kit/suite/ZorvMusicLiveStatus.h"

#include <QDateTime>

#include <optional>

class ZorvSuiteTelemetryBus;

// Tells the suite's other applications what plays: the live tile, and the music status while a track
// is loaded. Progress refreshes go out at most every 2 s and silently; forced publications (a new
// track, a state change, the volume, the language) always go out, announce themselves, and restart the
// 2 s window. The files are written on a serial queue of their own, so the interface never waits on
// the disk and publications keep their order.
//
// Main thread only; the bus and clock must outlive it.
class LiveStatusPublisher {
public:
    static constexpr double progressIntervalSeconds = 2.0;

    // What the controller shows right now.
    struct Playback {
        std::optional<AudioTrack> track;
        double currentTime = 0;
        double duration = 0;
        bool isPlaying = false;
        double volume = 0;
        qsizetype libraryTrackCount = 0;
        std::optional<QString> outputName;
    };

    LiveStatusPublisher(ZorvSuiteTelemetryBus& bus, const TaskClock& clock);

    // Returns whether it published (false when throttled).
    bool publish(const Playback& playback, bool force);
    // Removes this application's tile and status, after every queued publication; returns once done.
    void clear();
    // Returns once every queued publication is written.
    void flush() { m_queue.flush(); }

    static ZorvLiveActivityTile tileFor(const Playback& playback, const QDateTime& now, qint32 pid);
    // None without a track: the status is then cleared.
    static std::optional<ZorvMusicLiveStatus> statusFor(const Playback& playback, const QDateTime& now, qint32 pid);

private:
    ZorvSuiteTelemetryBus& m_bus;
    const TaskClock& m_clock;
    std::optional<double> m_lastPublishTime;
    ZorvSerialQueue m_queue; // last member: its worker stops before the others go away
};
