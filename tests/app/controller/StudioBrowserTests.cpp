// What the window browses: the sidebar and its rows, the search, the open album, the track table's
// sort, selection and keyboard, and the list shown following the library; with the helpers they use on
// their own (the selection, the sort, the sidebar rows).
#include "app/controller/StudioSidebarRows.h"
#include "app/controller/TrackTableSelection.h"
#include "app/controller/TrackTableSort.h"
#include "app/fixtures/StudioBrowserTest.h"

#include "support/TrackFixtures.h"

#include <QSignalSpy>

#include <algorithm>

namespace {

// Gives the sample tracks numbered 0 to count - 1, in that order; a count of 0 gives an empty
// list.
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
    // The rows are walked instead of the set, because a QSet has no order of its own. Selected ids
    // that are not among the rows are left out.
    QList<int> found;
    for (int row = 0; row < rows.size(); ++row)
        if (selected.contains(rows[row].id))
            found.append(row);
    return found;
}

// One click or key press with the state expected right after it. The steps of a case build on each
// other. Arrow steps write 0 for the row, which is not used: they start from the focus left by the
// step before.
struct SelectionStep {
    enum Action { plainClick, ctrlClick, shiftClick, down, up, shiftDown, shiftUp } action;
    int row; // for clicks
    // Written in rising order, as selectedRows() returns them; a QList comparison would fail on
    // any other order.
    QList<int> selected;
    // The row the keyboard stands on after the step. It can be a row that is not selected, as when
    // Ctrl takes row 1 away and the focus still goes there.
    int focus;
};

// A named run of steps that begins with nothing selected; the name is printed when a check fails.
struct SelectionCase {
    const char* name;
    QList<SelectionStep> steps;
};

TEST(TrackTableSelectionTest, clicksAndArrowKeysSelectAsInEveryDesktopList)
{
    using S = SelectionStep;
    // Shift ranges run from a fixed start, not from the focus. After a click on 2, Shift on 5
    // gives 2 to 5, and Shift on 0 then gives 0 to 2, because the start is still 2. Without an
    // earlier click, the first Shift click sets the start: 3, then 1 to 3. Shift with arrows works
    // the same way: from 2 the range grows down to 4, shrinks back to 2 and then grows upward to
    // 1.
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
    // Six rows make 5 the last valid one, which is where Up starts without a focus; row 9 lies
    // outside the list.
    const QList<AudioTrack> rows = tracks(6);
    for (const SelectionCase& testCase : cases) {
        // Both start fresh for each case. The object remembers the focus and the range start
        // between steps, while the selected ids belong to the caller: each call takes the current
        // set and returns the new one, so the result has to be assigned back.
        TrackTableSelection selection;
        QSet<QUuid> selected;
        for (const SelectionStep& step : testCase.steps) {
            switch (step.action) {
            case S::plainClick: selected = selection.click(step.row, TrackTableSelection::Click::replace, rows, selected); break;
            case S::ctrlClick: selected = selection.click(step.row, TrackTableSelection::Click::toggle, rows, selected); break;
            case S::shiftClick: selected = selection.click(step.row, TrackTableSelection::Click::extend, rows, selected); break;
            // Arrow keys become a step of 1 or -1; the second argument says whether the range is
            // extended, as with Shift held.
            case S::down: selected = selection.move(1, false, rows, selected); break;
            case S::up: selected = selection.move(-1, false, rows, selected); break;
            case S::shiftDown: selected = selection.move(1, true, rows, selected); break;
            case S::shiftUp: selected = selection.move(-1, true, rows, selected); break;
            }
            // Checked after each step and not just at the end, so a wrong state in the middle of a
            // case is caught.
            EXPECT_EQ(selectedRows(rows, selected), step.selected) << testCase.name;
            EXPECT_EQ(selection.focusRow(), step.focus) << testCase.name;
        }
    }
}

