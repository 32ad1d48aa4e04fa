/*
 * Checks which tracks each smart playlist picks from a library and in what order. The tests build
 * small libraries with `track`, change the fields that matter and compare the resulting titles
 * through `members`. The current time is passed to the engine as a fixed value, so the date rules
 * give the same result on any day. Limits, ties and the input list staying unchanged are covered
 * as well.
 */
#include "core/playlists/SmartPlaylistEngine.h"

#include "support/TrackFixtures.h"

#include <gtest/gtest.h>

namespace {

const QDateTime now = QDateTime(QDate(2026, 12, 13), QTime(12, 0), Qt::UTC);

// Added a year before `now`, so a track falls outside the recent window unless a test moves its
// date. The title also becomes the file name, which matters where a list sorts by it.
AudioTrack track(const char* title, AudioCodecKind codec = AudioCodecKind::mp3, double rate = 44100, int bits = 16)
{
    AudioTrack t = qualityTrack(codec, rate, bits);
    t.title = QString::fromUtf8(title);
    t.url = QUrl::fromLocalFile(QStringLiteral("/music/%1.%2").arg(t.title, codec.rawValue()));
    t.dateAdded = now.addDays(-365);
    return t;
}


// Returns titles in the engine's order, so a comparison checks selection and sorting at once.
QStringList members(SmartPlaylistKind kind, const QList<AudioTrack>& library)
{
    return titlesOf(SmartPlaylistEngine::tracks(kind, library, now));
}

// The rows stand in the order `allCases` must return, so moving or adding a kind means changing
// this table too.
TEST(SmartPlaylistKind, sidebarOrderNamesAndSymbols)
{
    const struct {
        SmartPlaylistKind kind;
        const char* raw;
        const char* symbol;
        QString english;
        QString turkish;
    } cases[] = {
        {SmartPlaylistKind::hiResLossless, "hiResLossless", "waveform.badge.magnifyingglass",
         QStringLiteral("Hi-Res Lossless"), QStringLiteral("Hi-Res Kayıpsız")},
        {SmartPlaylistKind::flacAlacVault, "flacAlacVault", "opticaldisc.fill", QStringLiteral("FLAC / ALAC Vault"),
         QStringLiteral("FLAC / ALAC Kasası")},
        {SmartPlaylistKind::recentlyAdded, "recentlyAdded", "clock.arrow.circlepath", QStringLiteral("Recently Added"),
         QStringLiteral("Son Eklenenler")},
        {SmartPlaylistKind::mostPlayed, "mostPlayed", "flame.fill", QStringLiteral("Most Played"),
         QStringLiteral("En Çok Dinlenenler")},
        {SmartPlaylistKind::favorites, "favorites", "heart.fill", QStringLiteral("Favorites"),
         QStringLiteral("Favoriler")},
        {SmartPlaylistKind::missingMetadata, "missingMetadata", "tag.slash.fill", QStringLiteral("Missing Metadata"),
         QStringLiteral("Eksik Etiketler")},
    };
    // Stops the test on a size mismatch, before the loop indexes both lists with the same `i`.
    ASSERT_EQ(std::size(cases), SmartPlaylistKind::allCases().size());
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const auto& c = cases[i];
        EXPECT_EQ(SmartPlaylistKind::allCases()[i], c.kind);
        EXPECT_EQ(c.kind.rawValue().toStdString(), c.raw);
        EXPECT_EQ(SmartPlaylistKind::fromRawValue(QString::fromLatin1(c.raw)), c.kind);
        EXPECT_EQ(c.kind.symbolName().toStdString(), c.symbol);
        EXPECT_EQ(c.kind.localizedTitle(ZorvLanguage::en), c.english);
        EXPECT_EQ(c.kind.localizedTitle(ZorvLanguage::tr), c.turkish);
    }
}

// Includes the recently added list, whose fallback to the newest tracks has nothing to fall back
// on here.
TEST(SmartPlaylistEngine, emptyLibraryGivesEmptyLists)
{
    for (SmartPlaylistKind kind : SmartPlaylistKind::allCases())
        EXPECT_TRUE(SmartPlaylistEngine::tracks(kind, {}, now).isEmpty()) << kind.rawValue().toStdString();
}

TEST(SmartPlaylistEngine, hiResAndVaultFollowFormatRules)
{
    // Hi-res needs both a lossless codec and enough resolution: the 96000 Hz, 24-bit MP3 fails on
    // the codec, "Beta" at 48000 Hz and 16 bits on the resolution. The vault looks only at the
    // codec, so it takes FLAC and ALAC of any quality.
    const QList<AudioTrack> library = {
        track("cd flac", AudioCodecKind::flac, 44100, 16),    track("hires wav", AudioCodecKind::wav, 96000, 24),
        track("alac", AudioCodecKind::alac, 44100, 16),       track("192k", AudioCodecKind::flac, 192000, 24),
        track("96k 32bit", AudioCodecKind::aiff, 96000, 32),  track("lossy 96k", AudioCodecKind::mp3, 96000, 24),
        track("Beta", AudioCodecKind::flac, 48000, 16),
    };
    EXPECT_EQ(members(SmartPlaylistKind::hiResLossless, library),
              utf8List({"192k", "96k 32bit", "hires wav"}));
    // Sorting ignores case: "Beta" stands between "alac" and "cd flac", whereas a plain character
    // comparison would put it before "alac".
    EXPECT_EQ(members(SmartPlaylistKind::flacAlacVault, library), utf8List({"192k", "alac", "Beta", "cd flac"}));
}

