#pragma once

#include "core/cue/CueSheetImages.h"
#include "core/library/FileAttributeReader.h"
#include "core/model/AudioTrack.h"

#include <QHash>
#include <QList>
#include <QStringList>

#include <functional>
#include <optional>

class ArtworkDiskCache;

// Turns watched folders and single files into tracks: technical properties from the file, tags through
// the tag engine, pictures into the artwork cache, the lyrics sidecar. Files that did not change since
// the last scan (same size, modified within a second) keep their records untouched and cost one
// attribute read. Synchronous: callers run it on a worker thread; a scan of many files reads their
// attributes on one short-lived helper thread as well, which touches nothing but the files' attributes
// and `existingByPath` (read only). Holds no state of its own; the artwork cache is thread-safe.
class MusicLibraryScanner {
public:
    struct ScanResult {
        QList<AudioTrack> tracks; // sorted by artist, album, track number and title
        // Watched folders that do not exist or cannot be listed (an unmounted drive, say). Their known
        // tracks are kept in `tracks` as they were instead of being dropped from the library.
        QStringList unavailableFolders;
        // What the scan had to say about CUE sheets: ones it could not use, legacy encodings it read them
        // in. Also written to the log.
        QStringList sheetNotes;
    };
    // Called with the number of files done and the name of the last one, at most about eight times a
    // second, on the scanning thread.
    using Progress = std::function<void(int filesDone, const QString& fileName)>;

    static constexpr double progressIntervalSeconds = 0.12;
    // Where tracks without a number sort among numbered ones.
    static constexpr int missingTrackNumber = 999;

    explicit MusicLibraryScanner(ArtworkDiskCache& artworkCache);

    // `path` with a leading "~" standing for the home folder written out.
    static QString expandHome(const QString& path);

    // The library's records keyed by their file paths as ZorvFilePath::toStoredText() gives them (a valid
    // UTF-8 path as it is), as scan() takes them.
    static QHash<QString, AudioTrack> recordsByPath(const QList<AudioTrack>& tracks);

    // `folders` may start with "~" or be file URLs (for folders whose paths are not valid UTF-8); `existingByPath` maps file paths to the library's current records
    // and must not change while the scan runs.
    ScanResult scan(const QStringList& folders, const QHash<QString, AudioTrack>& existingByPath,
                    const Progress& onProgress = {}) const;
    // The tracks a file stands for, as a scan of its folder would list them: for a .cue file the tracks
    // of the images it names; for an audio file those of the sheet beside it or inside it, else the file
    // as one track. Empty when nothing exists at `path`; what there was to say of sheets goes to `notes`.
    QList<AudioTrack> inspectFileTracks(const ZorvFilePath& path, QStringList* notes = nullptr) const;
    // One file; nothing only when no file exists at `path`.
    std::optional<AudioTrack> inspectTrack(const ZorvFilePath& path, const std::optional<AudioTrack>& preserving) const;

    // Artist, album, track number (none counts as 999), title; texts case-insensitively in the user's locale.
    static void sortForDisplay(QList<AudioTrack>& tracks);

private:
    // A track with embedded artwork whose cached picture file is gone. `cachedByKey` keeps the answers
    // of one scan, as the tracks of an album share their picture.
    bool hasLostArtwork(const AudioTrack& track, QHash<QString, bool>& cachedByKey) const;
    // A sheet found in the file's own tags.
    struct EmbeddedSheet {
        std::optional<QString> text;
        std::optional<QByteArray> block;
    };
    // What a file's record has of its own that the tracks of a sheet do not take from it.
    enum class OwnFields { filled, leftForLater };
    // Everything read from the file at `path` again; `existing` lends the library's own fields. The id
    // and lyrics may be left for later (fillOwnFields), for an image whose sheet will place its tracks.
    AudioTrack inspect(const ZorvFilePath& path, const AudioTrack* existing, const FileAttributeReader::Attributes& attributes,
                       EmbeddedSheet* embeddedSheet = nullptr, OwnFields ownFields = OwnFields::filled) const;
    static void fillOwnFields(AudioTrack& track, const ZorvFilePath& path, const AudioTrack* existing);
    // The file's tracks: those of its sheet (`image`, else one the file carries), or the file as one track
    // when it has none or its sheet cannot be used (said in `notes`). `audioFiles` holds the files beside
    // it, for a sheet that was not read yet. Tracks of a sheet keep what the library knew of them by their
    // keys in `existingByPath`.
    QList<AudioTrack> inspectWithSheet(const ZorvFilePath& path, const AudioTrack* existing,
                                       const FileAttributeReader::Attributes& attributes, const CueSheetImages::Image* image,
                                       const QList<ZorvFilePath>& audioFiles, const QHash<QString, AudioTrack>& existingByPath,
                                       QStringList& notes) const;

    ArtworkDiskCache& m_artworkCache;
};