TEST(TrackTableSortTest, columnsSortBothWaysAndKeepTiesInTheirOrder)
{
    QList<AudioTrack> list;
    // The sample track is numbered by the list's current size, so each one differs; then the four
    // fields that are sorted on are overwritten.
    const auto add = [&](const char* title, const char* album, std::optional<int> number, double seconds) {
        AudioTrack track = sampleTrack(static_cast<int>(list.size()));
        track.title = QString::fromUtf8(title);
        track.album = QString::fromUtf8(album);
        track.trackNumber = number;
        track.duration = seconds;
        list.append(track);
    };
    // The four tracks hold the awkward cases: upper and lower case, numbers inside titles, a
    // letter outside ASCII, a missing track number, two tracks on Beta and two that last 100
    // seconds.
    add("track 10", "Beta", 3, 200);
    add("Track 9", "alpha", std::nullopt, 100);
    add("Çello", "Beta", 1, 300);
    add("apple", "Gamma", 2, 100);

    // A column, the number of clicks on its header and the titles expected from top to bottom. One
    // click sorts rising, two clicks falling.
    struct SortCase {
        const char* column;
        int clicks;
        std::initializer_list<const char*> titles;
    };
    // Titles ignore case and compare numbers by value, so Track 9 comes before track 10. The track
    // without a number stays last in both directions. Ties keep the order of the input even when
    // falling: at 100 seconds, Track 9 stays ahead of apple for one click and for two. On Beta,
    // track 10 stays ahead of Çello for the same reason. An unknown column leaves the list as it
    // was.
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
        // Each click returns a new sort and does not change the old one, so dropping the result
        // would lose the click.
        for (int click = 0; click < testCase.clicks; ++click)
            sort = sort.afterClickOn(TrackTableSort::columnFromName(QString::fromLatin1(testCase.column)));
        // Each case sorts a new copy. Sorting the same list again would carry over the order of
        // the case before and change how ties fall.
        QList<AudioTrack> sorted = list;
        sort.apply(sorted);
        EXPECT_EQ(titlesOf(sorted), utf8List(testCase.titles)) << testCase.column << " × " << testCase.clicks;
    }
    // The album column is clicked while the title column is in use; the direction belongs to the
    // clicked column and starts over.
    TrackTableSort byTitle = TrackTableSort().afterClickOn(TrackTableSort::Column::title);
    EXPECT_TRUE(byTitle.afterClickOn(TrackTableSort::Column::album).ascending) << "a new column starts rising";
}

// Returns the row with that destination, or null when there is none. The pointer leads into the
// list passed in, so it is valid only as long as that list lives and is not changed. With a
// temporary list it has to be used within the same expression.
const SidebarListModel::Row* rowFor(const QList<SidebarListModel::Row>& rows, const QString& destination)
{
    const auto found = std::find_if(rows.cbegin(), rows.cend(), [&](const auto& row) { return row.destination == destination; });
    return found == rows.cend() ? nullptr : &*found;
}

TEST(StudioSidebarRowsTest, sectionsRowsAndBadgesFollowTheLibrary)
{
    // All counts are zero and there are no playlists, which leaves the fixed sections and rows.
    const QList<SidebarListModel::Row> empty = studioSidebarRows({}, {}, ZorvLanguage::en);
    QStringList sections;
    for (const auto& row : empty)
        if (row.kind == SidebarListModel::RowKind::section)
            sections.append(row.title);
    EXPECT_EQ(sections, utf8List({"LIBRARY", "SMART PLAYLISTS", "PLAYLISTS", "AUDIOPHILE STUDIO"}));
    for (const auto& row : empty)
        EXPECT_TRUE(row.badge.isEmpty()) << "no badge at 0: " << row.title.toStdString();
    // The single note row stands under Playlists, the only section that has nothing to list.
    EXPECT_EQ(std::count_if(empty.cbegin(), empty.cend(), [](const auto& row) { return row.kind == SidebarListModel::RowKind::note; }), 1);
    // Smart playlists have no row kind checked here; they are recognised by the prefix of their
    // destination key.
    EXPECT_EQ(std::count_if(empty.cbegin(), empty.cend(), [](const auto& row) { return row.destination.startsWith(QStringLiteral("smartPlaylist:")); }), 6);

    // One playlist with two paths and one with none, to see both a badge of 2 and an empty badge.
    const QList<UserPlaylist> playlists {samplePlaylist(0, {QStringLiteral("/a"), QStringLiteral("/b")}), samplePlaylist(1, {})};
    // The five counts are, in order, tracks, albums, artists, hi-res tracks and queue entries. All
    // differ, so a swapped pair would show up in the badges below.
    const QList<SidebarListModel::Row> filled = studioSidebarRows({1234, 56, 7, 8, 9}, playlists, ZorvLanguage::tr);
    struct BadgeCase {
        const char* destination;
        const char* title;
        const char* badge;
    };
    // Favorites and Settings are given no count, so their badge stays empty even in a filled
    // library.
    const BadgeCase badges[] = {
        {"allTracks", "Tüm Parçalar", "1234"}, {"albums", "Albümler", "56"},
        {"artists", "Sanatçılar", "7"},        {"hiResLossless", "Hi-Res / Kayıpsız", "8"},
        {"queue", "Çalma Kuyruğu", "9"},       {"favorites", "Favoriler", ""},
        {"settings", "Ayarlar & Loglar", ""},
    };
    for (const BadgeCase& expected : badges) {
        const SidebarListModel::Row* row = rowFor(filled, QString::fromLatin1(expected.destination));
        // Stops here when the row is missing, because the next lines dereference the pointer.
        ASSERT_NE(row, nullptr) << expected.destination;
        EXPECT_EQ(row->title, QString::fromUtf8(expected.title));
        EXPECT_EQ(row->badge, QString::fromLatin1(expected.badge)) << expected.destination;
    }
    // The row is looked up by the key made from the playlist's id, the same key the browser uses
    // as its destination.
    const auto playlistRow = rowFor(filled, MusicSidebarDestination::userPlaylist(playlists[0].id).key());
    ASSERT_NE(playlistRow, nullptr);
    EXPECT_EQ(playlistRow->badge, QStringLiteral("2"));
    EXPECT_EQ(rowFor(filled, MusicSidebarDestination::userPlaylist(playlists[1].id).key())->badge, QString());
    EXPECT_EQ(std::count_if(filled.cbegin(), filled.cend(), [](const auto& row) { return row.kind == SidebarListModel::RowKind::note; }), 0)
        << "the note only stands in for an empty section";
}

