#pragma once

#include "app/controller/DeferredTask.h"
#include "core/library/MusicLibraryStore.h"

#include <QFileSystemWatcher>
#include <QObject>

#include <functional>

// Keeps the studio's library and its file in step when another program writes the file while the
// studio runs (an older version of the command line, a sync tool): the store merges such a file into
// each save instead of writing over it (see MusicLibraryStore), a watcher on the library's folder makes
// that happen soon after the change even when the studio has nothing to save, and the merged library
// comes back here to be adopted, with what changed in the studio since it was sent kept.
//
// Main thread only. Turns the store's guard on for its lifetime.
class LibraryFileSync : public QObject {
    Q_OBJECT

public:
    static constexpr double settleSeconds = 0.5; // a writer's temporary file and rename, seen as one change

    struct Owner {
        std::function<MusicLibrarySnapshot()> snapshot; // the library now
        // The library to show from now on, and what the other writer brought into it.
        std::function<void(MusicLibrarySnapshot, const LibraryThreeWayMerge::Result&)> adopt;
    };

    LibraryFileSync(MusicLibraryStore& store, TaskClock& clock, Owner owner);
    ~LibraryFileSync() override;

private:
    void watchFolder();
    void adopt(const MusicLibraryStore::OutsideChangeMerge& merge);

    MusicLibraryStore& m_store;
    Owner m_owner;
    QFileSystemWatcher m_watcher;
    DeferredTask m_settle;
};
