#pragma once

#include "app/controller/WorkerPool.h"
#include "app/models/DuplicateGroupListModel.h"
#include "core/model/AudioTrack.h"

#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QUuid>

#include <functional>
#include <memory>

struct DuplicateScanSummary;
struct DuplicateTrackGroup;
class StudioLanguage;
class StudioToasts;
class ZorvAppLogger;

// The duplicate finder: a scan of the library's tracks for copies of one recording, its groups and
// figures, and "Keep Best Quality", which moves a group's lesser copies to the Trash. The scan runs on a
// worker that yields the processor to the window's threads, the Trash moves on another.
//
// Main thread only; what it is given must outlive it.
class StudioDuplicates : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool isScanning READ isScanning NOTIFY isScanningChanged)
    Q_PROPERTY(bool hasSummary READ hasSummary NOTIFY summaryChanged)
    Q_PROPERTY(int exactGroupCount READ exactGroupCount NOTIFY summaryChanged)
    Q_PROPERTY(int fuzzyGroupCount READ fuzzyGroupCount NOTIFY summaryChanged)
    Q_PROPERTY(int redundantCount READ redundantCount NOTIFY summaryChanged)
    Q_PROPERTY(QString reclaimableText READ reclaimableText NOTIFY summaryChanged)
    Q_PROPERTY(DuplicateGroupListModel* groups READ groups CONSTANT)

public:
    // What the finder needs of the library: its tracks now, and taking out the copies moved to the
    // Trash (`kept` is the copy the group keeps).
    struct Library {
        std::function<QList<AudioTrack>()> tracks;
        std::function<void(const QSet<QUuid>& trashed, const QUuid& kept)> takeOutTrashed;
    };

    StudioDuplicates(Library library, StudioLanguage& language, StudioToasts& toasts, ZorvAppLogger& logger,
                     QObject* parent = nullptr);
    ~StudioDuplicates() override;

    bool isScanning() const { return m_isScanning; }
    // The last scan's result; none before the first.
    const std::shared_ptr<const DuplicateScanSummary>& summary() const { return m_summary; }
    bool hasSummary() const { return m_summary != nullptr; }
    int exactGroupCount() const;
    int fuzzyGroupCount() const;
    int redundantCount() const;
    QString reclaimableText() const;
    DuplicateGroupListModel* groups() { return &m_groups; }

    // Nothing while a scan runs.
    Q_INVOKABLE void scan();
    // Moves the group's copies other than the one it recommends keeping to the Trash, takes them out of
    // the library and scans again.
    void trashRedundant(const DuplicateTrackGroup& group);
    // "Keep Best Quality" on the group in that row of `groups`; nothing for no such row.
    Q_INVOKABLE void trashGroup(int row);

Q_SIGNALS:
    void isScanningChanged();
    void summaryChanged();

private:
    void setScanning(bool scanning);

    Library m_library;
    StudioLanguage& m_language;
    StudioToasts& m_toasts;
    ZorvAppLogger& m_logger;
    bool m_isScanning = false;
    std::shared_ptr<const DuplicateScanSummary> m_summary;
    DuplicateGroupListModel m_groups;
    // Last: destroyed first, so no worker outlives the state above.
    WorkerPool m_workers;
    WorkerPool m_lowPriorityWorkers; // each job lowers its thread's priority first
};
