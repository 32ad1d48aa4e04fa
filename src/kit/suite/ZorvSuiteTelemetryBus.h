#pragma once

#include "kit/suite/ZorvLiveActivityTile.h"
#include "kit/suite/ZorvMusicLiveStatus.h"
#include "kit/suite/ZorvSuiteNotificationCenter.h"

#include <QDateTime>
#include <QString>

#include <optional>
#include <vector>

// The suite's live telemetry: each application's live activity tile in "<base>/LiveTiles/<app lower-cased>.json"
// and the music player's status in "<base>/zorvmusic-live.json", written atomically, announced with the
// notification "com.zorvantis.suite.telemetryUpdated". Readers treat every broken, stale or orphaned
// file as absent.
//
// Threads: synchronous file operations without locking; call the writing operations from one serial
// queue so that writes keep their order (atomic replacement keeps readers in other processes safe).
// Reading may happen on any thread.
class ZorvSuiteTelemetryBus {
public:
    static constexpr auto telemetryUpdatedNotification = "com.zorvantis.suite.telemetryUpdated";

    ZorvSuiteTelemetryBus(QString baseDirectory, ZorvSuiteNotificationCenter notifications);
    // The process-wide bus on the default folder and the session bus, created on first use.
    static ZorvSuiteTelemetryBus& shared();

    const QString& baseDirectory() const { return m_baseDirectory; }
    // The status file of `app`, for the applications that have one.
    std::optional<QString> statusPath(ZorvSuiteApp app) const;
    QString liveTilePath(ZorvSuiteApp app) const;

    // Write errors are swallowed: publishing never fails for the caller. With `notifyPeers`, the
    // notification goes out even when writing failed.
    void publishMusicStatus(const ZorvMusicLiveStatus& status, bool notifyPeers) const;
    void publishLiveTile(const ZorvLiveActivityTile& tile, bool notifyPeers) const;
    // Delete the file, ignoring a missing one; neither notifies.
    void clearStatus(ZorvSuiteApp app) const;
    void clearLiveTile(ZorvSuiteApp app) const;

    // The music status when its file exists, decodes and is fresh.
    std::optional<ZorvMusicLiveStatus> readMusicStatus(const QDateTime& now, double maxAgeSeconds) const;
    // Every fresh tile, higher priority first, newer first among equal priorities.
    std::vector<ZorvLiveActivityTile> readLiveTiles(const QDateTime& now, double maxAgeSeconds) const;

private:
    QString liveTilesDirectory() const;
    void notifyPeers() const;

    QString m_baseDirectory;
    ZorvSuiteNotificationCenter m_notifications;
};
