#include "core/library/LibraryThreeWayMerge.h"

#include <QHash>

namespace {

template <typename Item, typename Key>
QHash<Key, const Item*> byKey(const QList<Item>& items, Key (*key)(const Item&))
{
    QHash<Key, const Item*> map;
    map.reserve(items.size());
    for (const Item& item : items)
        map.insert(key(item), &item);
    return map;
}

QUrl trackKey(const AudioTrack& track) { return track.url; }
QUuid playlistKey(const UserPlaylist& playlist) { return playlist.id; }

bool isSameFileState(const AudioTrack& a, const AudioTrack& b)
{
    return a.fileSizeBytes == b.fileSizeBytes && a.fileModifiedAt == b.fileModifiedAt;
}

// `ours` with every field that `theirs` changed from `base`; true when any was.
bool carryOverTheirChanges(AudioTrack& ours, const AudioTrack& base, const AudioTrack& theirs)
{
    bool changed = false;
    // Only where ours still holds the value both started from: a field both changed keeps ours.
    const auto carry = [&](auto& target, const auto& was, const auto& is) {
        if (was != is && target == was) {
            target = is;
            changed = true;
        }
    };
    // A file they read again: its properties as they found them, unless we read it again too.
    if (!isSameFileState(base, theirs) && isSameFileState(base, ours)) {
        AudioTrack reread = theirs;
        reread.id = ours.id;
        reread.dateAdded = ours.dateAdded;
        reread.playCount = ours.playCount;
        reread.isFavorite = ours.isFavorite;
        reread.rating = ours.rating;
        reread.lyricsPath = ours.lyricsPath;
        changed = changed || reread != ours;
        ours = std::move(reread);
    }
    carry(ours.playCount, base.playCount, theirs.playCount);
    carry(ours.isFavorite, base.isFavorite, theirs.isFavorite);
    carry(ours.rating, base.rating, theirs.rating);
    carry(ours.lyricsPath, base.lyricsPath, theirs.lyricsPath);
    carry(ours.title, base.title, theirs.title);
    carry(ours.artist, base.artist, theirs.artist);
    carry(ours.album, base.album, theirs.album);
    carry(ours.albumArtist, base.albumArtist, theirs.albumArtist);
    carry(ours.genre, base.genre, theirs.genre);
    carry(ours.year, base.year, theirs.year);
    carry(ours.trackNumber, base.trackNumber, theirs.trackNumber);
    carry(ours.discNumber, base.discNumber, theirs.discNumber);
    carry(ours.authenticity, base.authenticity, theirs.authenticity);
    return changed;
}

} // namespace

LibraryThreeWayMerge::Result LibraryThreeWayMerge::merge(const MusicLibrarySnapshot& base,
                                                         const MusicLibrarySnapshot& theirs,
                                                         const MusicLibrarySnapshot& ours)
{
    Result result;
    result.snapshot = ours;

    const auto baseTracks = byKey(base.tracks, &trackKey);
    QHash<QUrl, qsizetype> ourTrackIndex;
    ourTrackIndex.reserve(ours.tracks.size());
    for (qsizetype i = 0; i < ours.tracks.size(); ++i)
        ourTrackIndex.insert(ours.tracks[i].url, i);
    for (const AudioTrack& their : theirs.tracks) {
        const AudioTrack* was = baseTracks.value(their.url);
        const auto at = ourTrackIndex.constFind(their.url);
        if (at == ourTrackIndex.cend()) {
            if (!was) { // new to us; a track we removed stays removed
                result.snapshot.tracks.append(their);
                ++result.tracksAdded;
            }
            continue;
        }
        if (!was || *was == their)
            continue; // both added the same file (ours stands), or they left it as it was
        AudioTrack& mine = result.snapshot.tracks[*at];
        if (mine == *was) {
            mine = their;
            ++result.tracksChanged;
        } else if (carryOverTheirChanges(mine, *was, their)) {
            ++result.tracksChanged;
        }
    }

    const auto basePlaylists = byKey(base.playlists, &playlistKey);
    QHash<QUuid, qsizetype> ourPlaylistIndex;
    for (qsizetype i = 0; i < ours.playlists.size(); ++i)
        ourPlaylistIndex.insert(ours.playlists[i].id, i);
    for (const UserPlaylist& their : theirs.playlists) {
        const UserPlaylist* was = basePlaylists.value(their.id);
        const auto at = ourPlaylistIndex.constFind(their.id);
        if (at == ourPlaylistIndex.cend()) {
            if (!was) {
                result.snapshot.playlists.append(their);
                ++result.playlistsAdded;
            }
            continue;
        }
        if (!was || *was == their)
            continue;
        UserPlaylist& mine = result.snapshot.playlists[*at];
        if (mine == *was) {
            mine = their;
            ++result.playlistsChanged;
        }
    }
    return result;
}
