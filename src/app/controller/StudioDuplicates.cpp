/*
 * Runs a two-stage cycle over the library: scan() hands a copy of the track list to a worker, and
 * the result replaces both the summary behind the count getters and the rows of the list model.
 * trashRedundant() then moves a group's redundant files to the Trash on another pool, and its
 * completion takes the moved tracks out of the library and calls scan() again. Workers touch only
 * what their lambdas capture; members change in the completion callbacks. Before the first scan
 * the counts read 0.
 */
#include "app/controller/StudioDuplicates.h"

#include "app/controller/BackgroundThreadPriority.h"
#include "app/controller/StudioLanguage.h"
#include "app/controller/StudioToasts.h"
#include "core/duplicates/DuplicateTrackGroup.h"
#include "core/duplicates/MusicDuplicateFinder.h"
#include "kit/files/ZorvTrash.h"
#include "kit/format/ZorvByteFormatter.h"
#include "kit/log/ZorvAppLogger.h"

StudioDuplicates::StudioDuplicates(Library library, StudioLanguage& language, StudioToasts& toasts, ZorvAppLogger& logger,
                                   QObject* parent)
    : QObject(parent)
    , m_library(std::move(library))
    , m_language(language)
    , m_toasts(toasts)
    , m_logger(logger)
    , m_workers(QStringLiteral("com.zorvantis.zorvmusic.studio.duplicateWorkers"))
    , m_lowPriorityWorkers(QStringLiteral("com.zorvantis.zorvmusic.studio.duplicateScanWorkers"))
{
}

StudioDuplicates::~StudioDuplicates() = default;

int StudioDuplicates::exactGroupCount() const
{
    return m_summary ? static_cast<int>(m_summary->exactGroupCount()) : 0;
}

int StudioDuplicates::fuzzyGroupCount() const
{
    return m_summary ? static_cast<int>(m_summary->fuzzyGroupCount()) : 0;
}

int StudioDuplicates::redundantCount() const
{
    return m_summary ? static_cast<int>(m_summary->totalRedundantTrackCount()) : 0;
}

QString StudioDuplicates::reclaimableText() const
{
    return ZorvByteFormatter::format(m_summary ? m_summary->totalReclaimableBytes() : 0);
}

void StudioDuplicates::scan()
{
    if (m_isScanning)
        return;
    // Set before the job is queued, so a second call made while the worker runs returns at the
    // check above.
    setScanning(true);
    m_lowPriorityWorkers.run<QList<DuplicateTrackGroup>>(
        this,
        [tracks = m_library.tracks()] {
            // Runs for seconds on a large library: the window's threads get the processor first.
            lowerCurrentThreadPriority();
            return MusicDuplicateFinder::scan(tracks, 3, true);
        },
        [this](QList<DuplicateTrackGroup> groups) {
            auto summary = std::make_shared<DuplicateScanSummary>();
            summary->groups = std::move(groups);
            m_summary = summary;
            // The model and the summary are both replaced before summaryChanged, so a binding that
            // reads either on that signal gets figures and rows of the same scan.
            m_groups.setGroups(summary->groups);
            Q_EMIT summaryChanged();
            setScanning(false);
            const auto count = summary->groups.size();
            const QString size = ZorvByteFormatter::format(summary->totalReclaimableBytes());
            m_toasts.show(m_language.t(QStringLiteral("Found %1 duplicate group(s) (%2 reclaimable)."),
                                       QStringLiteral("%1 kopya grubu bulundu (%2 kazanılabilir)."))
                              .arg(QString::number(count), size));
        });
}

void StudioDuplicates::trashRedundant(const DuplicateTrackGroup& group)
{
    // Taken by value, since the worker may run after the caller's `group` is gone.
    const QList<AudioTrack> redundant = group.redundantTracks();
    if (redundant.isEmpty())
        return;
    ZorvAppLogger* logger = &m_logger;
    m_workers.run<QSet<QUuid>>(
        this,
        [redundant, logger] {
            QSet<QUuid> moved;
            for (const AudioTrack& track : redundant) {
                const ZorvTrash::Outcome outcome = ZorvTrash::moveToTrash(ZorvFilePath::fromUrl(track.url));
                // A file that can't be moved is logged and the loop goes on. Only the moved ids
                // are returned, so a track whose file stayed on disk stays in the library too.
                if (outcome.trashedAs)
                    moved.insert(track.id);
                else
                    logger->warn(outcome.failure, QStringLiteral("duplicates"));
            }
            return moved;
        },
        [this, keptID = group.recommendedKeepTrackID](QSet<QUuid> moved) {
            if (!moved.isEmpty()) {
                m_library.takeOutTrashed(moved, keptID);
                // Must follow takeOutTrashed(), because scan() asks the library for its tracks at
                // once and would otherwise group the trashed copies again. When nothing moved, the
                // last groups still hold and no scan is needed.
                scan();
            }
            const auto count = moved.size();
            m_toasts.show(m_language.t(QStringLiteral("Moved %1 lower-quality duplicate(s) to Trash, keeping Best Quality copy."),
                                       QStringLiteral("%1 düşük kaliteli kopya Çöp Sepetine taşındı, en yüksek kaliteli kopya korundu."))
                              .arg(count));
        });
}

void StudioDuplicates::trashGroup(int row)
{
    if (const std::optional<DuplicateTrackGroup> group = m_groups.group(row))
        trashRedundant(*group);
}

void StudioDuplicates::setScanning(bool scanning)
{
    if (scanning == m_isScanning)
        return;
    m_isScanning = scanning;
    Q_EMIT isScanningChanged();
}
