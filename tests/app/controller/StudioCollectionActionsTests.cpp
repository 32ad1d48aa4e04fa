// Albums and artists as the studio plays and pages them: the open album, the artists' tracks, Play Album
// and Play Artist, and the two pages' own state.
#include "app/fixtures/StudioTest.h"
#include "app/models/AlbumDetailPage.h"
#include "app/models/ArtistsUIState.h"

#include "support/TrackFixtures.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>

namespace {

// One row of the tag table below. The year and the track number are optional because the tests
// need tracks without them, to see how an album sorts such a track and which year it shows.
struct LibraryEntry {
    const char* title;
    const char* artist;
    const char* album;
    std::optional<int> year;
    std::optional<int> trackNumber;
};

// In library order. Albums by title: Low Tide, Night Songs, Quiet Rooms; artists: Marina, The Owls.
const LibraryEntry library[] = {
    {"Dusk", "The Owls", "Night Songs", 2019, 2},
    {"Hall", "The Owls", "Quiet Rooms", std::nullopt, 1},
    {"Midnight", "The Owls", "Night Songs", std::nullopt, 1},
    {"Shore", "Marina", "Low Tide", 2021, 1},
    {"Dawn", "The Owls", "Night Songs", 2018, std::nullopt},
    {"Wave", "Marina", "Low Tide", 2021, 2},
};

// The controller over real audio files (so that playing starts the engine) with the tags above.
class StudioCollectionTest : public StudioTest {
protected:
    // Builds a snapshot from the table and starts the studio on it. A track's position in the
    // table is also the index passed to sampleTrack() and the name of its file, so the first entry
    // is sample 0 with 0.wav. Reordering the table therefore changes the expected library orders
    // and the sample index used in the play count check.
    void SetUp() override
    {
        MusicLibrarySnapshot snapshot;
        int index = 0;
        for (const LibraryEntry& entry : library) {
            // The sample supplies the fields that the table does not set, among them the play
            // count that a later test compares with.
            AudioTrack track = sampleTrack(index);
            // The increment sits here, after sampleTrack(index) has read the same value; moving it
            // up would pair a track with the next sample.
            track.url = QUrl::fromLocalFile(makeWav(QStringLiteral("%1.wav").arg(index++), 1.0));
            track.title = QString::fromUtf8(entry.title);
            track.artist = QString::fromUtf8(entry.artist);
            track.album = QString::fromUtf8(entry.album);
            track.year = entry.year;
            track.trackNumber = entry.trackNumber;
            snapshot.tracks.append(track);
        }
        start(snapshot);
        ASSERT_EQ(m_studio->library().trackCount(), 6);
        // The queue checks compare exact orders, so they hold only with shuffle off.
        ASSERT_FALSE(m_studio->settings().config().shuffleEnabled);
    }

    // Finds an album's ID by its title in the current index, so the tests need not know how IDs
    // are formed. An unknown title records a failure and gives an empty ID, which the tests
    // otherwise use to mean that no album is open.
    QString albumID(const char* title) const
    {
        for (const LibraryIndex::Album& album : m_studio->library().index().albums())
            if (album.title == QLatin1String(title))
                return album.id;
        ADD_FAILURE() << "no album " << title;
        return {};
    }

