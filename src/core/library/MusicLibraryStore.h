#pragma once

#include "core/config/MusicAppConfig.h"
#include "core/model/MusicLibrarySnapshot.h"
#include "kit/concurrency/ZorvSerialQueue.h"

#include <QString>

#include <atomic>
#include <optional>

// Owns the two persistent files, "library.json" and "config.json", and the folder that holds them.
// Loads run on the calling thread; every write runs on one serial background queue, in the order the
// saves were made, and replaces its file atomically. Save failures are silent.
//
// Used from the main thread. The synchronous saves and flush() block until the queue has run them.
// Destroying the store drops the writes that have not started.
class MusicLibraryStore {
public:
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
    void saveLibrary(const MusicLibrarySnapshot& snapshot);
    void saveLibraryAsync(const MusicLibrarySnapshot& snapshot);
    // Returns once every write queued before the call has finished.
    void flush();

private:
    // These run on m_ioQueue.
    void writeConfig(const MusicAppConfig& config);
    void writeLibrary(const MusicLibrarySnapshot& snapshot);
    bool keepDamagedLibraryFile();
    void writeFileAtomically(const QString& path, const QByteArray& bytes);

    const QString m_baseDirectory;
    // Set by a load that found an unreadable library file; cleared once a copy of it is kept.
    std::atomic<bool> m_libraryFileIsDamaged = false;
    ZorvSerialQueue m_ioQueue; // last member: its worker stops before the others go away
};
