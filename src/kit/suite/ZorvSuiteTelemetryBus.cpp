/*
 * Publishes the music status and the live tiles as JSON files under one base folder, and reads
 * them back for other applications. A publisher creates the folder, replaces the file and only
 * then notifies, so a peer that wakes up finds the new content. Readers drop whatever is missing,
 * malformed or stale, so none or an empty list is an ordinary result. The object keeps only the
 * folder and the notification center, and no copy of what was published.
 */
#include "kit/suite/ZorvSuiteTelemetryBus.h"

#include "kit/suite/ZorvSuiteFiles.h"

#include <QDir>
#include <QFile>

#include <algorithm>

namespace {

// A file that can't be opened gives none, while an empty one gives an empty array, which is left
// to the JSON parser to refuse.
std::optional<QByteArray> readFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return file.readAll();
}

} // namespace

ZorvSuiteTelemetryBus::ZorvSuiteTelemetryBus(QString baseDirectory, ZorvSuiteNotificationCenter notifications)
    : m_baseDirectory(std::move(baseDirectory))
    , m_notifications(std::move(notifications))
{
}

ZorvSuiteTelemetryBus& ZorvSuiteTelemetryBus::shared()
{
    // Built on the first call; C++ makes that initialization happen once even when several threads
    // arrive together.
    static ZorvSuiteTelemetryBus bus(ZorvSuiteFiles::defaultBaseDirectory(), ZorvSuiteNotificationCenter());
    return bus;
}

std::optional<QString> ZorvSuiteTelemetryBus::statusPath(ZorvSuiteApp app) const
{
    switch (app) {
    case ZorvSuiteApp::zorvMusic: return QDir(m_baseDirectory).filePath(QStringLiteral("zorvmusic-live.json"));
    }
    // An application without a case above has no status file. The music functions dereference the
    // result unchecked, so the zorvMusic case must stay.
    return std::nullopt;
}

QString ZorvSuiteTelemetryBus::liveTilesDirectory() const
{
    return QDir(m_baseDirectory).filePath(QStringLiteral("LiveTiles"));
}

QString ZorvSuiteTelemetryBus::liveTilePath(ZorvSuiteApp app) const
{
    // The name depends on the application alone, so each has one tile file and a new tile replaces
    // its previous one.
    return QDir(liveTilesDirectory()).filePath(app.lowercasedName() + QStringLiteral(".json"));
}

void ZorvSuiteTelemetryBus::notifyPeers() const
{
    m_notifications.post(QString::fromLatin1(telemetryUpdatedNotification));
}

void ZorvSuiteTelemetryBus::publishMusicStatus(const ZorvMusicLiveStatus& status, bool notify) const
{
    QDir().mkpath(m_baseDirectory);
    ZorvSuiteFiles::writeAtomically(*statusPath(ZorvSuiteApp::zorvMusic), status.toJson());
    if (notify)
        notifyPeers();
}

void ZorvSuiteTelemetryBus::publishLiveTile(const ZorvLiveActivityTile& tile, bool notify) const
{
    QDir().mkpath(liveTilesDirectory());
    // The tile names its own application, which picks the file.
    ZorvSuiteFiles::writeAtomically(liveTilePath(tile.app()), tile.toJson());
    if (notify)
        notifyPeers();
}

void ZorvSuiteTelemetryBus::clearStatus(ZorvSuiteApp app) const
{
    // Does nothing for an application without a status file. Peers get no notification of the
    // removal.
    if (const std::optional<QString> path = statusPath(app))
        ZorvSuiteFiles::remove(*path);
}

void ZorvSuiteTelemetryBus::clearLiveTile(ZorvSuiteApp app) const
{
    ZorvSuiteFiles::remove(liveTilePath(app));
}

std::optional<ZorvMusicLiveStatus> ZorvSuiteTelemetryBus::readMusicStatus(const QDateTime& now, double maxAgeSeconds) const
{
    const std::optional<QByteArray> bytes = readFile(*statusPath(ZorvSuiteApp::zorvMusic));
    std::optional<ZorvMusicLiveStatus> status = bytes ? ZorvMusicLiveStatus::fromJson(*bytes) : std::nullopt;
    // A stale status gives the same none as a missing or malformed one, so callers can't tell
    // these apart.
    if (!status || !status->isFresh(now, maxAgeSeconds))
        return std::nullopt;
    return status;
}

std::vector<ZorvLiveActivityTile> ZorvSuiteTelemetryBus::readLiveTiles(const QDateTime& now, double maxAgeSeconds) const
{
    std::vector<ZorvLiveActivityTile> tiles;
    // Hidden entries are left out: QDir lists none without QDir::Hidden.
    const QDir folder(liveTilesDirectory());
    // A missing folder yields an empty list. The order by name matters later, as the stable sort
    // keeps it for tiles that tie.
    for (const QFileInfo& entry : folder.entryInfoList(QDir::Files, QDir::Name)) {
        if (entry.suffix().toLower() != u"json")
            continue;
        const std::optional<QByteArray> bytes = readFile(entry.filePath());
        std::optional<ZorvLiveActivityTile> tile = bytes ? ZorvLiveActivityTile::fromJson(*bytes) : std::nullopt;
        // A file that is unreadable, malformed or stale is skipped on its own and does not hide
        // the remaining tiles.
        if (tile && tile->isFresh(now, maxAgeSeconds))
            tiles.push_back(std::move(*tile));
    }
    // Higher priority comes first, then the newer timestamp. Priorities 5 at 10:00, 5 at 10:02 and
    // 9 at 09:58 come out as 9, then 5 at 10:02, then 5 at 10:00.
    std::stable_sort(tiles.begin(), tiles.end(), [](const ZorvLiveActivityTile& a, const ZorvLiveActivityTile& b) {
        if (a.priority() != b.priority())
            return a.priority() > b.priority();
        return a.timestamp() > b.timestamp();
    });
    return tiles;
}
