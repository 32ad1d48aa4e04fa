#pragma once

#include "core/model/AlbumGroup.h"
#include "core/model/ArtistGroup.h"
#include "core/model/AudioTrack.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <optional>

// What the studio derives from the library in one pass: where each track is (by id and by file path),
// the album and artist groups in display order, the quality counts, and each track's search text.
// A plain value, rebuilt whole after every change of the track list; built off or on the main thread.
class LibraryIndex {
public:
    LibraryIndex() = default;
    static LibraryIndex build(const QList<AudioTrack>& tracks);

    // The file path tracks are known by (the same key the scanner uses).
    static QString pathOf(const AudioTrack& track) { return track.url.toLocalFile(); }

    std::optional<qsizetype> indexOf(const QUuid& id) const;
    std::optional<qsizetype> indexOfPath(const QString& path) const;

    const QList<AlbumGroup>& albums() const { return m_albums; }
    const QList<ArtistGroup>& artists() const { return m_artists; }
    int hiResTrackCount() const { return m_hiResTrackCount; }
    int losslessTrackCount() const { return m_losslessTrackCount; }
    // The lower-cased title, artist, album, genre and codec label of the track at each index.
    const QStringList& searchTexts() const { return m_searchTexts; }

    // Keeps the index true after the track at `index` changed in place without changing its file
    // (a play count, a favourite): only its search text can differ.
    void trackChanged(qsizetype index, const AudioTrack& track);

private:
    QHash<QUuid, qsizetype> m_indexByID;
    QHash<QString, qsizetype> m_indexByPath;
    QList<AlbumGroup> m_albums;
    QList<ArtistGroup> m_artists;
    int m_hiResTrackCount = 0;
    int m_losslessTrackCount = 0;
    QStringList m_searchTexts;
};
