#pragma once

#include "core/config/MusicAppConfig.h"
#include "core/library/LibraryThreeWayMerge.h"
#include "core/model/MusicLibrarySnapshot.h"
#include "kit/concurrency/ZorvSerialQueue.h"

#include <QString>

#include <atomic>
#include <functional>
#include <mutex>
#include <optional>

// Owns the two persistent files, "library.json" and "config.json", and the folder that holds them.
// Loads run on the calling thread; every write runs on one serial background queue, in the order the
// saves were made, and replaces its file atomically. Save failures are silent.
//
// Used from the main thread. The synchronous saves and flush() block until the queue has run them.
// Destroying the store drops the writes that have not started.
//
// A long-running writer (the studio) guards against other writers: before each library write it looks
// whether the file is still the one it last read or wrote, and when someone else replaced it, it merges
// that file with the snapshot being saved (LibraryThreeWayMerge) instead of writing over it, and hands
// the merged library back to its owner to adopt.
class MusicLibraryStore {
public:
    static constexpr auto previousLibrarySuffix = ".previous";

    enum class LibraryWrite {
        update,    // the library carried on
        replacing, // the library made anew: the file before it is kept as "library.json.previous"
    };

    // What a guarded write found and did when another writer had changed the file.
    struct OutsideChangeMerge {
        MusicLibrarySnapshot sent; // the snapshot the owner asked to save
        // What was written (`sent` with the other writer's work), and what that work was.
        LibraryThreeWayMerge::Result counts;
        int generation = 0; // for acknowledgeMerge

        const MusicLibrarySnapshot& merged() const { return counts.snapshot; }
    };
    // Called on the store's queue.
    using OutsideChangeHandler = std::function<void(const OutsideChangeMerge&)>;

    // With no folder given: the XDG data home's "Zorvantis/ZorvMusic". Nothing is created until a save.
    explicit MusicLibraryStore(std::optional<QString> baseDirectory = std::nullopt);
    ~MusicLibraryStore();

    static QString defaultBaseDirectory();

    const QString& baseDirectory() const { return m_baseDirectory; }
    QString configFilePath() const;
    QString libraryFilePath() const;
    // Demo tracks go here; created by whoever writes one.
    QString demoTracksDirectoryPath() const;

    // The stored configuration, or the defaults when the file is missing or unreadable.
    MusicAppConfig loadConfig() const;
    // The stored library, or an empty one when the file is missing or unreadable; `failure` receives the
    // reason when the file exists but cannot be read. An unreadable file is kept: the next library save
    // first copies it beside itself as "library.json.damaged-<UTC time>".
    MusicLibrarySnapshot loadLibrary(QString* failure = nullptr);

    void saveConfig(const MusicAppConfig& config);
    void saveConfigAsync(const MusicAppConfig& config);
    void saveLibrary(const MusicLibrarySnapshot& snapshot, LibraryWrite kind = LibraryWrite::update);
    void saveLibraryAsync(const MusicLibrarySnapshot& snapshot, LibraryWrite kind = LibraryWrite::update);
    QString previousLibraryFilePath() const;

    // Turns the guard described above on (before the first load), or off with an empty handler; once
    // this returns, the handler given before is not called any more.
    void guardAgainstOtherWriters(OutsideChangeHandler onMerged);
    // Writes `snapshot` only when another writer changed the file, merged as above; for a watcher.
    void mergeOutsideChangesAsync(const MusicLibrarySnapshot& snapshot);
    // The owner has adopted the merge of `generation`: later saves no longer need the other writer's
    // work put back into them. Queued behind the saves made before it.
    void acknowledgeMerge(int generation);
    // Returns once every write queued before the call has finished.
    void flush();

private:
    struct FileStamp {
        std::uint64_t device = 0, inode = 0;
        std::int64_t size = 0, modifiedNs = 0;
        bool operator==(const FileStamp&) const = default;
    };
    std::optional<FileStamp> libraryFileStamp() const;
    void rememberLibraryFile(const MusicLibrarySnapshot& snapshot, std::optional<FileStamp> stamp);

    // These run on m_ioQueue.
    void writeConfig(const MusicAppConfig& config);
    void writeLibrary(const MusicLibrarySnapshot& snapshot, LibraryWrite kind, bool onlyIfChangedOutside = false);
    // Unguarded: nothing. Guarded: `snapshot` with the other writer's work put in, merged anew when the
    // file is no longer the one last read or written (`mergedNow`).
    std::optional<MusicLibrarySnapshot> withOutsideChanges(const MusicLibrarySnapshot& snapshot, bool& mergedNow);
    bool isGuarded();
    bool keepDamagedLibraryFile();
    void keepPreviousLibraryFile();
    bool writeFileAtomically(const QString& path, const QByteArray& bytes);

    const QString m_baseDirectory;
    // Set by a load that found an unreadable library file; cleared once a copy of it is kept.
    std::atomic<bool> m_libraryFileIsDamaged = false;

    // The guard. m_guardMutex protects the members below it: loads run on the caller's thread, writes on
    // the queue, and the handler is set and cleared from the main thread.
    std::mutex m_guardMutex;
    OutsideChangeHandler m_onOutsideChangeMerged;
    MusicLibrarySnapshot m_lastKnownLibrary; // as last read or written
    std::optional<FileStamp> m_lastKnownStamp;
    // A merge the owner has not adopted yet: its work is put back into each later save.
    std::optional<OutsideChangeMerge> m_unadoptedMerge;
    int m_mergeGeneration = 0;
    ZorvSerialQueue m_ioQueue; // last member: its worker stops before the others go away
};
