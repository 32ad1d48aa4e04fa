#include "app/controller/LibraryFileSync.h"

#include <QDir>
#include <QFileInfo>

LibraryFileSync::LibraryFileSync(MusicLibraryStore& store, TaskClock& clock, Owner owner)
    : m_store(store)
    , m_owner(std::move(owner))
    , m_settle(clock)
{
    m_store.guardAgainstOtherWriters([this](const MusicLibraryStore::OutsideChangeMerge& merge) {
        // On the store's queue: only a hand-over to this thread.
        QMetaObject::invokeMethod(this, [this, merge] { adopt(merge); }, Qt::QueuedConnection);
    });
    connect(&m_watcher, &QFileSystemWatcher::directoryChanged, this, [this] {
        watchFolder(); // a folder made after the start, or made anew
        m_settle.schedule(settleSeconds, [this] { m_store.mergeOutsideChangesAsync(m_owner.snapshot()); });
    });
    watchFolder();
}

LibraryFileSync::~LibraryFileSync()
{
    m_store.guardAgainstOtherWriters({});
}

void LibraryFileSync::watchFolder()
{
    const QString folder = m_store.baseDirectory();
    if (QFileInfo(folder).isDir() && !m_watcher.directories().contains(folder))
        m_watcher.addPath(folder);
}

void LibraryFileSync::adopt(const MusicLibraryStore::OutsideChangeMerge& merge)
{
    // The merge was made from what was sent; what changed here since then stands beside it.
    LibraryThreeWayMerge::Result now = LibraryThreeWayMerge::merge(merge.sent, merge.merged(), m_owner.snapshot());
    m_store.acknowledgeMerge(merge.generation);
    m_owner.adopt(std::move(now.snapshot), merge.counts);
}