TEST(SidebarListModelTest, newCountsChangeRowsInPlaceAndTheSelectionMarksTwoRows)
{
    SidebarListModel model;
    // The first fill comes before the spies are connected, so the reset it may cause is not
    // counted.
    model.setRows(studioSidebarRows({3, 1, 1, 0, 0}, {}, ZorvLanguage::en));
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
    QSignalSpy changes(&model, &QAbstractItemModel::dataChanged);

    // Only the first count differs, 3 against 4, while the rows themselves stay the same. The
    // model must therefore report one changed row and no reset, since a reset makes a view rebuild
    // everything.
    model.setRows(studioSidebarRows({4, 1, 1, 0, 0}, {}, ZorvLanguage::en));
    EXPECT_EQ(resets.count(), 0);
    ASSERT_EQ(changes.count(), 1) << "only the All Tracks row";
    // The row number is taken from the signal's first argument, so the case does not depend on
    // where All Tracks stands.
    const int allTracks = changes[0][0].toModelIndex().row();
    EXPECT_EQ(model.data(model.index(allTracks), SidebarListModel::BadgeRole).toString(), QStringLiteral("4"));

    model.setSelectedDestination(QStringLiteral("allTracks"));
    model.setSelectedDestination(QStringLiteral("albums"));
    // The sum is 1 for the new count, 1 for marking All Tracks, and 2 for the move to Albums,
    // which unmarks one row and marks the other.
    EXPECT_EQ(changes.count(), 4) << "All Tracks marked, then All Tracks and Albums";
    EXPECT_FALSE(model.data(model.index(allTracks), SidebarListModel::IsSelectedRole).toBool());
    // Albums comes directly below All Tracks.
    EXPECT_TRUE(model.data(model.index(allTracks + 1), SidebarListModel::IsSelectedRole).toBool());

    // The playlist row takes the place of the note. That is another kind of row and not just a new
    // value, so the model resets.
    model.setRows(studioSidebarRows({4, 1, 1, 0, 0}, {samplePlaylist(0, {})}, ZorvLanguage::en));
    EXPECT_EQ(resets.count(), 1) << "a new playlist row changes the shape";
}