TEST(SmartPlaylistEngine, recentlyAddedKeepsThirtyDaysAndAtMostAHundred)
{
    QList<AudioTrack> library;
    for (int i = 0; i < 250; ++i) {
        library.append(track("t"));
        library.last().title = QString::number(i);
        // One minute apart, so the oldest, number 249, is 4 hours 9 minutes before `now`. All 250
        // are recent and only the limit of 100 cuts the list.
        library.last().dateAdded = now.addSecs(-i * 60);
    }
    QStringList newest;
    for (int i = 0; i < 100; ++i)
        newest.append(QString::number(i));
    EXPECT_EQ(members(SmartPlaylistKind::recentlyAdded, library), newest) << "250 added today";

    // Moves the whole library out of the window while keeping its order, so the same hundred
    // titles are expected from the fallback.
    for (AudioTrack& t : library)
        t.dateAdded = t.dateAdded.addDays(-400);
    EXPECT_EQ(members(SmartPlaylistKind::recentlyAdded, library), newest) << "nothing recent: the newest overall";

    // The window includes its boundary, and one second more is out. As one track qualifies, the
    // fallback must not add the two older ones.
    QList<AudioTrack> edge = {track("old"), track("exactly 30 days"), track("just over")};
    edge[1].dateAdded = now.addSecs(-SmartPlaylistEngine::recentWindowSeconds);
    edge[2].dateAdded = now.addSecs(-SmartPlaylistEngine::recentWindowSeconds - 1);
    EXPECT_EQ(members(SmartPlaylistKind::recentlyAdded, edge), utf8List({"exactly 30 days"}));
}

TEST(SmartPlaylistEngine, mostPlayedAndFavoritesOrderByCountThenTitle)
{
    QList<AudioTrack> library = {track("never"), track("zulu"), track("Alpha"), track("mike"), track("echo")};
    // Matched to the library by index. "never" has zero plays and must not be listed; "zulu" and
    // "Alpha" tie at 5 and are settled by title.
    const int plays[] = {0, 5, 5, 9, 1};
    for (qsizetype i = 0; i < library.size(); ++i)
        library[i].playCount = plays[i];
    EXPECT_EQ(members(SmartPlaylistKind::mostPlayed, library), utf8List({"mike", "Alpha", "zulu", "echo"}));

    // Favorites go by title alone: "echo" with 1 play comes before "zulu" with 5.
    library[1].isFavorite = library[2].isFavorite = library[4].isFavorite = true;
    EXPECT_EQ(members(SmartPlaylistKind::favorites, library), utf8List({"Alpha", "echo", "zulu"}));
}

// Equal titles and counts leave the sort nothing to decide by, so it must be stable or the copies
// could change places between calls.
TEST(SmartPlaylistEngine, tiesKeepLibraryOrder)
{
    QList<AudioTrack> library = {track("same"), track("same"), track("same")};
    for (qsizetype i = 0; i < library.size(); ++i) {
        library[i].isFavorite = true;
        library[i].playCount = 2;
        library[i].album = QString::number(i); // tells the copies apart
    }
    for (SmartPlaylistKind kind : {SmartPlaylistKind::favorites, SmartPlaylistKind::mostPlayed}) {
        const QList<AudioTrack> result = SmartPlaylistEngine::tracks(kind, library, now);
        ASSERT_EQ(result.size(), 3);
        for (qsizetype i = 0; i < 3; ++i)
            EXPECT_EQ(result[i].album, QString::number(i));
    }
}

TEST(SmartPlaylistEngine, missingMetadataSortsByFileName)
{
    // A genre of blanks counts as missing, and so does an absent year. The track whose title is
    // cleared is not expected, so an empty title alone does not qualify. The order follows the
    // file names, alpha.mp3 before Beta.flac, again ignoring case.
    QList<AudioTrack> library = {track("complete"), track("no year"), track("no title"), track("blank genre")};
    library[1].year.reset();
    library[1].url = QUrl::fromLocalFile(QStringLiteral("/z/Beta.flac"));
    library[2].title.clear();
    library[3].genre = QStringLiteral("   ");
    library[3].url = QUrl::fromLocalFile(QStringLiteral("/a/alpha.mp3"));
    EXPECT_EQ(members(SmartPlaylistKind::missingMetadata, library), utf8List({"blank genre", "no year"}));
}

TEST(SmartPlaylistEngine, leavesTheLibraryUntouched)
{
    // Stored as b, a, the reverse of the sorted result, so sorting the caller's list in place
    // would show up in the comparison.
    QList<AudioTrack> library = {track("b"), track("a")};
    library[0].isFavorite = library[1].isFavorite = true;
    const QList<AudioTrack> before = library;
    SmartPlaylistEngine::tracks(SmartPlaylistKind::favorites, library, now);
    EXPECT_EQ(library, before);
}

} // namespace
