#include "app/controller/LibraryIndex.h"

#include "app/controller/TrackSearch.h"
#include "core/library/MusicLibraryScanner.h"

#include <QCollator>
#include <QLocale>

#include <algorithm>
#include <future>

namespace {

// Sorts by `name` in the user's locale, case-insensitively and stably. Each name goes through the
// collator once, lower-cased first: sort keys ignore the collator's case setting in the C locale.
template <typename Group, typename Name>
void sortByName(std::vector<Group>& groups, const Name& name)
{
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::vector<std::pair<QCollatorSortKey, qsizetype>> keys;
    keys.reserve(groups.size());
    for (std::size_t i = 0; i < groups.size(); ++i)
        keys.emplace_back(collator.sortKey(QLocale().toLower(name(groups[i]))), static_cast<qsizetype>(i));
    std::stable_sort(keys.begin(), keys.end(),
                     [](const auto& a, const auto& b) { return a.first.compare(b.first) < 0; });
    std::vector<Group> sorted;
    sorted.reserve(groups.size());
    for (const auto& key : keys)
        sorted.push_back(std::move(groups[static_cast<std::size_t>(key.second)]));
    groups = std::move(sorted);
}

// The tracks at `indexes` of `tracks`, in that order.
QList<AudioTrack> tracksAt(const QList<AudioTrack>& tracks, const std::vector<qsizetype>& indexes)
{
    QList<AudioTrack> picked;
    picked.reserve(static_cast<qsizetype>(indexes.size()));
    for (const qsizetype index : indexes)
        picked.append(tracks[index]);
    return picked;
}

LibraryIndex::Album albumOf(const QList<AudioTrack>& tracks, std::vector<qsizetype> members)
{
    LibraryIndex::Album album;
    const AudioTrack& first = tracks[members.front()];
    album.title = first.displayAlbum();
    album.artist = first.displayArtist();
    std::stable_sort(members.begin(), members.end(), [&](qsizetype a, qsizetype b) {
        return tracks[a].trackNumber.value_or(MusicLibraryScanner::missingTrackNumber)
            < tracks[b].trackNumber.value_or(MusicLibraryScanner::missingTrackNumber);
    });
    for (const qsizetype member : members) {
        const AudioTrack& track = tracks[member];
        if (!album.year && track.year)
            album.year = track.year;
        if (!album.artworkCacheKey && track.artworkCacheKey)
            album.artworkCacheKey = track.artworkCacheKey;
        album.totalDuration += track.duration;
        album.isHiRes = album.isHiRes || track.isHiRes();
    }
    album.trackIndexes = std::move(members);
    return album;
}

// Groups indexes by a key, keeping the order in which keys first appear (so that equal names stay in
// library order once the groups are sorted stably).
template <typename Key>
class Buckets {
public:
    explicit Buckets(qsizetype expected) { m_byKey.reserve(expected); }

    // The number of the bucket `index` went into, made when `key` is new.
    qsizetype add(const Key& key, qsizetype index)
    {
        auto found = m_byKey.constFind(key);
        if (found == m_byKey.cend()) {
            found = m_byKey.insert(key, static_cast<qsizetype>(m_members.size()));
            m_keys.push_back(key);
            m_members.emplace_back();
        }
        addTo(*found, index);
        return *found;
    }
    // Puts `index` into a bucket already made, found without the key.
    void addTo(qsizetype bucket, qsizetype index) { m_members[static_cast<std::size_t>(bucket)].push_back(index); }
    const std::vector<std::vector<qsizetype>>& members() const { return m_members; }
    const std::vector<Key>& keys() const { return m_keys; }

private:
    QHash<Key, qsizetype> m_byKey;
    std::vector<Key> m_keys;
    std::vector<std::vector<qsizetype>> m_members;
};

// The tracks of some groups of `buckets`, back in library order.
template <typename Key>
std::vector<qsizetype> tracksOfGroups(const Buckets<Key>& buckets, const std::vector<qsizetype>& groups)
{
    std::vector<qsizetype> members;
    for (const qsizetype group : groups) {
        const std::vector<qsizetype>& more = buckets.members()[static_cast<std::size_t>(group)];
        members.insert(members.end(), more.cbegin(), more.cend());
    }
    if (groups.size() > 1)
        std::sort(members.begin(), members.end());
    return members;
}

} // namespace