TEST_F(StudioBrowserTest, theSidebarFollowsTheLibraryAndClosesTheAlbumPage)
{
    BrowsedStudio& studio = startBrowser(sampleLibrary(9, 1));
    // A reference to the live model, so each look below sees the rows as they are at that moment.
    const SidebarListModel& sidebar = *studio.browser().sidebarModel();
    EXPECT_EQ(rowFor(sidebar.rows(), QStringLiteral("allTracks"))->badge, QStringLiteral("9"));
    EXPECT_EQ(rowFor(sidebar.rows(), QStringLiteral("albums"))->badge, QString::number(studio.library().albumsModel()->count()));

    // Playing one shown row queues the whole list, so the queue badge goes straight to 9.
    studio.browser().playDisplayedTrack(0);
    EXPECT_EQ(rowFor(sidebar.rows(), QStringLiteral("queue"))->badge, QStringLiteral("9"));
    // The row titles follow the language at once; English is restored so that the rest runs as
    // before.
    studio.language().select(ZorvLanguage::tr);
    EXPECT_EQ(rowFor(sidebar.rows(), QStringLiteral("allTracks"))->title, QStringLiteral("Tüm Parçalar"));
    studio.language().select(ZorvLanguage::en);

    // The album page stays open only for the Albums row.
    studio.browser().selectSidebarDestination(QStringLiteral("albums"));
    // An album is opened while Albums is the destination. Choosing the Albums row again must leave
    // it open, though choosing any row of the loop below closes it.
    studio.browser().setSelectedAlbumID(studio.library().albumsModel()->albums().front().id);
    ASSERT_FALSE(studio.browser().selectedAlbumID().isEmpty());
    studio.browser().selectSidebarDestination(QStringLiteral("albums"));
    EXPECT_FALSE(studio.browser().selectedAlbumID().isEmpty());
    for (const char* key : {"artists", "smartPlaylist:favorites", "lyrics", "allTracks"}) {
        // Opened again on every pass, since the pass before closed it; otherwise the check for an
        // empty id would prove nothing.
        studio.browser().setSelectedAlbumID(studio.library().albumsModel()->albums().front().id);
        studio.browser().selectSidebarDestination(QString::fromLatin1(key));
        EXPECT_EQ(studio.browser().selectedDestinationKey(), QString::fromLatin1(key));
        EXPECT_TRUE(studio.browser().selectedAlbumID().isEmpty()) << key;
    }
    // The last key of the loop was allTracks, so that row must carry the mark. Its index is the
    // distance of the found row from the start of the list.
    EXPECT_TRUE(sidebar.data(sidebar.index(static_cast<int>(std::find_if(sidebar.rows().cbegin(), sidebar.rows().cend(),
        [](const auto& row) { return row.destination == QStringLiteral("allTracks"); }) - sidebar.rows().cbegin())),
        SidebarListModel::IsSelectedRole).toBool());
}

TEST_F(StudioBrowserTest, rowClicksMarkTheRowsAndTheKeyboardPlaysTheFocusedOne)
{
    BrowsedStudio& studio = startBrowser(sampleLibrary(6, 0));
    TrackListModel& table = *studio.browser().displayedTracksModel();
    // Asks the table model for its role, which is what a row is drawn from, and not the browser's
    // set of ids. This way the path from the set to the rows is tested too.
    const auto isSelected = [&](int row) { return table.data(table.index(row), TrackListModel::IsSelectedRole).toBool(); };

    studio.browser().clickDisplayedTrack(1, Qt::NoModifier);
    studio.browser().clickDisplayedTrack(3, Qt::ControlModifier);
    EXPECT_TRUE(isSelected(1));
    EXPECT_TRUE(isSelected(3));
    EXPECT_FALSE(isSelected(2));
    EXPECT_EQ(studio.browser().selectedTrackIDs().size(), 2);

    // The range starts at row 3, because the Ctrl click moved the start there. Row 1 is no longer
    // selected: a range replaces the selection and does not add to it.
    studio.browser().clickDisplayedTrack(4, Qt::ShiftModifier);
    EXPECT_EQ(studio.browser().selectedTrackIDs().size(), 2) << "rows 3 and 4: the range starts at the last click";
    // One step up without extending: the focus goes from row 4 to row 3, and row 3 is all that
    // stays selected.
    studio.browser().moveTrackSelection(-1, false);
    EXPECT_EQ(studio.browser().focusedTrackRow(), 3);
    EXPECT_EQ(studio.browser().selectedTrackIDs(), QSet<QUuid> {table.tracks()[3].id});
    studio.browser().playFocusedTrack();
    // There may be no current track, so this stops the case before the next line dereferences it.
    ASSERT_TRUE(studio.player().currentTrack());
    EXPECT_EQ(studio.player().currentTrack()->id, table.tracks()[3].id);
    EXPECT_EQ(titlesOf(studio.player().queue()), titlesOf(table.tracks())) << "the list shown is the queue";

    studio.browser().clearTrackSelection();
    EXPECT_FALSE(isSelected(3));
    // A new list (another destination) has no keyboard focus of its own yet.
    studio.browser().selectSidebarDestination(QStringLiteral("smartPlaylist:favorites"));
    // -1 means that no row has the focus. An old row number would point at some unrelated track of
    // the new list.
    EXPECT_EQ(studio.browser().focusedTrackRow(), -1);
}

