/*
 * Checks what is derived from a plain list of tracks: album and artist groups, quality counts,
 * lookups by id and path, search texts, and the list shown for each sidebar destination. Tracks
 * are made in memory and handed to LibraryIndex::build. The index refers to tracks by their
 * position, so albumGroup and artistGroup must be given the same list the index was built from.
 * DisplayedTrackList::build then combines library, index, playlists, queue and an opened album,
 * passed together as Sources. Results are mostly compared as ordered titles, so a wrong order
 * fails just as a missing track does.
 */
#include "app/controller/DisplayedTrackList.h"
#include "app/controller/LibraryIndex.h"
#include "app/controller/TrackSearch.h"
#include "app/controller/TrackSearchTexts.h"

#include "support/TrackFixtures.h"

#include <gtest/gtest.h>

namespace {

// The defaults describe a FLAC at 44.1 kHz and 16 bits, which counts as lossless but not as
// hi-res. Tests about quality or codec search pass their own values.
AudioTrack track(const char* title, const char* artist, const char* album, std::optional<int> number,
                 AudioCodecKind codec = AudioCodecKind::flac, double rate = 44100, int bits = 16)
{
    AudioTrack made = qualityTrack(codec, rate, bits);
    made.title = QString::fromUtf8(title);
    made.artist = QString::fromUtf8(artist);
    made.album = QString::fromUtf8(album);
    made.trackNumber = number;
    // Year and genre are set for every track, so tests know them: an album has a year only if a
    // test gives one, and "jazz" matches each track whose genre is left alone.
    made.year = std::nullopt;
    made.genre = QStringLiteral("Jazz");
    // The id in the file name keeps tracks with equal titles at different paths. The suffix is
    // .flac for every codec, so a search for "flac" that finds an MP3 would show that paths are
    // being searched.
    made.url = QUrl::fromLocalFile(QStringLiteral("/music/%1 %2.flac").arg(made.title, made.id.toString()));
    return made;
}

TEST(LibraryIndexTest, groupsAlbumsIgnoringCaseButArtistsByExactName)
{
    const QList<AudioTrack> library = {
        track("a1", "A", "X", 1), track("a2", "A", "X", 2), track("a3", "A", "X", 3), track("b1", "a", "x", 4),
    };
    const LibraryIndex index = LibraryIndex::build(library);
    ASSERT_EQ(index.albums().size(), 1u);
    // The id joins artist and album in lower case, which is why "a" with "x" lands in the same
    // group. The title and artist shown keep the spelling of the first track, "X" and "A".
    EXPECT_EQ(index.albums()[0].id, QStringLiteral("a::x"));
    EXPECT_EQ(index.albums()[0].title, QStringLiteral("X"));
    EXPECT_EQ(index.albums()[0].artist, QStringLiteral("A"));
    EXPECT_EQ(index.albums()[0].trackIndexes.size(), 4u);
    ASSERT_EQ(index.artists().size(), 2u);
    QStringList names = {index.artists()[0].name, index.artists()[1].name};
    // The two names differ only in case, and the test does not fix which comes first in the index,
    // so they are sorted before comparing.
    names.sort();
    EXPECT_EQ(names, utf8List({"A", "a"}));
    // The one album is shared by both spellings, and each artist still counts it once.
    for (const LibraryIndex::Artist& artist : index.artists())
        EXPECT_EQ(artist.albumCount, 1);
}

TEST(LibraryIndexTest, albumTracksFollowTrackNumbersWithMissingOnesLastInLibraryOrder)
{
    // The only track with a year, and first neither in the library nor in the album. The 2001
    // expected below therefore shows that the group looks past tracks without one.
    AudioTrack withYear = track("three", "A", "X", 3);
    withYear.year = 2001;
    withYear.artworkCacheKey = QStringLiteral("key-of-three");
    const QList<AudioTrack> library = {
        track("none-1", "A", "X", std::nullopt), withYear, track("one", "A", "X", 1),
        track("none-2", "A", "X", std::nullopt), track("late", "A", "X", 1000), track("two", "A", "X", 2),
    };
    const LibraryIndex index = LibraryIndex::build(library);
    ASSERT_EQ(index.albums().size(), 1u);
    const AlbumGroup album = LibraryIndex::albumGroup(index.albums()[0], library);
    // Tracks without a number come after 3 but before 1000, so "late" follows both of them.
    // Between themselves they keep library order, "none-1" before "none-2".
    EXPECT_EQ(titlesOf(album.tracks),
              utf8List({"one", "two", "three", "none-1", "none-2", "late"}));
    EXPECT_EQ(album.year, 2001);
    EXPECT_EQ(album.artworkCacheKey, QStringLiteral("key-of-three"));
}

TEST(LibraryIndexTest, sortsGroupsByNameInTheUsersLocaleIgnoringCase)
{
    const QList<AudioTrack> library = {
        track("1", "zeta", "beta", 1), track("2", "Alpha", "Alpha", 1), track("3", "beta", "zeta", 1),
        track("4", "", "", 1),
    };
    const LibraryIndex index = LibraryIndex::build(library);
    QStringList albums, artists;
    for (const LibraryIndex::Album& album : index.albums())
        albums.append(album.title);
    for (const LibraryIndex::Artist& artist : index.artists())
        artists.append(artist.name);
    // Empty names are replaced before sorting, so "Unknown Album" stands between "beta" and
    // "zeta". A plain comparison by character code would put it before "beta", as capitals come
    // first there.
    EXPECT_EQ(albums, utf8List({"Alpha", "beta", "Unknown Album", "zeta"}));
    EXPECT_EQ(artists, utf8List({"Alpha", "beta", "Unknown Artist", "zeta"}));
}

TEST(LibraryIndexTest, countsLosslessAndHiResTracks)
{
    struct QualityCase {
        const char* name;
        AudioCodecKind codec;
        double rate;
        int bits;
        bool lossless, hiRes;
    };
    // Hi-res needs a lossless codec and either more than 16 bits or a rate above 48 kHz. FLAC
    // 44.1/24 qualifies by depth and WAV 96/16 by rate, while ALAC 48/16 has neither. MP3 at 96
    // kHz and AAC at 24 bits fail on the codec.
    const QualityCase cases[] = {
        {"FLAC 44.1/16", AudioCodecKind::flac, 44100, 16, true, false},
        {"FLAC 44.1/24", AudioCodecKind::flac, 44100, 24, true, true},
        {"WAV 96/16", AudioCodecKind::wav, 96000, 16, true, true},
        {"ALAC 48/16", AudioCodecKind::alac, 48000, 16, true, false},
        {"MP3 96", AudioCodecKind::mp3, 96000, 0, false, false},
        {"AAC 48/24", AudioCodecKind::aac, 48000, 24, false, false},
    };
    for (const QualityCase& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        // A fresh index of a single track per case, so each count can only be 0 or 1 and cases
        // cannot affect one another.
        const LibraryIndex index = LibraryIndex::build({track("t", "A", "X", 1, testCase.codec, testCase.rate, testCase.bits)});
        EXPECT_EQ(index.losslessTrackCount(), testCase.lossless ? 1 : 0);
        EXPECT_EQ(index.hiResTrackCount(), testCase.hiRes ? 1 : 0);
    }
}

TEST(LibraryIndexTest, artistsCountTheirAlbumsAndOpenWithTheirTracksInLibraryOrder)
{
    AudioTrack withArtwork = track("3", "A", "y", 1);
    withArtwork.artworkCacheKey = QStringLiteral("cover");
    const QList<AudioTrack> library = {track("1", "A", "X", 2), track("2", "B", "X", 1), withArtwork, track("4", "A", "x", 1)};
    const LibraryIndex index = LibraryIndex::build(library);
    ASSERT_EQ(index.artists().size(), 2u);
    // Groups are sorted by name, so "A" comes first. Its tracks fall into a::x (tracks 1 and 4)
    // and a::y (track 3).
    const LibraryIndex::Artist& a = index.artists()[0];
    EXPECT_EQ(a.name, QStringLiteral("A"));
    EXPECT_EQ(a.albumCount, 2) << "X and x are one album, y another";
    const ArtistGroup group = LibraryIndex::artistGroup(a, library);
    EXPECT_EQ(titlesOf(group.tracks), utf8List({"1", "3", "4"}));
    EXPECT_EQ(group.artworkCacheKey, QStringLiteral("cover"));
    // The same album title by another artist is a group of its own. The 1 is the position of track
    // "2" in the library, not its track number.
    EXPECT_EQ(index.album(QStringLiteral("b::x"))->trackIndexes, std::vector<qsizetype> {1});
    // An unknown id gives a null pointer, so callers have to check before they dereference the
    // result.
    EXPECT_EQ(index.album(QStringLiteral("nobody::nothing")), nullptr);
}

TEST(LibraryIndexTest, findsTracksByIdAndPath)
{
    const QList<AudioTrack> library = {track("a", "A", "X", 1), track("b", "B", "Y", 1)};
    const LibraryIndex index = LibraryIndex::build(library);
    EXPECT_EQ(index.indexOf(library[1].id), 1);
    EXPECT_EQ(index.indexOfPath(library[0].url.toLocalFile()), 0);
    // A miss gives an empty optional rather than -1 or 0; position 0 is a valid answer, as the
    // path lookup above shows.
    EXPECT_EQ(index.indexOf(QUuid::createUuid()), std::nullopt);
    EXPECT_EQ(index.indexOfPath(QStringLiteral("/nowhere.flac")), std::nullopt);
}

// A large library is indexed on two cores; every track must still be found by id and path, and carry
// its own search text.
// The tracks of a sheet share their image's file: each is known by the image's URL and its number, and
// an entry of a track whose sheet is gone finds the image, now one track.
TEST(LibraryIndexTest, tracksOfASheetAreKnownApartAndAGoneOneFindsItsImage)
{
    QList<AudioTrack> library = {sampleTrack(1), sampleTrack(2), sampleTrack(3)};
    // Only the first two tracks become parts of the sheet, placed at 0 to 1000 and 1000 to 2000.
    // The third stays an ordinary track and is reused below.
    for (int i = 0; i < 2; ++i) {
        library[i].url = QUrl::fromLocalFile(QStringLiteral("/Music/Album/image.flac"));
        library[i].trackNumber = i + 1;
        library[i].cue = CueTrackPlacement{i * 1000, (i + 1) * 1000, QStringLiteral("/Music/Album/image.cue")};
    }
    const LibraryIndex index = LibraryIndex::build(library);
    const QString first = LibraryIndex::pathOf(library[0]);
    // For a track of a sheet the path is the image's URL with the track number appended. The
    // shared file path alone could not tell tracks 1 and 2 apart.
    EXPECT_EQ(first, QStringLiteral("file:///Music/Album/image.flac#track=1"));
    EXPECT_EQ(index.indexOfPath(first), 0);
    EXPECT_EQ(index.indexOfPath(LibraryIndex::pathOf(library[1])), 1);
    EXPECT_FALSE(index.isFoundAsWholeImage(first));
    // While the sheet's tracks are in the library, a number it does not have finds nothing; the
    // lookup does not settle for another track of the same image.
    EXPECT_EQ(index.indexOfPath(QStringLiteral("file:///Music/Album/image.flac#track=7")), std::nullopt);

    // The sheet deleted: the image is one track again, and the old entries find it.
    QList<AudioTrack> whole = {library[2], sampleTrack(4)};
    whole[1].url = QUrl::fromLocalFile(QStringLiteral("/Music/Album/image.flac"));
    const LibraryIndex after = LibraryIndex::build(whole);
    // No entry carries "#track=1" any more, so the lookup falls back to the image's own file, now
    // at position 1.
    EXPECT_EQ(after.indexOfPath(first), 1);
    EXPECT_TRUE(after.isFoundAsWholeImage(first));
    // Both paths lead to the same track, but only the one with a track number needed the fallback.
    // A plain path is a direct match and is not reported as a whole image.
    EXPECT_FALSE(after.isFoundAsWholeImage(QStringLiteral("/Music/Album/image.flac")));
}

TEST(LibraryIndexTest, aLargeLibraryIsIndexedWhole)
{
    QList<AudioTrack> library;
    // Artist repeats every 3 tracks and album title every 50. These share no factor, so all 100
    // pairs occur. The temporary UTF-8 buffers live until the whole call has ended, by which time
    // track() has copied them into QStrings.
    for (int i = 0; i < 6000; ++i)
        library.append(track(QStringLiteral("Song %1").arg(i).toUtf8().constData(), i % 3 ? "Ärger" : "Band",
                             QStringLiteral("Album %1").arg(i % 50).toUtf8().constData(), i % 12 + 1));
    const LibraryIndex index = LibraryIndex::build(library);
    ASSERT_EQ(index.searchTexts().size(), library.size());
    const TrackSearch search;
    // Samples seven positions from 0 to 5982, spread over the whole library, so a part indexed
    // with shifted positions would be noticed.
    for (qsizetype i = 0; i < library.size(); i += 997) {
        SCOPED_TRACE(i);
        EXPECT_EQ(index.indexOf(library[i].id), i);
        EXPECT_EQ(index.indexOfPath(library[i].url.toLocalFile()), i);
        EXPECT_EQ(index.searchTexts().at(i), search.searchText(library[i]));
        // The title comes first in the search text, in lower case. Comparing it with the title for
        // position i also catches a text stored under the wrong track.
        EXPECT_TRUE(index.searchTexts().at(i).startsWith(QStringLiteral("song %1").arg(i)));
    }
    EXPECT_EQ(index.albums().size(), 100u); // 50 titles, each by two artists
}

TEST(TrackSearchTextsTest, keepsEachTracksTextApartAndFollowsChangesInPlace)
{
    QList<AudioTrack> library = {
        track("One", "Band", "First", 1),
        track("İki", "Band", "First", 2), // lower-casing the dotted capital I makes the text longer
        track("Three", "Ärger", "Second", 3, AudioCodecKind::mp3, 44100, 0),
    };
    const TrackSearch search(QLocale(QLocale::English));
    TrackSearchTexts texts(library, search);
    ASSERT_EQ(texts.size(), 3);
    for (qsizetype i = 0; i < library.size(); ++i)
        EXPECT_EQ(texts.at(i), search.searchText(library[i])) << i;
    EXPECT_TRUE(texts.at(2).endsWith(u"mp3"));

    const struct {
        qsizetype index;
        const char* newTitle;
    } changes[] = {
        {0, "Uno"},           // same length: written over
        {1, "A longer name"}, // longer: moved to the end
        {0, "X"},             // shorter
        {2, "Drei"},
    };
    // Changes add up, and TrackSearchTexts does not watch the library, so each new text is handed
    // over by replace(). All three texts are compared after every step, because a replacement
    // could also damage a neighbour's text.
    for (const auto& change : changes) {
        SCOPED_TRACE(change.newTitle);
        library[change.index].title = QString::fromUtf8(change.newTitle);
        texts.replace(change.index, search.searchText(library[change.index]));
        for (qsizetype i = 0; i < library.size(); ++i)
            EXPECT_EQ(texts.at(i), search.searchText(library[i])) << i;
    }
    texts.replace(7, QStringLiteral("nowhere")); // out of range: nothing changes
    EXPECT_EQ(texts.size(), 3);
}

// The expected list only refers to the array behind its braces, which lives as long as the local
// table. A case must not be copied out to outlive that table.
struct SearchCase {
    const char* query;
    std::initializer_list<const char*> expected;
};

TEST(TrackSearchTest, matchesTheTrimmedQueryInTitleArtistAlbumGenreOrCodec)
{
    QList<AudioTrack> library = {
        track("Night Train", "Oscar", "Trio", 1),
        track("Çay", "İlhan", "Sabah", 2, AudioCodecKind::mp3, 44100, 0),
        track("Café", "Édith", "Paris", 3, AudioCodecKind::wav),
        track("Solo", "Bill", "Ballads", 4, AudioCodecKind::alac),
    };
    // The album artist is not among the searched fields, so the query "hidden" must find nothing.
    library[3].albumArtist = QStringLiteral("Hidden Name");
    library[3].genre = QStringLiteral("ÄRGER Jazz"); // ASCII and more in one text
    const LibraryIndex index = LibraryIndex::build(library);
    // The query is trimmed and matched as one piece, ignoring case but not accents. "night oscar"
    // therefore finds nothing although both words belong to one track, and "cafe" does not find
    // "Café". A query of blanks counts as empty and keeps every track.
    const SearchCase cases[] = {
        {"night", {"Night Train"}},
        {"ballads", {"Solo"}},
        {"ÄRGER", {"Solo"}},
        {"  TRAIN  ", {"Night Train"}},
        {"flac", {"Night Train"}},
        {"mp3", {"Çay"}},
        {"alac", {"Solo"}},
        {"jazz", {"Night Train", "Çay", "Café", "Solo"}},
        {"çay", {"Çay"}},
        {"ÇAY", {"Çay"}},
        {"cafe", {}},
        {"café", {"Café"}},
        {"édith", {"Café"}},
        {"night oscar", {}},
        {"hidden", {}},
        {"   ", {"Night Train", "Çay", "Café", "Solo"}},
    };
    const QList<UserPlaylist> noPlaylists;
    const QList<AudioTrack> noQueue;
    const std::optional<AlbumGroup> noAlbum;
    const DisplayedTrackList::Sources sources {library, index, noPlaylists, noQueue, noAlbum, QDateTime::currentDateTimeUtc()};
    for (const SearchCase& testCase : cases) {
        SCOPED_TRACE(testCase.query);
        const QList<AudioTrack> found = DisplayedTrackList::build(
            MusicSidebarDestination::of(MusicSidebarDestination::Kind::allTracks), QString::fromUtf8(testCase.query), sources);
        EXPECT_EQ(titlesOf(found), utf8List(testCase.expected));
    }
}

TEST(DisplayedTrackListTest, eachDestinationShowsItsOwnTracksInTheirOrder)
{
    using Kind = MusicSidebarDestination::Kind;
    // Library order and track numbers disagree on purpose for album X: "plain" is first in the
    // library but number 2. The opened album must list "hires" first, and the full list "plain".
    QList<AudioTrack> library = {
        track("plain", "A", "X", 2),
        track("hires", "A", "X", 1, AudioCodecKind::flac, 96000, 24),
        track("loved", "B", "Y", 1),
    };
    library[2].isFavorite = true;
    const LibraryIndex index = LibraryIndex::build(library);
    // The playlist holds paths in its own order, one of them not in the library. That entry is
    // skipped, leaving "loved" and then "plain".
    const UserPlaylist playlist = samplePlaylist(1, {library[2].url.toLocalFile(), QStringLiteral("/gone.flac"),
                                                     library[0].url.toLocalFile()});
    const QList<UserPlaylist> playlists = {playlist};
    const QList<AudioTrack> queue = {library[1], library[0]};
    const std::optional<AlbumGroup> noAlbum;
    const std::optional<AlbumGroup> albumX = LibraryIndex::albumGroup(*index.album(QStringLiteral("a::x")), library);
    const QDateTime now = QDateTime::currentDateTimeUtc();
    const DisplayedTrackList::Sources plain {library, index, playlists, queue, noAlbum, now};
    const DisplayedTrackList::Sources withAlbum {library, index, playlists, queue, albumX, now};

    struct DestinationCase {
        const char* name;
        MusicSidebarDestination destination;
        // A reference, so both Sources values have to be declared before the table and outlive it.
        // They differ only in the opened album.
        const DisplayedTrackList::Sources& sources;
        QStringList expected;
    };
    const QStringList all = utf8List({"plain", "hires", "loved"});
    // Destinations without a track list of their own, such as artists and settings, show the whole
    // library, as albums do until one is opened. A playlist that no longer exists shows an empty
    // list instead.
    const DestinationCase cases[] = {
        {"all tracks", MusicSidebarDestination::of(Kind::allTracks), plain, all},
        {"artists", MusicSidebarDestination::of(Kind::artists), plain, all},
        {"settings", MusicSidebarDestination::of(Kind::settings), plain, all},
        {"albums without one opened", MusicSidebarDestination::of(Kind::albums), plain, all},
        {"an opened album", MusicSidebarDestination::of(Kind::albums), withAlbum, utf8List({"hires", "plain"})},
        {"hi-res", MusicSidebarDestination::of(Kind::hiResLossless), plain, utf8List({"hires"})},
        {"favourites", MusicSidebarDestination::of(Kind::favorites), plain, utf8List({"loved"})},
        {"queue", MusicSidebarDestination::of(Kind::queue), plain, utf8List({"hires", "plain"})},
        {"user playlist", MusicSidebarDestination::userPlaylist(playlist.id), plain, utf8List({"loved", "plain"})},
        {"missing playlist", MusicSidebarDestination::userPlaylist(QUuid::createUuid()), plain, {}},
        {"smart favourites", MusicSidebarDestination::smart(SmartPlaylistKind::favorites), plain, utf8List({"loved"})},
    };
    for (const DestinationCase& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        EXPECT_EQ(titlesOf(DisplayedTrackList::build(testCase.destination, {}, testCase.sources)), testCase.expected);
    }
}

TEST(MusicSidebarDestinationTest, keysRoundTrip)
{
    using Kind = MusicSidebarDestination::Kind;
    const MusicSidebarDestination destinations[] = {
        MusicSidebarDestination::of(Kind::allTracks), MusicSidebarDestination::of(Kind::dacAndEQ),
        MusicSidebarDestination::smart(SmartPlaylistKind::mostPlayed), MusicSidebarDestination::userPlaylist(QUuid::createUuid()),
    };
    for (const MusicSidebarDestination& destination : destinations) {
        SCOPED_TRACE(destination.key().toStdString());
        EXPECT_EQ(MusicSidebarDestination::fromKey(destination.key()), destination);
    }
    // Keys that must be refused: empty or unknown names, a payload that does not parse, and a
    // payload on a destination that takes none. Each gives an empty optional, not a default
    // destination.
    for (const char* bad : {"", "nowhere", "smartPlaylist:nothing", "userPlaylist:not-a-uuid", "allTracks:extra"})
        EXPECT_EQ(MusicSidebarDestination::fromKey(QString::fromUtf8(bad)), std::nullopt) << bad;
}

} // namespace