    QStringList queueTitles() const { return titlesOf(m_studio->player().queue()); }
    // An empty string stands for no current track, so the value can be compared before and after a
    // call without a check first.
    QString currentTitle() const { return m_studio->player().currentTrack() ? m_studio->player().currentTrack()->title : QString(); }
};

// Reads the open album and the artists again after a tag edit, with the selection untouched, to
// show that the browser looks them up in the library instead of keeping what it found when the
// album was opened.
TEST_F(StudioCollectionTest, theOpenAlbumAndArtistsComeFromTheLibraryAsItIsNow)
{
    MusicStudioViewModel& studio = *m_studio;
    EXPECT_FALSE(studio.browser().openAlbum());
    studio.browser().setSelectedAlbumID(albumID("Night Songs"));
    ASSERT_TRUE(studio.browser().openAlbum());
    EXPECT_EQ(titlesOf(studio.browser().openAlbum()->tracks), utf8List({"Midnight", "Dusk", "Dawn"})) << "by number, none last";
    // Midnight comes first but has no year, so Dusk's 2019 is taken; Dawn's earlier 2018 does not
    // count because it comes third.
    EXPECT_EQ(studio.browser().openAlbum()->year, 2019) << "the first year among the album's tracks in album order";

    // A tag changed since the album was opened: the open album follows the library.
    AudioTrack renamed = trackTitled(QStringLiteral("Dusk"));
    // This edits a local copy. The library sees the new title through replaceTrack(), and the
    // album is read again after the index is rebuilt.
    renamed.title = QStringLiteral("Evening");
    ASSERT_TRUE(studio.library().replaceTrack(renamed));
    studio.library().rebuildIndex();
    EXPECT_EQ(titlesOf(studio.browser().openAlbum()->tracks), utf8List({"Midnight", "Evening", "Dawn"}));

    const struct {
        const char* name;
        QStringList tracks; // none: no such artist
        // Counts different albums, not tracks: The Owls have four tracks but two albums, Night
        // Songs and Quiet Rooms.
        int albumCount;
    } artists[] = {
        {"The Owls", utf8List({"Evening", "Hall", "Midnight", "Dawn"}), 2},
        {"Marina", utf8List({"Shore", "Wave"}), 1},
        {"the owls", {}, 0}, // names are matched exactly
        {"", {}, 0},
    };
    for (const auto& artist : artists) {
        SCOPED_TRACE(artist.name);
        const std::optional<ArtistGroup> group = studio.browser().artistNamed(QString::fromUtf8(artist.name));
        // An empty track list in the table means that no group may be found at all, not that a
        // group without tracks is expected.
        ASSERT_EQ(group.has_value(), !artist.tracks.isEmpty());
        if (group) {
            // Unlike an album, an artist's tracks are not sorted by number: Evening keeps Dusk's
            // place at the front, and Midnight, number 1 of its album, stays third.
            EXPECT_EQ(titlesOf(group->tracks), artist.tracks) << "library order";
            EXPECT_EQ(group->albumCount, artist.albumCount);
        }
    }
}

// The cases run in order on one studio, so what a case leaves playing is the starting point of the
// next. Those that must be refused come first, then those that replace the queue.
TEST_F(StudioCollectionTest, playAlbumAndPlayArtistQueueTheirTracksFromTheChosenOne)
{
    MusicStudioViewModel& studio = *m_studio;
    const QString nightSongs = albumID("Night Songs");
    const struct {
        const char* name;
        QString openAlbum; // empty: none open
        std::function<void()> play;
        // For rows, the limits are tested right at the edge: Night Songs has rows 0 to 2, so 3 is
        // refused, and Marina has rows 0 and 1, so 2 is refused.
        QStringList queue; // empty: nothing plays
        const char* current;
    } cases[] = {
        {"no album open", {}, [&] { studio.browser().playAlbumTrack(0); }, {}, ""},
        {"no such album row", nightSongs, [&] { studio.browser().playAlbumTrack(3); }, {}, ""},
        {"a negative row", nightSongs, [&] { studio.browser().playAlbumTrack(-1); }, {}, ""},
        {"no such artist", {}, [&] { studio.browser().playArtistTrack(QStringLiteral("Nobody"), 0); }, {}, ""},
        {"no such artist row", {}, [&] { studio.browser().playArtistTrack(QStringLiteral("Marina"), 2); }, {}, ""},
        {"Play Album", nightSongs, [&] { studio.browser().playAlbumTrack(); }, utf8List({"Midnight", "Dusk", "Dawn"}), "Midnight"},
        {"an album row", nightSongs, [&] { studio.browser().playAlbumTrack(2); }, utf8List({"Midnight", "Dusk", "Dawn"}), "Dawn"},
        {"Play Artist", {}, [&] { studio.browser().playArtistTrack(QStringLiteral("The Owls")); },
         utf8List({"Dusk", "Hall", "Midnight", "Dawn"}), "Dusk"},
        {"an artist row", nightSongs, [&] { studio.browser().playArtistTrack(QStringLiteral("Marina"), 1); }, utf8List({"Shore", "Wave"}), "Wave"},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        studio.browser().setSelectedAlbumID(testCase.openAlbum);
        // Taken after the album is selected and just before the call, so a difference can come
        // only from the call itself.
        const QStringList queueBefore = queueTitles();
        const QString currentBefore = currentTitle();
        testCase.play();
        if (testCase.queue.isEmpty()) {
            EXPECT_EQ(queueTitles(), queueBefore) << "nothing plays";
            EXPECT_EQ(currentTitle(), currentBefore);
            continue;
        }
        EXPECT_EQ(queueTitles(), testCase.queue);
        EXPECT_EQ(currentTitle(), QString::fromUtf8(testCase.current));
        // The expected index is worked out from the title's place in the queue, which needs titles
        // to be unique there: Dawn in Midnight, Dusk, Dawn gives 2.
        EXPECT_EQ(studio.player().queueIndex(), testCase.queue.indexOf(QString::fromUtf8(testCase.current)));
        // The last case shows this best: Night Songs stays selected while a track of Marina's is
        // played.
        EXPECT_EQ(studio.browser().selectedAlbumID(), testCase.openAlbum) << "playing leaves the page as it is";
    }
    // The engine reaches the playing state some time after the call returns, so the state is
    // waited for rather than read at once.
    ASSERT_TRUE(waitUntil([&] { return studio.player().playbackState() == PlaybackState::playing; })) << "the engine plays";
    // Midnight is the third table entry, hence sample 2. It was queued by three cases but started
    // by Play Album alone, so its count rises by one: being queued does not count as a play.
    EXPECT_EQ(trackTitled(QStringLiteral("Midnight")).playCount, sampleTrack(2).playCount + 1) << "each start counts a play";
}

// Drives the page only through the browser's selection and the library, never through the page
// itself, and checks that its fields, its track model and its change signal keep up.
TEST_F(StudioCollectionTest, theAlbumPageFollowsTheOpenAlbum)
{
    MusicStudioViewModel& studio = *m_studio;
    AlbumDetailPage page;
    // Attached before the studio is set, so the model is checked through every reset or row change
    // that follows; in this mode an inconsistency ends the test program.
    QAbstractItemModelTester tester(page.tracks(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    QSignalSpy changes(&page, &AlbumDetailPage::albumChanged);
    page.setStudio(&studio);
    EXPECT_FALSE(page.isOpen());
    EXPECT_EQ(changes.size(), 0) << "nothing open, nothing changed";

    const struct {
        const char* album; // none: closed
        const char* title;
        const char* artistLine;
        QStringList tracks;
        // Dawn has no track number and sits at position 2, so it shows 3, after the real numbers 1
        // and 2.
        QList<int> numbers; // as the rows show them: the track number, else the position + 1
    } cases[] = {
        {"Night Songs", "Night Songs", "The Owls · 2019", utf8List({"Midnight", "Dusk", "Dawn"}), {1, 2, 3}},
        {"Quiet Rooms", "Quiet Rooms", "The Owls", utf8List({"Hall"}), {1}}, // no year: the artist alone
        {"Low Tide", "Low Tide", "Marina · 2021", utf8List({"Shore", "Wave"}), {1, 2}},
        {nullptr, "", "", {}, {}},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.album ? testCase.album : "closed");
        // A null title must not reach albumID(), which would report a missing album; it becomes
        // the empty ID that closes the page.
        studio.browser().setSelectedAlbumID(testCase.album ? albumID(testCase.album) : QString());
        EXPECT_EQ(page.isOpen(), testCase.album != nullptr);
        EXPECT_EQ(page.albumID(), studio.browser().selectedAlbumID());
        EXPECT_EQ(page.title(), QString::fromUtf8(testCase.title));
        EXPECT_EQ(page.artistLine(), QString::fromUtf8(testCase.artistLine));
        EXPECT_EQ(titlesOf(page.tracks()->tracks()), testCase.tracks);
        EXPECT_EQ(page.trackCount(), testCase.tracks.size());
        QList<int> numbers;
        for (int row = 0; row < page.tracks()->rowCount(); ++row)
            numbers.append(page.tracks()->index(row).data(TrackListModel::NumberRole).toInt());
        EXPECT_EQ(numbers, testCase.numbers);
        // With the page closed there is no open album to read a duration from.
        if (testCase.album)
            EXPECT_DOUBLE_EQ(page.totalDuration(), studio.browser().openAlbum()->totalDuration());
    }
    // One signal for each of the three albums and one for closing; setting the studio with nothing
    // open added none.
    EXPECT_EQ(changes.size(), 4);

    // The last case closed the page, so an album has to be opened again before the library changes
    // under it.
    studio.browser().setSelectedAlbumID(albumID("Night Songs"));
    AudioTrack renamed = trackTitled(QStringLiteral("Dawn"));
    renamed.title = QStringLiteral("Sunrise");
    ASSERT_TRUE(studio.library().replaceTrack(renamed));
    studio.library().rebuildIndex();
    EXPECT_EQ(titlesOf(page.tracks()->tracks()), utf8List({"Midnight", "Dusk", "Sunrise"})) << "the page follows the library";
}

// Checks how a choice turns into an active artist. The cases share one state object and build on
// each other, so their order matters.
TEST_F(StudioCollectionTest, theActiveArtistIsTheChosenOneOrElseTheFirst)
{
    MusicStudioViewModel& studio = *m_studio;
    ArtistsUIState state;
    QAbstractItemModelTester tester(state.tracks(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    state.setStudio(&studio);
    // Artists are ordered by name, not by first appearance: Marina is row 0 and The Owls row 1,
    // although the library begins with a track by The Owls.
    ASSERT_EQ(studio.library().artistsModel()->count(), 2);

    const struct {
        const char* name;
        std::function<void()> choose;
        // The row past the end expects 1 because row 7 is ignored and the previous case's choice
        // stands; a name that matches nothing falls back to row 0 instead.
        int row;
        const char* active;
        QStringList tracks;
        int albums;
    } cases[] = {
        {"nothing chosen", [] {}, 0, "Marina", utf8List({"Shore", "Wave"}), 1},
        {"a name", [&] { state.setSelectedArtistName(QStringLiteral("The Owls")); }, 1, "The Owls",
         utf8List({"Dusk", "Hall", "Midnight", "Dawn"}), 2},
        {"a name no artist has", [&] { state.setSelectedArtistName(QStringLiteral("the owls")); }, 0, "Marina",
         utf8List({"Shore", "Wave"}), 1},
        {"a row", [&] { state.selectRow(1); }, 1, "The Owls", utf8List({"Dusk", "Hall", "Midnight", "Dawn"}), 2},
        {"a row past the end", [&] { state.selectRow(7); }, 1, "The Owls", utf8List({"Dusk", "Hall", "Midnight", "Dawn"}), 2},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        testCase.choose();
        EXPECT_TRUE(state.hasActiveArtist());
        EXPECT_EQ(state.activeRow(), testCase.row);
        EXPECT_EQ(state.activeName(), QString::fromUtf8(testCase.active));
        EXPECT_EQ(titlesOf(state.tracks()->tracks()), testCase.tracks);
        EXPECT_EQ(state.activeTrackCount(), testCase.tracks.size());
        EXPECT_EQ(state.activeAlbumCount(), testCase.albums);
    }
    EXPECT_EQ(state.selectedArtistName(), QStringLiteral("The Owls")) << "the row chose by name";

    // The library without The Owls: the first artist is active again, under the same choice.
    QSignalSpy changes(&state, &ArtistsUIState::activeArtistChanged);
    for (const QString& title : utf8List({"Dusk", "Hall", "Midnight", "Dawn"})) {
        AudioTrack track = trackTitled(title);
        track.artist = QStringLiteral("Marina");
        ASSERT_TRUE(studio.library().replaceTrack(track));
    }
    studio.library().rebuildIndex();
    // Four tracks were replaced but the index was rebuilt once, and the active artist changes
    // once.
    EXPECT_EQ(changes.size(), 1);
    EXPECT_EQ(state.activeRow(), 0);
    EXPECT_EQ(state.activeName(), QStringLiteral("Marina"));
    // Marina's own two tracks and the four that were moved to her.
    EXPECT_EQ(state.activeTrackCount(), 6);
}

// Uses the plain fixture, since the collection fixture always loads six tracks. A name and an
// album ID are chosen although nothing can match them, which separates having a choice from having
// something to show.
TEST_F(StudioTest, anEmptyLibraryHasNoActiveArtistAndNoOpenAlbum)
{
    MusicStudioViewModel& studio = start();
    ArtistsUIState state;
    state.setStudio(&studio);
    state.setSelectedArtistName(QStringLiteral("Anyone"));
    EXPECT_FALSE(state.hasActiveArtist());
    // Without artists there is no first one to fall back to, so the row is -1 rather than 0.
    EXPECT_EQ(state.activeRow(), -1);
    EXPECT_EQ(state.tracks()->rowCount(), 0);

    AlbumDetailPage page;
    page.setStudio(&studio);
    studio.browser().setSelectedAlbumID(QStringLiteral("anyone::anything"));
    EXPECT_FALSE(page.isOpen());
    EXPECT_FALSE(studio.browser().openAlbum());
    // Both calls must return without starting anything, even though an album ID is selected.
    studio.browser().playAlbumTrack(0);
    studio.browser().playArtistTrack(QStringLiteral("Anyone"));
    EXPECT_FALSE(studio.player().currentTrack());
}

} // namespace