TEST_F(StudioBrowserTest, aSortedViewPlaysInTheOrderShownButTheQueueKeepsItsOrder)
{
    BrowsedStudio& studio = startBrowser(sampleLibrary(5, 0));
    // Counts the accepted sort changes; it is used again below to show that a sort of the queue is
    // refused.
    QSignalSpy sorts(&studio.browser(), &StudioBrowser::trackSortChanged);
    // Two calls for the same column work like two header clicks: the first sorts rising, the
    // second falling.
    studio.browser().sortDisplayedTracksBy(QStringLiteral("duration"));
    studio.browser().sortDisplayedTracksBy(QStringLiteral("duration"));
    EXPECT_EQ(sorts.count(), 2);
    EXPECT_EQ(studio.browser().sortColumnName(), QStringLiteral("duration"));
    EXPECT_FALSE(studio.browser().sortAscending());
    // A copy of the order on screen. It stays the reference for the queue after the destination
    // changes and after an entry is removed.
    const QList<AudioTrack> shown = studio.browser().displayedTracks();
    ASSERT_EQ(shown.size(), 5);
    // Checks that no track is longer than the one before it; equal neighbours pass.
    EXPECT_TRUE(std::is_sorted(shown.cbegin(), shown.cend(),
                               [](const AudioTrack& a, const AudioTrack& b) { return a.duration > b.duration; }));

    studio.browser().playAllDisplayed();
    EXPECT_EQ(studio.player().currentTrack()->id, shown.first().id);
    EXPECT_EQ(titlesOf(studio.player().queue()), titlesOf(shown));

    // The order of the queue is the order of playback, so sorting by title must neither send a
    // signal nor move a row.
    studio.browser().selectSidebarDestination(QStringLiteral("queue"));
    studio.browser().sortDisplayedTracksBy(QStringLiteral("title"));
    EXPECT_EQ(sorts.count(), 2) << "the queue is not sorted";
    EXPECT_EQ(titlesOf(studio.browser().displayedTracks()), titlesOf(shown));

    // Delete in the queue takes the focused entry away and focuses the one that moved up.
    studio.browser().clickDisplayedTrack(2, Qt::NoModifier);
    // Row 2 of 5 is removed, and the entry from row 3 moves up into its place. In the earlier copy
    // that entry is still shown[3], which is the one that must be selected now.
    studio.browser().removeFocusedQueueEntry();
    ASSERT_EQ(studio.player().queue().size(), 4);
    EXPECT_FALSE(studio.player().queue().contains(shown[2]));
    EXPECT_EQ(studio.browser().selectedTrackIDs(), QSet<QUuid> {shown[3].id});
}

TEST_F(StudioBrowserTest, removingARowOfASearchedQueueRemovesThatEntry)
{
    BrowsedStudio& studio = startBrowser(sampleLibrary(6, 0));
    studio.browser().playDisplayedTrack(0);
    // Copied before the removal, to have the old size to compare with.
    const QList<AudioTrack> queued = studio.player().queue();
    studio.browser().selectSidebarDestination(QStringLiteral("queue"));
    // Only the tracks of "Artist 1" are shown; the queue starts with another artist.
    studio.browser().setSearchQuery(QStringLiteral("Artist 1"));
    // The query takes effect only after its pause, so the clock has to pass it before the shown
    // rows are read.
    m_clock.advance(StudioBrowser::searchDebounceSeconds);
    ASSERT_GE(studio.browser().displayedTracks().size(), 1);
    // If the search hid nothing, shown rows and queue positions would be the same, and the case
    // could not tell the two apart.
    ASSERT_LT(studio.browser().displayedTracks().size(), queued.size()) << "the search thins the queue out";
    // The last shown row is the telling choice. The queue starts with an entry the search hides,
    // so this track stands further back in the queue than its row number says.
    const AudioTrack target = studio.browser().displayedTracks().constLast();
    const int row = static_cast<int>(studio.browser().displayedTracks().size()) - 1;

    studio.browser().removeDisplayedQueueEntry(row);
    // Exactly one entry may go; the loop then shows that it was the right one.
    ASSERT_EQ(studio.player().queue().size(), queued.size() - 1);
    for (const AudioTrack& track : studio.player().queue())
        EXPECT_NE(track.id, target.id) << "the entry shown in that row left, not the one at that index";
}

