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

// A file, or a track of a sheet within its image.
QString trackKey(const AudioTrack& track) { return track.libraryKey(); }
QUuid playlistKey(const UserPlaylist& playlist) { return playlist.id; }

// The library file keeps times to the second: a record read back from it differs from the one written
// in nothing else, so the sides are compared as the file holds them.
QDateTime toTheSecond(const QDateTime& time)
{
    return time.isValid() ? QDateTime::fromSecsSinceEpoch(time.toSecsSinceEpoch(), Qt::UTC) : time;
}

std::optional<QDateTime> toTheSecond(const std::optional<QDateTime>& time)
{
    return time ? std::optional(toTheSecond(*time)) : std::nullopt;
}

std::optional<AudioAuthenticityReport> asStored(std::optional<AudioAuthenticityReport> report)
{
    if (report)
        report->fileModifiedAt = toTheSecond(report->fileModifiedAt);
    return report;
}

AudioTrack asStored(AudioTrack track)
{
    track.dateAdded = toTheSecond(track.dateAdded);
    track.fileModifiedAt = toTheSecond(track.fileModifiedAt);
    track.authenticity = asStored(std::move(track.authenticity));
    return track;
}

UserPlaylist asStored(UserPlaylist playlist)
{
    playlist.createdAt = toTheSecond(playlist.createdAt);
    playlist.updatedAt = toTheSecond(playlist.updatedAt);
    return playlist;
}

template <typename Record>
bool sameAsStored(const Record& a, const Record& b)
{
    return asStored(a) == asStored(b);
}

template <typename Value>
bool sameValue(const Value& a, const Value& b)
{
    return a == b;
}

bool sameValue(const std::optional<AudioAuthenticityReport>& a, const std::optional<AudioAuthenticityReport>& b)
{
    return asStored(a) == asStored(b);
}

// `ours` with every field that `theirs` changed from `base`; true when any was.
bool carryOverTheirChanges(AudioTrack& ours, const AudioTrack& base, const AudioTrack& theirs)
{
    bool changed = false;
    // Only where ours still holds the value both started from: a field both changed keeps ours.
    const auto carry = [&](auto& target, const auto& was, const auto& is) {
        if (!sameValue(was, is) && sameValue(target, was)) {
            target = is;
            changed = true;
        }
    };
    // A file they read again: its properties as they found them, unless we read it again too.
    if (!base.hasSameFileStateAs(theirs) && base.hasSameFileStateAs(ours)) {
        AudioTrack reread = theirs;
        reread.id = ours.id;
        reread.dateAdded = ours.dateAdded;
        reread.playCount = ours.playCount;
        reread.isFavorite = ours.isFavorite;
        reread.rating = ours.rating;
        reread.lyricsPath = ours.lyricsPath;
        changed = changed || !sameAsStored(reread, ours);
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

// One kind of record (tracks by file, playlists by identity) merged into `merged`, which starts as ours.
// `bothChanged` settles a record both sides changed; true when it took anything of theirs.
template <typename Record, typename Key, typename BothChanged>
void mergeRecords(const QList<Record>& base, const QList<Record>& theirs, QList<Record>& merged, Key (*key)(const Record&),
                  BothChanged bothChanged, int& added, int& changed)
{
    const auto baseByKey = byKey(base, key);
    QHash<Key, qsizetype> ourIndex;
    ourIndex.reserve(merged.size());
    for (qsizetype i = 0; i < merged.size(); ++i)
        ourIndex.insert(key(merged[i]), i);
    for (const Record& their : theirs) {
        const Record* was = baseByKey.value(key(their));
        const auto at = ourIndex.constFind(key(their));
        if (at == ourIndex.cend()) {
            if (!was) { // new to us; one we removed stays removed
                merged.append(their);
                ++added;
            }
            continue;
        }
        if (!was || sameAsStored(*was, their))
            continue; // both added the same one (ours stands), or they left it as it was
        Record& mine = merged[*at];
        if (sameAsStored(mine, *was)) {
            mine = their;
            ++changed;
        } else if (bothChanged(mine, *was, their)) {
            ++changed;
        }
    }
}

} // namespace

LibraryThreeWayMerge::Result LibraryThreeWayMerge::merge(const MusicLibrarySnapshot& base,
                                                         const MusicLibrarySnapshot& theirs,
                                                         const MusicLibrarySnapshot& ours)
{
    Result result;
    result.snapshot = ours;
    mergeRecords(base.tracks, theirs.tracks, result.snapshot.tracks, &trackKey, &carryOverTheirChanges,
                 result.tracksAdded, result.tracksChanged);
    // A playlist both changed keeps ours whole: its order is one edit, not fields to join.
    mergeRecords(base.playlists, theirs.playlists, result.snapshot.playlists, &playlistKey,
                 [](UserPlaylist&, const UserPlaylist&, const UserPlaylist&) { return false; }, result.playlistsAdded,
                 result.playlistsChanged);
    return result;
}
