#include "app/controller/LibraryIndex.h"

#include "app/controller/TrackSearch.h"
#include "core/library/MusicLibraryScanner.h"

#include <QCollator>
#include <QLocale>
#include <QSet>

#include <algorithm>

namespace {

// Sorts by `name` in the user's locale, case-insensitively and stably. Each name goes through the
// collator once, lower-cased first: sort keys ignore the collator's case setting in the C locale.
template <typename Group, typename Name>
void sortByName(QList<Group>& groups, const Name& name)
{
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::vector<std::pair<QCollatorSortKey, qsizetype>> keys;
    keys.reserve(static_cast<std::size_t>(groups.size()));
    for (qsizetype i = 0; i < groups.size(); ++i)
        keys.emplace_back(collator.sortKey(QLocale().toLower(name(groups[i]))), i);
    std::stable_sort(keys.begin(), keys.end(),
                     [](const auto& a, const auto& b) { return a.first.compare(b.first) < 0; });
    QList<Group> sorted;
    sorted.reserve(groups.size());
    for (const auto& key : keys)
        sorted.append(std::move(groups[key.second]));
    groups = std::move(sorted);
}

AlbumGroup albumOf(const QList<AudioTrack>& bucket)
{
    AlbumGroup album;
    album.title = bucket.first().displayAlbum();
    album.artist = bucket.first().displayArtist();
    album.tracks = bucket;
    std::stable_sort(album.tracks.begin(), album.tracks.end(), [](const AudioTrack& a, const AudioTrack& b) {
        return a.trackNumber.value_or(MusicLibraryScanner::missingTrackNumber)
            < b.trackNumber.value_or(MusicLibraryScanner::missingTrackNumber);
    });
    for (const AudioTrack& track : std::as_const(album.tracks)) {
        if (!album.year && track.year)
            album.year = track.year;
        if (!album.artworkCacheKey && track.artworkCacheKey)
            album.artworkCacheKey = track.artworkCacheKey;
    }
    return album;
}

ArtistGroup artistOf(const QString& name, const QList<AudioTrack>& bucket)
{
    ArtistGroup artist;
    artist.name = name;
    artist.tracks = bucket;
    QSet<QString> albums;
    for (const AudioTrack& track : bucket) {
        albums.insert(track.displayAlbum().toLower());
        if (!artist.artworkCacheKey && track.artworkCacheKey)
            artist.artworkCacheKey = track.artworkCacheKey;
    }
    artist.albumCount = static_cast<int>(albums.size());
    return artist;
}

} // namespace

LibraryIndex LibraryIndex::build(const QList<AudioTrack>& tracks)
{
    LibraryIndex index;
    index.m_indexByID.reserve(tracks.size());
    index.m_indexByPath.reserve(tracks.size());
    index.m_searchTexts.reserve(tracks.size());
    // Buckets keep the order in which their keys first appear, so equal names stay in library order.
    QHash<QString, qsizetype> albumBucketByKey, artistBucketByKey;
    QList<QList<AudioTrack>> albumBuckets, artistBuckets;
    QStringList artistNames;
    const auto bucketFor = [](QHash<QString, qsizetype>& byKey, QList<QList<AudioTrack>>& buckets,
                              const QString& key) -> QList<AudioTrack>& {
        const auto found = byKey.constFind(key);
        if (found != byKey.cend())
            return buckets[*found];
        byKey.insert(key, buckets.size());
        return buckets.emplace_back();
    };

    for (qsizetype i = 0; i < tracks.size(); ++i) {
        const AudioTrack& track = tracks[i];
        index.m_indexByID.insert(track.id, i);
        index.m_indexByPath.insert(pathOf(track), i);
        index.m_searchTexts.append(TrackSearch::searchText(track));
        if (track.isLossless()) {
            ++index.m_losslessTrackCount;
            if (track.isHiRes())
                ++index.m_hiResTrackCount;
        }
        const QString artist = track.displayArtist();
        bucketFor(albumBucketByKey, albumBuckets, artist.toLower() + QStringLiteral("::") + track.displayAlbum().toLower())
            .append(track);
        const qsizetype artistCount = artistBuckets.size();
        bucketFor(artistBucketByKey, artistBuckets, artist).append(track);
        if (artistBuckets.size() != artistCount)
            artistNames.append(artist);
    }

    index.m_albums.reserve(albumBuckets.size());
    for (const QList<AudioTrack>& bucket : std::as_const(albumBuckets))
        index.m_albums.append(albumOf(bucket));
    sortByName(index.m_albums, [](const AlbumGroup& album) { return album.title; });

    index.m_artists.reserve(artistBuckets.size());
    for (qsizetype i = 0; i < artistBuckets.size(); ++i)
        index.m_artists.append(artistOf(artistNames[i], artistBuckets[i]));
    sortByName(index.m_artists, [](const ArtistGroup& artist) { return artist.name; });
    return index;
}

std::optional<qsizetype> LibraryIndex::indexOf(const QUuid& id) const
{
    const auto found = m_indexByID.constFind(id);
    return found == m_indexByID.cend() ? std::nullopt : std::optional(*found);
}

std::optional<qsizetype> LibraryIndex::indexOfPath(const QString& path) const
{
    const auto found = m_indexByPath.constFind(path);
    return found == m_indexByPath.cend() ? std::nullopt : std::optional(*found);
}

void LibraryIndex::trackChanged(qsizetype index, const AudioTrack& track)
{
    if (index >= 0 && index < m_searchTexts.size())
        m_searchTexts[index] = TrackSearch::searchText(track);
}
