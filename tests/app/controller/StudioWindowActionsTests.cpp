/*
 * Tests track selection, track sorting, sidebar rows and the sidebar list model first as plain
 * values, then the same behaviour through MusicStudioViewModel. The value tests are mostly tables:
 * a case lists inputs with the results expected, and a loop feeds them through a fresh object. The
 * tests built on StudioTest call start() first, drive the view model the way a window would
 * (clicks, keys, sidebar choices, drops), and read the result back from its models, player,
 * library and settings. Order matters in those tests, because one step works on the destination,
 * selection and queue left by the step before.
 */
#include "app/controller/StudioSidebarRows.h"
#include "app/controller/TrackTableSelection.h"
#include "app/controller/TrackTableSort.h"
#include "app/fixtures/StudioTest.h"

#include "support/TrackFixtures.h"

#include <QSignalSpy>

#include <algorithm>

namespace {

// Row n holds sampleTrack(n). The selection tests identify rows by track id, so they rely on these
// samples having distinct ids.
QList<AudioTrack> tracks(int count)
{
    QList<AudioTrack> list;
    for (int index = 0; index < count; ++index)
        list.append(sampleTrack(index));
    return list;
}

// The selected rows of `rows`, in row order.
QList<int> selectedRows(const QList<AudioTrack>& rows, const QSet<QUuid>& selected)
{
    // Walks the rows instead of the set because a QSet has no order to compare against. An id that
    // belongs to none of the rows is dropped here, so a stale id in the selection would not show
    // up in the result.
    QList<int> found;
    for (int row = 0; row < rows.size(); ++row)
        if (selected.contains(rows[row].id))
            found.append(row);
    return found;
}

// One input together with the state expected right after it. Arrow steps put 0 in `row`, which the
// loop does not read for them.
struct SelectionStep {
    enum Action { plainClick, ctrlClick, shiftClick, down, up, shiftDown, shiftUp } action;
    int row; // for clicks
    // Expected rows in ascending order, since that is how selectedRows() reports them, whatever
    // the order of the clicks.
    QList<int> selected;
    int focus;
};

// The steps of a case act on one selection in turn, so an expected result includes what the
// earlier steps left behind.
struct SelectionCase {
    const char* name;
    QList<SelectionStep> steps;
};

// Covers the two things the selection remembers between steps: the focused row and the row a range
// starts from. After a plain click on 2, a shift click on 5 gives 2 to 5 and a shift click on 0
// then gives 0 to 2, not 0 to 5: the start stays at 2 while the focus moves.
TEST(TrackTableSelectionTest, clicksAndArrowKeysSelectAsInEveryDesktopList)
{
    using S = SelectionStep;
    // The shrinking case runs through the start row: from 2 the range grows to 2–4, shrinks back
    // to 2 alone, and the next shift-up turns it round to 1–2 with the focus on 1.
    const SelectionCase cases[] = {
        {"a plain click replaces the selection",
         {{S::plainClick, 2, {2}, 2}, {S::plainClick, 4, {4}, 4}}},
        {"ctrl adds and takes away",
         {{S::plainClick, 1, {1}, 1}, {S::ctrlClick, 3, {1, 3}, 3}, {S::ctrlClick, 1, {3}, 1}}},
        {"shift selects the range from the last plain click, either way",
         {{S::plainClick, 2, {2}, 2}, {S::shiftClick, 5, {2, 3, 4, 5}, 5}, {S::shiftClick, 0, {0, 1, 2}, 0}}},
        {"a shift click with nothing clicked before selects that row",
         {{S::shiftClick, 3, {3}, 3}, {S::shiftClick, 1, {1, 2, 3}, 1}}},
        {"down starts at the top, up at the bottom",
         {{S::down, 0, {0}, 0}, {S::down, 0, {1}, 1}}},
        {"up without a focus starts at the last row", {{S::up, 0, {5}, 5}}},
        {"arrows stop at the ends",
         {{S::plainClick, 0, {0}, 0}, {S::up, 0, {0}, 0}, {S::plainClick, 5, {5}, 5}, {S::down, 0, {5}, 5}}},
        {"shift and arrows grow and shrink the range",
         {{S::plainClick, 2, {2}, 2}, {S::shiftDown, 0, {2, 3}, 3}, {S::shiftDown, 0, {2, 3, 4}, 4},
          {S::shiftUp, 0, {2, 3}, 3}, {S::shiftUp, 0, {2}, 2}, {S::shiftUp, 0, {1, 2}, 1}}},
        {"a click outside the list changes nothing", {{S::plainClick, 1, {1}, 1}, {S::plainClick, 9, {1}, 1}}},
    };
    // Six rows make 5 the last one, which is where "up" lands without a focus and where "down"
    // stops. They also put the click on row 9 outside the list.
    const QList<AudioTrack> rows = tracks(6);
    for (const SelectionCase& testCase : cases) {
        // A new object for each case, so no focus or range start leaks from the case before.
        TrackTableSelection selection;
        QSet<QUuid> selected;
        for (const SelectionStep& step : testCase.steps) {
            switch (step.action) {
            // The selection object hands back the new set instead of keeping it, so the current
            // set has to be passed in again at each step. Toggling, and a click outside the list,
            // build on that former set.
            case S::plainClick: selected = selection.click(step.row, TrackTableSelection::Click::replace, rows, selected); break;
            case S::ctrlClick: selected = selection.click(step.row, TrackTableSelection::Click::toggle, rows, selected); break;
            case S::shiftClick: selected = selection.click(step.row, TrackTableSelection::Click::extend, rows, selected); break;
            case S::down: selected = selection.move(1, false, rows, selected); break;
            case S::up: selected = selection.move(-1, false, rows, selected); break;
            case S::shiftDown: selected = selection.move(1, true, rows, selected); break;
            case S::shiftUp: selected = selection.move(-1, true, rows, selected); break;
            }
            // Checked after each step, not just at the end, so a wrong state in the middle cannot
            // be hidden by a later click that replaces it.
            EXPECT_EQ(selectedRows(rows, selected), step.selected) << testCase.name;
            EXPECT_EQ(selection.focusRow(), step.focus) << testCase.name;
        }
    }
}

// The sort state is a value: a click yields a new state, and apply() reorders a list in place by
// it.
TEST(TrackTableSortTest, columnsSortBothWaysAndKeepTiesInTheirOrder)
{
    QList<AudioTrack> list;
    // The current list size picks the sample, so the tracks start from different samples before
    // the compared fields are overwritten.
    const auto add = [&](const char* title, const char* album, std::optional<int> number, double seconds) {
        AudioTrack track = sampleTrack(static_cast<int>(list.size()));
        track.title = QString::fromUtf8(title);
        track.album = QString::fromUtf8(album);
        track.trackNumber = number;
        track.duration = seconds;
        list.append(track);
    };
    // The four tracks are chosen to collide: titles with mixed case and a number inside, two
    // albums named "Beta", one missing track number and two durations of 100.
    add("track 10", "Beta", 3, 200);
    add("Track 9", "alpha", std::nullopt, 100);
    add("Çello", "Beta", 1, 300);
    add("apple", "Gamma", 2, 100);

    struct SortCase {
        const char* column;
        // One click on a column sorts rising, a second click on the same column sorts falling.
        int clicks;
        std::initializer_list<const char*> titles;
    };
    // Title order ignores case, reads 9 as less than 10 and puts "Çello" between a and t. The
    // track without a number stays last in both directions. Falling is not the rising list
    // reversed: the two tracks of 100 seconds keep "Track 9" before "apple" either way. An unknown
    // column name leaves the list as it was.
    const SortCase cases[] = {
        {"title", 1, {"apple", "Çello", "Track 9", "track 10"}},
        {"title", 2, {"track 10", "Track 9", "Çello", "apple"}},
        {"number", 1, {"Çello", "apple", "track 10", "Track 9"}},
        {"number", 2, {"track 10", "apple", "Çello", "Track 9"}},
        {"album", 1, {"Track 9", "track 10", "Çello", "apple"}},
        {"duration", 1, {"Track 9", "apple", "track 10", "Çello"}},
        {"duration", 2, {"Çello", "track 10", "Track 9", "apple"}},
        {"nothing", 1, {"track 10", "Track 9", "Çello", "apple"}},
    };
    for (const SortCase& testCase : cases) {
        TrackTableSort sort;
        for (int click = 0; click < testCase.clicks; ++click)
            sort = sort.afterClickOn(TrackTableSort::columnFromName(QString::fromLatin1(testCase.column)));
        // A fresh copy for each case; sorting an already sorted list would change the order in
        // which ties are expected.
        QList<AudioTrack> sorted = list;
        sort.apply(sorted);
        EXPECT_EQ(titlesOf(sorted), utf8List(testCase.titles)) << testCase.column << " × " << testCase.clicks;
    }
    // Title has been clicked once here. Moving to album must not count as a second click, which
    // would make it fall.
    TrackTableSort byTitle = TrackTableSort().afterClickOn(TrackTableSort::Column::title);
    EXPECT_TRUE(byTitle.afterClickOn(TrackTableSort::Column::album).ascending) << "a new column starts rising";
}

// Looks a row up by its destination key and gives null when there is none. The pointer goes into
// `rows`, so it must not be used after that list changes or goes away.
const SidebarListModel::Row* rowFor(const QList<SidebarListModel::Row>& rows, const QString& destination)
{
    const auto found = std::find_if(rows.cbegin(), rows.cend(), [&](const auto& row) { return row.destination == destination; });
    return found == rows.cend() ? nullptr : &*found;
}

// Builds the rows twice from plain values: once for an empty library in English, once with counts
// and playlists in Turkish.
TEST(StudioSidebarRowsTest, sectionsRowsAndBadgesFollowTheLibrary)
{
    const QList<SidebarListModel::Row> empty = studioSidebarRows({}, {}, ZorvLanguage::en);
    QStringList sections;
    for (const auto& row : empty)
        if (row.kind == SidebarListModel::RowKind::section)
            sections.append(row.title);
    EXPECT_EQ(sections, utf8List({"LIBRARY", "SMART PLAYLISTS", "PLAYLISTS", "AUDIOPHILE STUDIO"}));
    for (const auto& row : empty)
        EXPECT_TRUE(row.badge.isEmpty()) << "no badge at 0: " << row.title.toStdString();
    // The single note belongs to the playlists section, which has nothing to list yet; the filled
    // sidebar below has none.
    EXPECT_EQ(std::count_if(empty.cbegin(), empty.cend(), [](const auto& row) { return row.kind == SidebarListModel::RowKind::note; }), 1);
    // The smart playlists are listed even though the library holds no tracks.
    EXPECT_EQ(std::count_if(empty.cbegin(), empty.cend(), [](const auto& row) { return row.destination.startsWith(QStringLiteral("smartPlaylist:")); }), 6);

    // One playlist with two paths and one without any, to tell a counted badge from a blank one.
    const QList<UserPlaylist> playlists {samplePlaylist(0, {QStringLiteral("/a"), QStringLiteral("/b")}), samplePlaylist(1, {})};
    // The five counts reach the badges in this order: all tracks, albums, artists, hi-res or
    // lossless, queue. Five different numbers make a swap of two of them visible.
    const QList<SidebarListModel::Row> filled = studioSidebarRows({1234, 56, 7, 8, 9}, playlists, ZorvLanguage::tr);
    struct BadgeCase {
        const char* destination;
        const char* title;
        const char* badge;
    };
    // Favorites and settings expect a blank badge because none of the five counts belongs to them.
    const BadgeCase badges[] = {
        {"allTracks", "Tüm Parçalar", "1234"}, {"albums", "Albümler", "56"},
        {"artists", "Sanatçılar", "7"},        {"hiResLossless", "Hi-Res / Kayıpsız", "8"},
        {"queue", "Çalma Kuyruğu", "9"},       {"favorites", "Favoriler", ""},
        {"settings", "Ayarlar & Loglar", ""},
    };
    for (const BadgeCase& expected : badges) {
        const SidebarListModel::Row* row = rowFor(filled, QString::fromLatin1(expected.destination));
        // Has to stop the test, since the next lines dereference the row.
        ASSERT_NE(row, nullptr) << expected.destination;
        EXPECT_EQ(row->title, QString::fromUtf8(expected.title));
        EXPECT_EQ(row->badge, QString::fromLatin1(expected.badge)) << expected.destination;
    }
    // Builds the key from the playlist's id in the same way a caller would, so the row must carry
    // that very key to be found.
    const auto playlistRow = rowFor(filled, MusicSidebarDestination::userPlaylist(playlists[0].id).key());
    ASSERT_NE(playlistRow, nullptr);
    EXPECT_EQ(playlistRow->badge, QStringLiteral("2"));
    // An empty playlist shows a blank badge, not "0".
    EXPECT_EQ(rowFor(filled, MusicSidebarDestination::userPlaylist(playlists[1].id).key())->badge, QString());
    EXPECT_EQ(std::count_if(filled.cbegin(), filled.cend(), [](const auto& row) { return row.kind == SidebarListModel::RowKind::note; }), 0)
        << "the note only stands in for an empty section";
}

// Distinguishes the two ways the model can report a change: dataChanged for rows that stay in
// place, and a reset when the set of rows differs. A reset where dataChanged would do makes a view
// rebuild itself.
TEST(SidebarListModelTest, newCountsChangeRowsInPlaceAndTheSelectionMarksTwoRows)
{
    SidebarListModel model;
    // Filled before the spies are attached, so the first fill is not counted.
    model.setRows(studioSidebarRows({3, 1, 1, 0, 0}, {}, ZorvLanguage::en));
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
    QSignalSpy changes(&model, &QAbstractItemModel::dataChanged);

    // The first count alone goes from 3 to 4, so one badge differs and the rows keep their places.
    model.setRows(studioSidebarRows({4, 1, 1, 0, 0}, {}, ZorvLanguage::en));
    EXPECT_EQ(resets.count(), 0);
    ASSERT_EQ(changes.count(), 1) << "only the All Tracks row";
    // The first argument of dataChanged is the top-left index, which tells where the changed row
    // sits. That row number is used again below.
    const int allTracks = changes[0][0].toModelIndex().row();
    EXPECT_EQ(model.data(model.index(allTracks), SidebarListModel::BadgeRole).toString(), QStringLiteral("4"));

    model.setSelectedDestination(QStringLiteral("allTracks"));
    model.setSelectedDestination(QStringLiteral("albums"));
    // The spy still holds the signal from the badge change: 1 for the badge, 1 for marking All
    // Tracks, then 2 for unmarking it and marking Albums, together 4.
    EXPECT_EQ(changes.count(), 4) << "All Tracks marked, then All Tracks and Albums";
    EXPECT_FALSE(model.data(model.index(allTracks), SidebarListModel::IsSelectedRole).toBool());
    // Relies on the Albums row coming directly after All Tracks.
    EXPECT_TRUE(model.data(model.index(allTracks + 1), SidebarListModel::IsSelectedRole).toBool());

    model.setRows(studioSidebarRows({4, 1, 1, 0, 0}, {samplePlaylist(0, {})}, ZorvLanguage::en));
    EXPECT_EQ(resets.count(), 1) << "a new playlist row changes the shape";
}

using StudioWindowActionsTest = StudioTest;

TEST_F(StudioWindowActionsTest, theSidebarFollowsTheLibraryAndClosesTheAlbumPage)
{
    MusicStudioViewModel& studio = start(sampleLibrary(9, 1));
    const SidebarListModel& sidebar = *studio.sidebarModel();
    EXPECT_EQ(rowFor(sidebar.rows(), QStringLiteral("allTracks"))->badge, QStringLiteral("9"));
    // Compared with the albums model itself, so the check does not depend on how the sample
    // library divides its tracks into albums.
    EXPECT_EQ(rowFor(sidebar.rows(), QStringLiteral("albums"))->badge, QString::number(studio.library().albumsModel()->count()));

    // Playing one row puts the whole displayed list into the queue, so the queue badge reads 9 and
    // not 1.
    studio.playDisplayedTrack(0);
    EXPECT_EQ(rowFor(sidebar.rows(), QStringLiteral("queue"))->badge, QStringLiteral("9"));
    // The sidebar must take its titles anew when the language changes, although the library has
    // not.
    studio.language().select(ZorvLanguage::tr);
    EXPECT_EQ(rowFor(sidebar.rows(), QStringLiteral("allTracks"))->title, QStringLiteral("Tüm Parçalar"));
    studio.language().select(ZorvLanguage::en);

    // The album page stays open only for the Albums row.
    studio.selectSidebarDestination(QStringLiteral("albums"));
    studio.setSelectedAlbumID(studio.library().albumsModel()->albums().front().id);
    // Without an open album the checks below would hold for the wrong reason.
    ASSERT_FALSE(studio.selectedAlbumID().isEmpty());
    studio.selectSidebarDestination(QStringLiteral("albums"));
    EXPECT_FALSE(studio.selectedAlbumID().isEmpty());
    for (const char* key : {"artists", "smartPlaylist:favorites", "lyrics", "allTracks"}) {
        // Opened again for each key, because the previous round has closed the page.
        studio.setSelectedAlbumID(studio.library().albumsModel()->albums().front().id);
        studio.selectSidebarDestination(QString::fromLatin1(key));
        EXPECT_EQ(studio.selectedDestinationKey(), QString::fromLatin1(key));
        EXPECT_TRUE(studio.selectedAlbumID().isEmpty()) << key;
    }
    // Turns the found row into an index to ask for its mark. "allTracks" is the last key of the
    // loop above, so it is the selected destination at this point.
    EXPECT_TRUE(sidebar.data(sidebar.index(static_cast<int>(std::find_if(sidebar.rows().cbegin(), sidebar.rows().cend(),
        [](const auto& row) { return row.destination == QStringLiteral("allTracks"); }) - sidebar.rows().cbegin())),
        SidebarListModel::IsSelectedRole).toBool());
}

TEST_F(StudioWindowActionsTest, rowClicksMarkTheRowsAndTheKeyboardPlaysTheFocusedOne)
{
    MusicStudioViewModel& studio = start(sampleLibrary(6, 0));
    TrackListModel& table = *studio.displayedTracksModel();
    // Reads the mark through the model's role, as a view does, so it also proves that the
    // selection reaches the table.
    const auto isSelected = [&](int row) { return table.data(table.index(row), TrackListModel::IsSelectedRole).toBool(); };

    studio.clickDisplayedTrack(1, Qt::NoModifier);
    studio.clickDisplayedTrack(3, Qt::ControlModifier);
    EXPECT_TRUE(isSelected(1));
    EXPECT_TRUE(isSelected(3));
    EXPECT_FALSE(isSelected(2));
    EXPECT_EQ(studio.selectedTrackIDs().size(), 2);

    // Row 1 drops out: the ctrl click on 3 had moved the start of the range, and a shift click
    // replaces what was selected outside it.
    studio.clickDisplayedTrack(4, Qt::ShiftModifier);
    EXPECT_EQ(studio.selectedTrackIDs().size(), 2) << "rows 3 and 4: the range starts at the last click";
    // Moves the focus from 4 to 3 without extending, which leaves row 3 as the whole selection.
    studio.moveTrackSelection(-1, false);
    EXPECT_EQ(studio.focusedTrackRow(), 3);
    EXPECT_EQ(studio.selectedTrackIDs(), QSet<QUuid> {table.tracks()[3].id});
    studio.playFocusedTrack();
    // Must stop the test when nothing plays, since the optional is dereferenced next.
    ASSERT_TRUE(studio.player().currentTrack());
    EXPECT_EQ(studio.player().currentTrack()->id, table.tracks()[3].id);
    EXPECT_EQ(titlesOf(studio.player().queue()), titlesOf(table.tracks())) << "the list shown is the queue";

    studio.clearTrackSelection();
    EXPECT_FALSE(isSelected(3));
    // A new list (another destination) has no keyboard focus of its own yet.
    studio.selectSidebarDestination(QStringLiteral("smartPlaylist:favorites"));
    EXPECT_EQ(studio.focusedTrackRow(), -1);
}

// Sorting belongs to the view, and playback takes over the order on screen. The queue has its own
// order, so sort requests are ignored while it is displayed.
TEST_F(StudioWindowActionsTest, aSortedViewPlaysInTheOrderShownButTheQueueKeepsItsOrder)
{
    MusicStudioViewModel& studio = start(sampleLibrary(5, 0));
    QSignalSpy sorts(&studio, &MusicStudioViewModel::trackSortChanged);
    studio.sortDisplayedTracksBy(QStringLiteral("duration"));
    // The second request for the same column turns it from rising to falling.
    studio.sortDisplayedTracksBy(QStringLiteral("duration"));
    EXPECT_EQ(sorts.count(), 2);
    EXPECT_EQ(studio.sortColumnName(), QStringLiteral("duration"));
    EXPECT_FALSE(studio.sortAscending());
    // Kept as the reference for the rest of the test: the queue is compared with this order even
    // after the view has moved on.
    const QList<AudioTrack> shown = studio.displayedTracks();
    ASSERT_EQ(shown.size(), 5);
    // The strict comparison lets equal durations stand next to each other, so ties do not fail the
    // check.
    EXPECT_TRUE(std::is_sorted(shown.cbegin(), shown.cend(),
                               [](const AudioTrack& a, const AudioTrack& b) { return a.duration > b.duration; }));

    studio.playAllDisplayed();
    EXPECT_EQ(studio.player().currentTrack()->id, shown.first().id);
    EXPECT_EQ(titlesOf(studio.player().queue()), titlesOf(shown));

    studio.selectSidebarDestination(QStringLiteral("queue"));
    studio.sortDisplayedTracksBy(QStringLiteral("title"));
    EXPECT_EQ(sorts.count(), 2) << "the queue is not sorted";
    EXPECT_EQ(titlesOf(studio.displayedTracks()), titlesOf(shown));

    // Delete in the queue takes the focused entry away and focuses the one that moved up.
    studio.clickDisplayedTrack(2, Qt::NoModifier);
    studio.removeFocusedQueueEntry();
    ASSERT_EQ(studio.player().queue().size(), 4);
    EXPECT_FALSE(studio.player().queue().contains(shown[2]));
    EXPECT_EQ(studio.selectedTrackIDs(), QSet<QUuid> {shown[3].id});
}

// With a search active, a displayed row number is no longer a queue index, so removal has to find
// the entry by what the row shows.
TEST_F(StudioWindowActionsTest, removingARowOfASearchedQueueRemovesThatEntry)
{
    MusicStudioViewModel& studio = start(sampleLibrary(6, 0));
    studio.playDisplayedTrack(0);
    const QList<AudioTrack> queued = studio.player().queue();
    studio.selectSidebarDestination(QStringLiteral("queue"));
    // Only the tracks of "Artist 1" are shown; the queue starts with another artist.
    studio.setSearchQuery(QStringLiteral("Artist 1"));
    // The search is debounced, so the fixture's clock is moved on by that delay before the
    // filtered list is read.
    m_clock.advance(MusicStudioViewModel::searchDebounceSeconds);
    ASSERT_GE(studio.displayedTracks().size(), 1);
    ASSERT_LT(studio.displayedTracks().size(), queued.size()) << "the search thins the queue out";
    // Because the queue begins with a track the search hides, this entry sits at a higher index in
    // the queue than in the list. Removing by the row number would take out a different track.
    const AudioTrack target = studio.displayedTracks().constLast();
    const int row = static_cast<int>(studio.displayedTracks().size()) - 1;

    studio.removeDisplayedQueueEntry(row);
    ASSERT_EQ(studio.player().queue().size(), queued.size() - 1);
    for (const AudioTrack& track : studio.player().queue())
        EXPECT_NE(track.id, target.id) << "the entry shown in that row left, not the one at that index";
}

TEST_F(StudioWindowActionsTest, contextMenuHeartsAndPlaylistsReachTheLibrary)
{
    MusicStudioViewModel& studio = start(sampleLibrary(4, 0));
    studio.playDisplayedTrack(0);
    const QList<AudioTrack> shown = studio.displayedTracks();

    studio.playDisplayedTrackNext(3);
    ASSERT_GE(studio.player().queue().size(), 2);
    EXPECT_EQ(studio.player().queue()[studio.player().queueIndex() + 1].id, shown[3].id);
    // Read after the "play next" step, so the following check measures the effect of adding to the
    // queue alone.
    const qsizetype queued = studio.player().queue().size();
    // This track is already in the queue from playing the list, and still the queue grows by one:
    // the same track may be queued twice.
    studio.addDisplayedTrackToQueue(2);
    EXPECT_EQ(studio.player().queue().size(), queued + 1);
    EXPECT_EQ(studio.player().queue().constLast().id, shown[2].id);

    // Remembered before the toggle and compared for a difference, so the test works whichever way
    // the sample starts out.
    const bool wasFavorite = shown[1].isFavorite;
    studio.toggleFavoriteTrack(shown[1].id.toString());
    EXPECT_NE(studio.displayedTracks()[1].isFavorite, wasFavorite);
    const bool currentWasFavorite = studio.player().currentTrack()->isFavorite;
    studio.toggleFavoriteOfCurrentTrack();
    EXPECT_NE(studio.player().currentTrack()->isFavorite, currentWasFavorite);

    // Opens the tag editor and narrows the selection to this one track, so that the editor works
    // on nothing else.
    studio.editTagsOfDisplayedTrack(2);
    EXPECT_EQ(studio.selectedDestinationKey(), QStringLiteral("batchTagEditor"));
    EXPECT_EQ(studio.selectedTrackIDs(), QSet<QUuid> {shown[2].id});

    studio.createPlaylistNamed(QStringLiteral("  "));
    EXPECT_TRUE(studio.library().playlists().isEmpty()) << "a blank name makes no playlist";
    studio.createPlaylistNamed(QStringLiteral("Road"));
    ASSERT_EQ(studio.library().playlists().size(), 1);
    // The tag editor is still the destination, so the track list has to be displayed again before
    // its rows can be clicked.
    studio.selectSidebarDestination(QStringLiteral("allTracks"));
    studio.clickDisplayedTrack(0, Qt::NoModifier);
    studio.clickDisplayedTrack(1, Qt::ControlModifier);
    studio.addSelectedTracksToPlaylist(studio.library().playlists()[0].id.toString());
    EXPECT_EQ(studio.library().playlists()[0].trackPaths.size(), 2);
}

TEST_F(StudioWindowActionsTest, droppedFoldersAreWatchedAndDroppedFilesPlay)
{
    MusicStudioViewModel& studio = start();
    const QString elsewhere = m_home.filePath(QStringLiteral("Dropped"));
    const QString song = makeWav(elsewhere + QStringLiteral("/song.wav"));
    const QString folder = m_home.filePath(QStringLiteral("More Music"));
    makeWav(folder + QStringLiteral("/inside.flac"));

    // Three kinds of drop at once: a local file that should play, a folder that should be watched,
    // and a web address that must add no track.
    studio.openDroppedURLs({QUrl::fromLocalFile(song), QUrl::fromLocalFile(folder), QUrl(QStringLiteral("https://example.org/a.mp3"))});
    // Waits for all three conditions because the results need not arrive together. The expected 2
    // tracks are the dropped song and the one inside the folder.
    ASSERT_TRUE(waitUntil([&] { return studio.player().currentTrack().has_value() && studio.library().trackCount() == 2 && !studio.library().isScanning(); }));
    EXPECT_EQ(studio.player().currentTrack()->url, QUrl::fromLocalFile(song));
    EXPECT_TRUE(studio.settings().watchedFolders().contains(folder));
    EXPECT_EQ(studio.settings().watchedFolders().size(), 2);
}

} // namespace
