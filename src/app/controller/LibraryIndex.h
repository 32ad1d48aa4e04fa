#pragma once

#include "app/controller/TrackSearchTexts.h"
#include "core/model/AlbumGroup.h"
#include "core/model/ArtistGroup.h"
#include "core/model/AudioTrack.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <optional>
#include <vector>

// What the studio derives from the library in one pass: where each track is (by id and by file path),
// the album and artist groups in display order, the quality counts, and each track's search text.
// A plain value, rebuilt whole after every change of the track list; built off or on the main thread.
//
// Groups name their tracks by index into the library rather than holding copies, so that a 100,000-track
// library is indexed without copying it twice; albumGroup() and artistGroup() make the full groups
// when a view opens one.
class LibraryIndex {
public:
    struct Album {
        QString id; // "artist::album" in lower case
        QString title;
        QString artist;
        std::optional<int> year;
        std::optional<QString> artworkCacheKey;
        std::vector<qsizetype> trackIndexes; // by track number (none last), then library order
        double totalDuration = 0;
        bool isHiRes = false;
    };
    struct Artist {
        QString name;
        std::vector<qsizetype> trackIndexes; // library order
        int albumCount = 0;
        std::optional<QString> artworkCacheKey;
    };

    LibraryIndex() = default;
    static LibraryIndex build(const QList<AudioTrack>& tracks);

    // The text playlists know a track by: its file's path, or for a track of a CUE sheet its image's URL
    // with the track number (AudioTrack::libraryKey), since the sheet's tracks share the file.
    static QString pathOf(const AudioTrack& track) { return track.cue ? track.libraryKey() : track.url.toLocalFile(); }

    std::optional<qsizetype> indexOf(const QUuid& id) const;
    // A playlist's entry for a track of a sheet that is gone (the sheet deleted, the image now one track)
    // finds its image: nothing in the playlist is lost.
    std::optional<qsizetype> indexOfPath(const QString& path) const;
    // Whether `path` names a track of a sheet that the library no longer has, found as its whole image.
    bool isFoundAsWholeImage(const QString& path) const;

    const std::vector<Album>& albums() const { return m_albums; }
    const std::vector<Artist>& artists() const { return m_artists; }
    // The album or artist with its tracks, taken from `tracks` (the library the index was built from).
    static AlbumGroup albumGroup(const Album& album, const QList<AudioTrack>& tracks);
    static ArtistGroup artistGroup(const Artist& artist, const QList<AudioTrack>& tracks);
    // The album with that id, if there is one.
    const Album* album(const QString& id) const;
    int hiResTrackCount() const { return m_hiResTrackCount; }
    int losslessTrackCount() const { return m_losslessTrackCount; }
    // The lower-cased title, artist, album, genre and codec label of the track at each index.
    const TrackSearchTexts& searchTexts() const { return m_searchTexts; }

    // Keeps the index true after the track at `index` changed in place without changing its file
    // (a play count, a favourite): only its search text can differ.
    void trackChanged(qsizetype index, const AudioTrack& track);

private:
    QHash<QUuid, qsizetype> m_indexByID;
    QHash<QString, qsizetype> m_indexByPath;
    std::vector<Album> m_albums;
    std::vector<Artist> m_artists;
    int m_hiResTrackCount = 0;
    int m_losslessTrackCount = 0;
    TrackSearchTexts m_searchTexts;
};