TEST_F(StudioBrowserTest, searchWaitsForAPauseInTypingButClearsAtOnce)
{
    MusicLibrarySnapshot library = sampleLibrary(6, 0);
    // Only this track may match "nee", which leaves a single row after the search.
    library.tracks[4].title = QStringLiteral("Needle");
    BrowsedStudio& studio = startBrowser(library);
    // Connected before the typing starts: each rebuild of the list is one reset, so the count
    // shows how often the search really ran.
    QSignalSpy resets(studio.browser().displayedTracksModel(), &QAbstractItemModel::modelReset);

    // Each key comes 50 ms after the one before, which is less than the 80 ms pause. Every key
    // starts the wait anew, so nothing is searched while typing goes on.
    for (const char* typed : {"n", "ne", "nee"}) {
        studio.browser().setSearchQuery(QString::fromUtf8(typed));
        m_clock.advance(0.05);
    }
    EXPECT_EQ(resets.size(), 0);
    EXPECT_EQ(studio.browser().displayedTracksModel()->count(), 6);
    // The loop has already let 50 ms pass since the last key. Another 29 make 79, just short of
    // the pause, and 2 more make 81, just past it.
    m_clock.advance(0.029);
    EXPECT_EQ(resets.size(), 0);
    m_clock.advance(0.002);
    EXPECT_EQ(resets.size(), 1) << "one rebuild 80 ms after the last keystroke";
    ASSERT_EQ(studio.browser().displayedTracksModel()->count(), 1);
    EXPECT_EQ(studio.browser().displayedTracks().first().title, QStringLiteral("Needle"));

    // Spaces alone count as no query. The clock is not advanced here, which shows that clearing
    // does not wait.
    studio.browser().setSearchQuery(QStringLiteral("   "));
    EXPECT_EQ(resets.size(), 2) << "a blank query rebuilds at once";
    EXPECT_EQ(studio.browser().displayedTracksModel()->count(), 6);
}