LibraryIndex LibraryIndex::build(const QList<AudioTrack>& tracks)
{
    // The search texts and the places of the files depend on nothing else, so for a large library they
    // are made on a second core while this one maps the ids and groups the albums and artists.
    constexpr qsizetype tracksWorthASecondCore = 4096;
    struct TextsAndPaths {
        TrackSearchTexts searchTexts;
        QHash<QString, qsizetype> indexByPath;
    };
    std::future<TextsAndPaths> textsAndPaths =
        std::async(tracks.size() >= tracksWorthASecondCore ? std::launch::async : std::launch::deferred, [&tracks] {
            TextsAndPaths made {TrackSearchTexts(tracks, TrackSearch()), {}};
            made.indexByPath.reserve(tracks.size());
            for (qsizetype i = 0; i < tracks.size(); ++i)
                made.indexByPath.insert(pathOf(tracks[i]), i);
            return made;
        });

    LibraryIndex index;
    index.m_indexByID.reserve(tracks.size());

    // An album is "artist::album" in lower case. Artists and albums repeat from track to track, so the
    // tracks are first grouped by their texts as stored (making no new strings), and only each distinct
    // pair is lower-cased. An album's tracks mostly follow one another, so a track like the one before
    // it joins that one's group without a lookup.
    Buckets<std::pair<QString, QString>> storedAlbums(tracks.size() / 8);
    qsizetype previousGroup = -1;
    for (qsizetype i = 0; i < tracks.size(); ++i) {
        const AudioTrack& track = tracks[i];
        index.m_indexByID.insert(track.id, i);
        if (track.isLossless()) {
            ++index.m_losslessTrackCount;
            if (track.isHiRes())
                ++index.m_hiResTrackCount;
        }
        if (i > 0 && track.artist == tracks[i - 1].artist && track.album == tracks[i - 1].album)
            storedAlbums.addTo(previousGroup, i);
        else
            previousGroup = storedAlbums.add({track.artist, track.album}, i);
    }

    Buckets<QString> albums(static_cast<qsizetype>(storedAlbums.keys().size()));
    std::vector<qsizetype> albumOfStoredAlbum;
    albumOfStoredAlbum.reserve(storedAlbums.keys().size());
    for (std::size_t stored = 0; stored < storedAlbums.keys().size(); ++stored) {
        const AudioTrack& first = tracks[storedAlbums.members()[stored].front()];
        const QString key = first.displayArtist().toLower() + QStringLiteral("::") + first.displayAlbum().toLower();
        albumOfStoredAlbum.push_back(albums.add(key, static_cast<qsizetype>(stored)));
    }
    index.m_albums.reserve(albums.members().size());
    for (std::size_t album = 0; album < albums.members().size(); ++album) {
        index.m_albums.push_back(albumOf(tracks, tracksOfGroups(storedAlbums, albums.members()[album])));
        index.m_albums.back().id = albums.keys()[album];
    }
    sortByName(index.m_albums, [](const Album& album) { return album.title; });

    // Every track of a stored album has the same artist, so the artists are made from those groups.
    Buckets<QString> artists(static_cast<qsizetype>(storedAlbums.keys().size()) / 4 + 1);
    for (std::size_t stored = 0; stored < storedAlbums.keys().size(); ++stored)
        artists.add(tracks[storedAlbums.members()[stored].front()].displayArtist(), static_cast<qsizetype>(stored));
    index.m_artists.reserve(artists.keys().size());
    std::vector<qsizetype> albumsOfArtist;
    for (std::size_t artist = 0; artist < artists.keys().size(); ++artist) {
        const std::vector<qsizetype>& storedGroups = artists.members()[artist];
        Artist group;
        group.name = artists.keys()[artist];
        group.trackIndexes = tracksOfGroups(storedAlbums, storedGroups);
        for (const qsizetype member : group.trackIndexes) {
            if (tracks[member].artworkCacheKey) {
                group.artworkCacheKey = tracks[member].artworkCacheKey;
                break;
            }
        }
        // An artist's tracks share its lower-cased name, so their albums differ as their album groups do.
        albumsOfArtist.clear();
        for (const qsizetype stored : storedGroups)
            albumsOfArtist.push_back(albumOfStoredAlbum[static_cast<std::size_t>(stored)]);
        std::sort(albumsOfArtist.begin(), albumsOfArtist.end());
        group.albumCount = static_cast<int>(std::unique(albumsOfArtist.begin(), albumsOfArtist.end()) - albumsOfArtist.begin());
        index.m_artists.push_back(std::move(group));
    }
    sortByName(index.m_artists, [](const Artist& artist) { return artist.name; });
    TextsAndPaths made = textsAndPaths.get();
    index.m_searchTexts = std::move(made.searchTexts);
    index.m_indexByPath = std::move(made.indexByPath);
    return index;
}

AlbumGroup LibraryIndex::albumGroup(const Album& album, const QList<AudioTrack>& tracks)
{
    return {album.title, album.artist, album.year, tracksAt(tracks, album.trackIndexes), album.artworkCacheKey};
}

ArtistGroup LibraryIndex::artistGroup(const Artist& artist, const QList<AudioTrack>& tracks)
{
    return {artist.name, tracksAt(tracks, artist.trackIndexes), artist.albumCount, artist.artworkCacheKey};
}

const LibraryIndex::Album* LibraryIndex::album(const QString& id) const
{
    const auto found = std::find_if(m_albums.cbegin(), m_albums.cend(), [&](const Album& album) { return album.id == id; });
    return found == m_albums.cend() ? nullptr : &*found;
}

std::optional<qsizetype> LibraryIndex::indexOf(const QUuid& id) const
{
    const auto found = m_indexByID.constFind(id);
    return found == m_indexByID.cend() ? std::nullopt : std::optional(*found);
}

std::optional<qsizetype> LibraryIndex::indexOfPath(const QString& path) const
{
    if (const auto found = m_indexByPath.constFind(path); found != m_indexByPath.cend())
        return *found;
    if (!path.startsWith(u'f') || !path.contains(QStringLiteral("#track=")))
        return std::nullopt;
    const auto image = m_indexByPath.constFind(QUrl(path).adjusted(QUrl::RemoveFragment).toLocalFile());
    return image == m_indexByPath.cend() ? std::nullopt : std::optional(*image);
}

bool LibraryIndex::isFoundAsWholeImage(const QString& path) const
{
    return !m_indexByPath.contains(path) && indexOfPath(path).has_value();
}

void LibraryIndex::trackChanged(qsizetype index, const AudioTrack& track)
{
    if (index >= 0 && index < m_searchTexts.size())
        m_searchTexts.replace(index, TrackSearch().searchText(track));
}