// Why the track table lists nothing decides what it says: loading is never taken for an empty library,
// a search that matches nothing says so (in the user's words), and an empty Favorites says how to fill it.
TEST(TrackTableEmptyStateTest, saysWhyTheTableListsNothing)
{
    using Kind = TrackTableEmptyState::Kind;
    using Destination = MusicSidebarDestination;
    // Favorites can be reached in two ways, as a destination and as a smart playlist, and both
    // must lead to the same message.
    const Destination all = Destination::of(Destination::Kind::allTracks);
    const Destination favorites = Destination::of(Destination::Kind::favorites);
    const Destination smartFavorites = Destination::smart(SmartPlaylistKind::favorites);
    const Destination queue = Destination::of(Destination::Kind::queue);
    const Destination mostPlayed = Destination::smart(SmartPlaylistKind::mostPlayed);
    // The columns up to the shown count are the arguments of the call below; the last two are the
    // expected result. The rows also fix which reason wins. Shown tracks need no message. Loading
    // comes before a typed search, and a search comes before an empty library, so "zzz" in an
    // empty library still reports no match. An empty queue is named as such even when there is no
    // music at all.
    const struct {
        const char* what;
        bool loaded;
        qsizetype libraryTracks;
        Destination destination;
        const char* search;
        qsizetype shown;
        Kind kind;
        const char* title;
    } cases[] = {
        {"tracks are shown", true, 5, all, "", 5, Kind::none, ""},
        {"still loading, nothing known yet", false, 0, all, "", 0, Kind::loading, "Loading your library…"},
        {"still loading, with a search typed", false, 0, all, "x", 0, Kind::loading, "Loading your library…"},
        {"no music at all", true, 0, all, "", 0, Kind::noMusic, ""},
        {"a search that matches nothing", true, 5, all, "  zzz ", 0, Kind::noMatch, "No tracks match “zzz”"},
        {"a search in an empty library", true, 0, all, "zzz", 0, Kind::noMatch, "No tracks match “zzz”"},
        {"no favorites yet", true, 5, favorites, "", 0, Kind::noFavorites, "No favorites yet"},
        {"the smart Favorites list", true, 5, smartFavorites, "", 0, Kind::noFavorites, "No favorites yet"},
        {"an empty queue, even of an empty library", true, 0, queue, "", 0, Kind::emptyList, "The queue is empty"},
        {"another empty list", true, 5, mostPlayed, "", 0, Kind::emptyList, "No tracks here yet"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The state follows from these arguments alone, so no studio has to be started. The search
        // is trimmed before it is quoted: "  zzz " appears as “zzz”.
        const TrackTableEmptyState state = TrackTableEmptyState::of(c.loaded, c.libraryTracks, c.destination,
                                                                    QString::fromUtf8(c.search), c.shown, ZorvLanguage::en);
        EXPECT_EQ(state.kind, c.kind);
        EXPECT_EQ(state.title, QString::fromUtf8(c.title));
    }
    const TrackTableEmptyState turkish = TrackTableEmptyState::of(true, 5, all, QStringLiteral("zzz"), 0, ZorvLanguage::tr);
    EXPECT_EQ(turkish.title, QStringLiteral("“zzz” ile eşleşen parça yok"));
    // The name is a fixed key and stays the same in every language, while title and hint are
    // translated.
    EXPECT_EQ(turkish.name(), QStringLiteral("noMatch"));
    EXPECT_EQ(TrackTableEmptyState::of(true, 5, favorites, {}, 0, ZorvLanguage::tr).hint,
              QStringLiteral("Buraya eklemek için bir parçanın yanındaki kalbe tıklayın."));
}

// The browser follows the search, the destination and the language with the table's empty state.
TEST_F(StudioBrowserTest, theEmptyStateFollowsTheSearchTheDestinationAndTheLanguage)
{
    MusicLibrarySnapshot library = sampleLibrary(4, 0);
    // The sample library comes with favorites of its own. They are cleared so that the Favorites
    // list starts out empty.
    for (AudioTrack& track : library.tracks)
        track.isFavorite = false;
    BrowsedStudio& studio = startBrowser(library);
    StudioBrowser& browser = studio.browser();
    // An empty name means that tracks are listed and there is nothing to explain.
    EXPECT_EQ(browser.emptyStateName(), QString());
    QSignalSpy changes(&browser, &StudioBrowser::emptyStateChanged);

    browser.setSearchQuery(QStringLiteral("nothing like it"));
    // Goes slightly past the pause, so the search has been applied when the state is read.
    m_clock.advance(StudioBrowser::searchDebounceSeconds + 0.01);
    EXPECT_EQ(browser.emptyStateName(), QStringLiteral("noMatch"));
    EXPECT_EQ(browser.emptyTitle(), QStringLiteral("No tracks match “nothing like it”"));
    // Only the language changes, not the list. The title must still be made anew, with the same
    // search words in it.
    studio.language().select(ZorvLanguage::tr);
    EXPECT_EQ(browser.emptyTitle(), QStringLiteral("“nothing like it” ile eşleşen parça yok"));
    studio.language().select(ZorvLanguage::en);

    // Clearing needs no pause, so the state is read without touching the clock.
    browser.setSearchQuery({});
    EXPECT_EQ(browser.emptyStateName(), QString()) << "clearing the search lists the tracks again";
    browser.setSelectedDestination(MusicSidebarDestination::of(MusicSidebarDestination::Kind::favorites));
    EXPECT_EQ(browser.emptyStateName(), QStringLiteral("noFavorites"));
    // The track becomes the first favorite while Favorites is open, so the list goes from empty to
    // one row and the message disappears.
    browser.toggleFavorite(studio.library().tracks().first().id);
    EXPECT_EQ(browser.emptyStateName(), QString()) << "a favorite fills the list";
    // Only a lower bound: further notifications are accepted.
    EXPECT_GE(changes.size(), 5);
}

TEST_F(StudioBrowserTest, destinationsAndAlbumsChangeTheDisplayedList)
{
    BrowsedStudio& studio = startBrowser(sampleLibrary(9, 1));
    QSignalSpy destinations(&studio.browser(), &StudioBrowser::selectedDestinationChanged);
    // The sample library marks 3 of its 9 tracks as favorites.
    studio.browser().setSelectedDestinationKey(QStringLiteral("favorites"));
    EXPECT_EQ(studio.browser().displayedTracksModel()->count(), 3);
    // Neither the destination already open nor an unknown key counts as a change, so the signal
    // count stays at 1.
    studio.browser().setSelectedDestinationKey(QStringLiteral("favorites"));
    studio.browser().setSelectedDestinationKey(QStringLiteral("no such place"));
    EXPECT_EQ(destinations.size(), 1);

    // With no album open, Albums lists all the tracks.
    studio.browser().setSelectedDestinationKey(QStringLiteral("albums"));
    EXPECT_EQ(studio.browser().displayedTracksModel()->count(), 9);
    // The expected group is built straight from the library, so the browser's list and its detail
    // page are both compared with something it did not make itself.
    const AlbumGroup album = LibraryIndex::albumGroup(studio.library().albumsModel()->albums().front(), studio.library().tracks());
    studio.browser().setSelectedAlbumID(album.id());
    EXPECT_EQ(studio.browser().displayedTracks(), album.tracks);
    EXPECT_EQ(studio.browser().selectedAlbumForDetail(), album);
    // An empty id closes the album, and the full list comes back.
    studio.browser().setSelectedAlbumID(QString());
    EXPECT_EQ(studio.browser().displayedTracksModel()->count(), 9);
}

TEST_F(StudioBrowserTest, playCountsChangeOneRowAndAreSavedAfterAPause)
{
    BrowsedStudio& studio = startBrowser(sampleLibrary(5, 0));
    // A copy from before the plays; its old count is the base for each comparison below.
    const AudioTrack track = studio.library().tracks()[2];
    QSignalSpy resets(studio.browser().displayedTracksModel(), &QAbstractItemModel::modelReset);
    // A play count must show as a changed row. A reset instead would mean that the whole table had
    // been rebuilt.
    QSignalSpy rows(studio.browser().displayedTracksModel(), &QAbstractItemModel::dataChanged);

    studio.browser().incrementPlayCount(track.id);
    studio.browser().incrementPlayCount(track.id);
    studio.browser().incrementPlayCount(QUuid::createUuid()); // unknown: nothing
    EXPECT_EQ(resets.size(), 0);
    // One changed row for each of the two known plays; the unknown id adds none.
    EXPECT_EQ(rows.size(), 2);
    EXPECT_EQ(rows.first().first().value<QModelIndex>().row(), 2);
    EXPECT_EQ(studio.library().tracks()[2].playCount, track.playCount + 2);
    // The shown list is checked as well as the library, since both must carry the new count.
    EXPECT_EQ(studio.browser().displayedTracks()[2].playCount, track.playCount + 2);

    // 0.5 seconds is short of the 0.6 second pause, so the stored library still has the old count.
    // Another 0.11 makes 0.61, and both plays are saved together.
    m_clock.advance(0.5);
    EXPECT_EQ(storedLibrary().tracks[2].playCount, track.playCount) << "not saved before 0.6 s of quiet";
    m_clock.advance(0.11);
    EXPECT_EQ(storedLibrary().tracks[2].playCount, track.playCount + 2);
}

TEST_F(StudioBrowserTest, favouritesChangeOneRowOrTheFavouritesList)
{
    BrowsedStudio& studio = startBrowser(sampleLibrary(6, 0));
    // The copy keeps the original mark, so the checks hold whichever way the sample track starts.
    const AudioTrack track = studio.library().tracks()[1];
    QSignalSpy resets(studio.browser().displayedTracksModel(), &QAbstractItemModel::modelReset);
    studio.browser().toggleFavorite(track.id);
    EXPECT_EQ(resets.size(), 0);
    EXPECT_EQ(studio.browser().displayedTracks()[1].isFavorite, !track.isFavorite);

    studio.browser().setSelectedDestinationKey(QStringLiteral("favorites"));
    // Counted after the first toggle, when the track has the opposite of its original mark.
    const int favourites = studio.browser().displayedTracksModel()->count();
    studio.browser().toggleFavorite(track.id);
    // The second toggle restores the original mark. A track that was a favorite at first comes
    // back into the list, giving one more row; one that was not leaves it, giving one less.
    EXPECT_EQ(studio.browser().displayedTracksModel()->count(), favourites + (track.isFavorite ? 1 : -1));
    // Past the 0.6 second pause the store holds the original mark again, as two toggles cancel
    // out.
    m_clock.advance(0.61);
    EXPECT_EQ(storedLibrary().tracks[1].isFavorite, track.isFavorite);
}

TEST_F(StudioBrowserTest, theMostPlayedViewFollowsPlayCounts)
{
    BrowsedStudio& studio = startBrowser(sampleLibrary(5, 0)); // played 0, 1, 2, 3 and 4 times
    const AudioTrack neverPlayed = studio.library().tracks().first();
    // The rest of the case counts on this track starting at 0 plays.
    ASSERT_EQ(neverPlayed.playCount, 0);
    studio.browser().setSelectedDestinationKey(QStringLiteral("smartPlaylist:mostPlayed"));
    // Highest count first, from 4 plays down to 1. The track with 0 plays is left out, so only
    // four of the five are listed.
    EXPECT_EQ(titlesOf(studio.browser().displayedTracks()), (QStringList {studio.library().tracks()[4].title, studio.library().tracks()[3].title,
                                                                studio.library().tracks()[2].title, studio.library().tracks()[1].title}));

    studio.browser().incrementPlayCount(neverPlayed.id);
    ASSERT_EQ(studio.browser().displayedTracksModel()->count(), 5) << "a first play brings it in";
    // Both now have 1 play. The title decides between them and puts the newcomer ahead, so it does
    // not simply join at the end.
    EXPECT_EQ(studio.browser().displayedTracks().last().id, studio.library().tracks()[1].id) << "ties keep title order";
    // Four more plays after the first make 5, one more than the leader's 4, so the track moves
    // from fourth place to the top while the list is open.
    for (int play = 0; play < 4; ++play)
        studio.browser().incrementPlayCount(neverPlayed.id);
    EXPECT_EQ(studio.browser().displayedTracks().first().id, neverPlayed.id) << "five plays lead the list";
    EXPECT_EQ(studio.browser().displayedTracks().first().playCount, 5);
}

} // namespace
