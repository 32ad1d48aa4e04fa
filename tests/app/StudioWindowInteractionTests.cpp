/*
 * Drives the studio's real window with mouse, key and drop events and compares what it draws with
 * what the controller holds. The fixture generates tagged audio files, saves a configuration that
 * watches their folder, starts the application and waits for the scan and the first frames; a test
 * calls open() before anything else. Helpers then find items by object name in the drawn tree,
 * send input at their positions and let a frame pass, so that the next check sees the result. A
 * parameterized fixture built on the same one saves pictures of the sidebar's destinations and
 * checks that their buttons have names.
 */
#include "app/ZorvMusicApplication.h"
#include "app/controller/MusicStudioViewModel.h"
#include "app/fixtures/StudioFixtures.h"
#include "app/fixtures/WindowFixtures.h"
#include "core/library/MusicLibraryStore.h"

#include "support/ExternalTool.h"
#include "support/TemporaryHome.h"

#include <QDir>
#include <QDropEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>

#include <functional>

#include <gtest/gtest.h>

#include <memory>

namespace {

// A tagged audio file made by ffmpeg from a sine tone.
struct SampleFile {
    // The path below the music folder. The drop test passes its paths separately and leaves this
    // empty.
    const char* name;
    const char* title;
    const char* artist;
    const char* album;
    int trackNumber;
    int sampleRate;
    double seconds;
};

// The tests rely on these values: two artists with two tracks each, a single file above 48 kHz,
// and four different durations, so that sorting by duration has only one right order. Changing an
// entry means checking the titles and counts expected below.
const SampleFile sampleFiles[] = {
    {"Skylines/01 Aurora.flac", "Aurora", "Nova", "Skylines", 1, 96000, 3},
    {"Skylines/02 Breeze.flac", "Breeze", "Nova", "Skylines", 2, 44100, 2},
    {"Depths/01 Cascade.flac", "Cascade", "Orbit", "Depths", 1, 44100, 4},
    {"Depths/02 Dawn.mp3", "Dawn", "Orbit", "Depths", 2, 44100, 1},
};

void makeSampleFile(const QString& path, const SampleFile& file)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    const bool hiRes = file.sampleRate > 48000;
    // The lavfi input makes ffmpeg generate the tone itself, so no source file is needed. Options
    // after the input and before the output path apply to the output.
    QStringList arguments {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-f"), QStringLiteral("lavfi"),
                           QStringLiteral("-i"), QStringLiteral("sine=frequency=330:duration=%1").arg(file.seconds),
                           QStringLiteral("-ar"), QString::number(file.sampleRate)};
    // ffmpeg's sine source delivers 16-bit samples; asking for s32 makes the FLAC encoder write
    // more than 16 bits, so the file is high resolution in depth as well as in rate.
    if (hiRes)
        arguments << QStringLiteral("-sample_fmt") << QStringLiteral("s32");
    arguments << QStringLiteral("-metadata") << QStringLiteral("title=%1").arg(QString::fromUtf8(file.title))
              << QStringLiteral("-metadata") << QStringLiteral("artist=%1").arg(QString::fromUtf8(file.artist))
              << QStringLiteral("-metadata") << QStringLiteral("album=%1").arg(QString::fromUtf8(file.album))
              << QStringLiteral("-metadata") << QStringLiteral("track=%1").arg(file.trackNumber) << path;
    const ExternalToolRun run = runExternalTool(QStringLiteral("ffmpeg"), arguments);
    // Ends only this helper on failure; a caller goes on, and the library then misses the file it
    // is waiting for.
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
}

// The real studio window on a library scanned from generated files (or none), driven with Qt Test's
// mouse and key events on the window.
class StudioWindowInteractionTest : public testing::Test {
protected:
    QString musicFolder() const { return m_home.filePath(QStringLiteral("Music")); }

    // Brings the studio to a settled state: files and configuration first, then the application,
    // its window and the finished scan. The fixture's helpers use m_application and m_window,
    // which are null until this has run.
    void open(bool withMusic = true)
    {
        // The folder is made even without music, so that the empty case watches a real folder and
        // not a missing one.
        QDir().mkpath(musicFolder());
        if (withMusic)
            for (const SampleFile& file : sampleFiles)
                makeSampleFile(QDir(musicFolder()).filePath(QString::fromUtf8(file.name)), file);
        MusicAppConfig config;
        config.watchedFolders = {musicFolder()};
        // Neither this store nor the options below name a library folder, so both use the default
        // one. The temporary home is a member and therefore in place before either looks for it.
        MusicLibraryStore().saveConfig(config);

        ZorvMusicApplication::Options options;
        options.audioOutput = QStringLiteral("null");
        options.joinSessionBus = false;
        m_application = std::make_unique<ZorvMusicApplication>(options);
        QString failure;
        // The window is asked for only after loading has succeeded; a failure is reported with the
        // text that load() gives.
        ASSERT_TRUE(m_application->load(&failure)) << failure.toStdString();
        m_window = m_application->window();
        ASSERT_NE(m_window, nullptr);
        // Shortcuts and keys go to the active window; without a window manager nobody activates it.
        m_window->requestActivate();
        ASSERT_TRUE(QTest::qWaitForWindowActive(m_window));
        const int expected = withMusic ? static_cast<int>(std::size(sampleFiles)) : 0;
        // An empty library has 0 tracks before it is loaded too, so the count alone would let the
        // empty case through at once; isLoaded() closes that gap.
        ASSERT_TRUE(waitUntil([&] {
            return studio().library().isLoaded() && !studio().library().isScanning() && studio().library().trackCount() == expected
                && m_window->isExposed();
        })) << "the library never arrived";
        // One more frame lets the views lay out rows for the tracks that have just arrived.
        nextFrame();
    }

    MusicStudioViewModel& studio() { return m_application->studio(); }

    void nextFrame() { waitForNextFrame(m_window); }

    // The visible item named `objectName` once it is there (views and popups make theirs as they lay out),
    // or null after a few seconds.
    QQuickItem* shownItem(const QString& objectName) const
    {
        QQuickItem* found = nullptr;
        // The assignment inside the condition keeps the item from the last poll. The result of the
        // wait is ignored, because a null pointer already tells the caller that the time ran out.
        waitUntil([&] { return (found = item(objectName)) != nullptr; }, std::chrono::seconds(5));
        return found;
    }

    // The root of everything drawn in the window, popups included.
    QQuickItem* windowRoot() const
    {
        // If the content item has a parent, the search starts there, so that popups lying beside
        // the content are found as well.
        return m_window->contentItem()->parentItem() ? m_window->contentItem()->parentItem() : m_window->contentItem();
    }

    // Every item drawn in the window (or a popup of it).
    QList<QQuickItem*> allItems() const { return itemsUnder(windowRoot()); }

    // The visible item named `objectName` (the last one drawn, when several are).
    QQuickItem* item(const QString& objectName) const
    {
        // The loop does not stop at the first match: a later item replaces an earlier one.
        // Visibility in Qt Quick includes the parents', so an item inside a hidden page does not
        // count.
        QQuickItem* found = nullptr;
        for (QQuickItem* candidate : allItems())
            if (candidate->objectName() == objectName && candidate->isVisible())
                found = candidate;
        return found;
    }

    QString textOf(const QString& objectName)
    {
        // A missing item and an item without text both give an empty string, so this is of use
        // only for comparing with a text that is not empty.
        QQuickItem* found = item(objectName);
        return found ? found->property("text").toString() : QString();
    }

    void click(QQuickItem* target, Qt::KeyboardModifiers modifiers = {}, Qt::MouseButton button = Qt::LeftButton,
               std::optional<QPointF> at = std::nullopt)
    {
        ASSERT_NE(target, nullptr);
        // Without a point of its own the click goes to the middle: an item 100 by 40 is hit at
        // (50, 20) in its own coordinates, which are then mapped to the window's.
        const QPointF local = at.value_or(QPointF(target->width() / 2, target->height() / 2));
        QTest::mouseClick(m_window, button, modifiers, target->mapToScene(local).toPoint());
        nextFrame();
    }

    // Waits for the item to appear before clicking it, so a test can click a button in a menu or
    // dialog right after opening it. A missing item fails under its name.
    void click(const QString& objectName, Qt::KeyboardModifiers modifiers = {})
    {
        QQuickItem* target = shownItem(objectName);
        ASSERT_NE(target, nullptr) << objectName.toStdString();
        click(target, modifiers);
    }

    // The visible row of the track table showing `row`.
    QQuickItem* tableRow(int row)
    {
        QQuickItem* table = item(QStringLiteral("trackTable"));
        if (!table)
            return nullptr;
        // Only items with a valid trackID are rows; the `index` property then gives the position
        // in the list. The row is searched for on each call, since a view may discard or reuse the
        // items it made for rows.
        for (QQuickItem* candidate : itemsUnder(table))
            if (candidate->isVisible() && candidate->property("trackID").isValid() && candidate->property("index").toInt() == row)
                return candidate;
        return nullptr;
    }

    void clickRow(int row, Qt::KeyboardModifiers modifiers = {}, Qt::MouseButton button = Qt::LeftButton)
    {
        // Waits for up to 5 seconds, because after a change of workspace or a filter the row may
        // not have been made yet.
        QQuickItem* target = nullptr;
        waitUntil([&] { return (target = tableRow(row)) != nullptr; }, std::chrono::seconds(5));
        ASSERT_NE(target, nullptr) << "row " << row;
        click(target, modifiers, button, QPointF(60, target->height() / 2)); // beside the number, away from the heart
    }

    void key(Qt::Key pressed, Qt::KeyboardModifiers modifiers = {})
    {
        QTest::keyClick(m_window, pressed, modifiers);
        nextFrame();
    }

    void typeText(const QString& text)
    {
        // toLatin1() turns characters outside Latin-1 into 0, so the texts typed by the tests have
        // to be plain ones.
        for (const QChar character : text)
            QTest::keyClick(m_window, character.toLatin1());
        nextFrame();
    }

    // Comes from the controller and not from the drawn rows, so it also covers tracks scrolled out
    // of view, in the order the table shows them.
    QStringList shownTitles() const
    {
        QStringList titles;
        for (const AudioTrack& track : m_application->studio().browser().displayedTracks())
            titles.append(track.title);
        return titles;
    }

    // Declared first and so destroyed last: the studio is gone before its home folder is removed.
    TemporaryHome m_home;
    std::unique_ptr<ZorvMusicApplication> m_application;
    // A plain pointer to the window that m_application gives out in open(); the fixture does not
    // delete it.
    QQuickWindow* m_window = nullptr;
};

TEST_F(StudioWindowInteractionTest, sidebarRowsSwitchTheWorkspaceAndOnlyAlbumsKeepsTheOpenAlbum)
{
    open();
    struct RowCase {
        const char* destination;
        // Whether the album opened before the click should still be open after it.
        bool keepsAlbum;
        const char* visibleItem; // what shows that the workspace changed
    };
    const RowCase rows[] = {
        {"albums", true, nullptr},
        {"artists", false, nullptr},
        {"hiResLossless", false, "trackTable"},
        // Nothing played yet: the list says it is empty, it does not invite to add music.
        {"smartPlaylist:mostPlayed", false, "trackEmptyMessage"},
        {"lyrics", false, "lyricsWorkspace"},
        {"allTracks", false, "trackTable"},
    };
    for (const RowCase& row : rows) {
        // An album is opened afresh for each row. Without that, the first row that closes it would
        // leave the rows after it nothing to close.
        studio().browser().setSelectedAlbumID(studio().library().albumsModel()->albums().front().id);
        ASSERT_FALSE(studio().browser().selectedAlbumID().isEmpty());
        click(QStringLiteral("sidebarRow:") + QString::fromLatin1(row.destination));
        EXPECT_EQ(studio().browser().selectedDestinationKey(), QString::fromLatin1(row.destination));
        EXPECT_EQ(!studio().browser().selectedAlbumID().isEmpty(), row.keepsAlbum) << row.destination;
        if (row.visibleItem) {
            EXPECT_NE(shownItem(QString::fromLatin1(row.visibleItem)), nullptr) << row.destination;
        }
    }
    // Holds because "allTracks" is the last of the cases, so its workspace is the one left
    // showing.
    EXPECT_EQ(textOf(QStringLiteral("trackWorkspaceTitle")), QStringLiteral("All Tracks"));
}

TEST_F(StudioWindowInteractionTest, badgesShowTheCountsAndHideAtZero)
{
    open();
    QQuickItem* allTracks = item(QStringLiteral("sidebarBadge:allTracks"));
    ASSERT_NE(allTracks, nullptr);
    EXPECT_EQ(allTracks->findChildren<QQuickItem*>().constFirst()->property("text").toString(), QStringLiteral("4"));
    EXPECT_NE(item(QStringLiteral("sidebarBadge:hiResLossless")), nullptr);
    // item() finds only visible items, so null stands for hidden as well as absent.
    EXPECT_EQ(item(QStringLiteral("sidebarBadge:queue")), nullptr) << "nothing queued yet";
    // Playing from the displayed list fills the queue, which gives the badge a count to show.
    studio().browser().playDisplayedTrack(0);
    EXPECT_NE(shownItem(QStringLiteral("sidebarBadge:queue")), nullptr);
}

TEST_F(StudioWindowInteractionTest, anEmptyLibraryInvitesToAddMusic)
{
    open(false);
    EXPECT_NE(item(QStringLiteral("trackEmptyState")), nullptr);
    EXPECT_EQ(item(QStringLiteral("trackTableHeader")), nullptr);
    EXPECT_EQ(item(QStringLiteral("playAllButton")), nullptr);
    for (const char* button : {"emptyDemoButton", "emptyAddFolderButton", "emptyOpenFilesButton"})
        EXPECT_NE(item(QString::fromLatin1(button)), nullptr) << button;
    for (const char* badge : {"allTracks", "albums", "artists", "hiResLossless", "queue"})
        EXPECT_EQ(item(QStringLiteral("sidebarBadge:") + QString::fromLatin1(badge)), nullptr) << badge;

    // The demo takes a moment to make: both demo buttons say so meanwhile, and take no second click.
    click(QStringLiteral("emptyDemoButton"));
    // Checked without waiting: the click itself must set the flag, since the buttons depend on it
    // while the demo is being made.
    ASSERT_TRUE(studio().isGeneratingDemo());
    for (const char* button : {"emptyDemoButton", "demoButton"}) {
        EXPECT_EQ(item(QString::fromLatin1(button))->property("text").toString(), QStringLiteral("Making the Demo…")) << button;
        EXPECT_FALSE(item(QString::fromLatin1(button))->isEnabled()) << button;
    }
    ASSERT_TRUE(waitUntil([&] { return !studio().isGeneratingDemo(); }, std::chrono::seconds(60)));
    EXPECT_EQ(item(QStringLiteral("demoButton"))->property("text").toString(), QStringLiteral("Sample 96kHz WAV"));
}

TEST_F(StudioWindowInteractionTest, typingInTheSearchFieldFiltersAndTheClearButtonEmptiesIt)
{
    open();
    EXPECT_EQ(item(QStringLiteral("searchClearButton")), nullptr);
    key(Qt::Key_F, Qt::ControlModifier);
    ASSERT_TRUE(item(QStringLiteral("searchField"))->hasActiveFocus()) << "Ctrl+F focuses the search";
    typeText(QStringLiteral("orbit"));
    // The filter runs a moment after the last key, hence the wait. "orbit" is no title but the
    // artist of two files, so this also shows that the search looks beyond titles.
    ASSERT_TRUE(waitUntil([&] { return studio().browser().displayedTracks().size() == 2; })) << "filtered after the pause";
    EXPECT_EQ(shownTitles(), (QStringList {QStringLiteral("Cascade"), QStringLiteral("Dawn")}));
    EXPECT_EQ(textOf(QStringLiteral("displayedTrackCount")), QStringLiteral("2 tracks"));

    click(QStringLiteral("searchClearButton"));
    EXPECT_TRUE(studio().browser().searchQuery().isEmpty());
    // The query is emptied at once, but the button may take a little longer to disappear.
    EXPECT_TRUE(waitUntil([&] { return item(QStringLiteral("searchClearButton")) == nullptr; }, std::chrono::seconds(5)));
    EXPECT_EQ(studio().browser().displayedTracks().size(), 4);
}

TEST_F(StudioWindowInteractionTest, clicksSelectAndADoubleClickPlaysWithThePlayingLook)
{
    open();
    // Rows 0 and 2 are marked and row 1 between them is not, which tells adding single rows apart
    // from selecting a range.
    clickRow(0);
    clickRow(2, Qt::ControlModifier);
    EXPECT_EQ(studio().browser().selectedTrackIDs().size(), 2);
    EXPECT_TRUE(tableRow(0)->property("isSelected").toBool());
    EXPECT_FALSE(tableRow(1)->property("isSelected").toBool());
    EXPECT_EQ(textOf(QStringLiteral("selectionCount")), QStringLiteral("2 selected"));
    EXPECT_EQ(item(QStringLiteral("playAllButton")), nullptr) << "the selection bar replaces Play All";
    EXPECT_EQ(item(QStringLiteral("addToPlaylistButton")), nullptr) << "no playlists, no playlist menu";

    clickRow(0, Qt::ControlModifier);
    EXPECT_EQ(studio().browser().selectedTrackIDs().size(), 1) << "ctrl+click takes a selected row away";
    clickRow(3);
    EXPECT_EQ(studio().browser().selectedTrackIDs().size(), 1) << "a plain click replaces the selection";

    QQuickItem* row = tableRow(1);
    // Sent directly because click() makes only single clicks; the point is the one clickRow()
    // uses, away from the heart.
    QTest::mouseDClick(m_window, Qt::LeftButton, {}, row->mapToScene(QPointF(60, row->height() / 2)).toPoint());
    ASSERT_TRUE(waitUntil([&] { return studio().player().hasCurrentTrack(); }));
    nextFrame();
    EXPECT_EQ(studio().player().currentTitle(), shownTitles()[1]);
    EXPECT_TRUE(tableRow(1)->property("isCurrent").toBool());
    EXPECT_FALSE(tableRow(0)->property("isCurrent").toBool());
    EXPECT_EQ(textOf(QStringLiteral("nowPlayingTitle")), shownTitles()[1]);

    // The selection outlasts the start of playback, so the selection bar with this button is still
    // in place of Play All.
    click(QStringLiteral("clearSelectionButton"));
    EXPECT_TRUE(studio().browser().selectedTrackIDs().isEmpty());
    EXPECT_NE(item(QStringLiteral("playAllButton")), nullptr);
}

TEST_F(StudioWindowInteractionTest, theRowUnderThePointerHasTheHoverLookAlsoWhenTheTableMovesUnderIt)
{
    open();
    QQuickItem* table = item(QStringLiteral("trackTable"));
    ASSERT_NE(table, nullptr);
    // Collects all rows with the look and not just one, so that a row which kept it after the
    // pointer left shows up as an extra entry.
    const auto hoveredRows = [&] {
        QList<int> rows;
        for (int row = 0; row < static_cast<int>(std::size(sampleFiles)); ++row)
            if (tableRow(row) && tableRow(row)->property("isHovered").toBool())
                rows.append(row);
        return rows;
    };
    const auto background = [&](int row) { return itemNamed(tableRow(row), QStringLiteral("trackRowBackground"))->property("color").value<QColor>(); };
    // Taken from the last row before the pointer is moved onto any row, as the plain colour that
    // the later checks compare with.
    const QColor unhovered = background(3);

    const struct {
        const char* name;
        int row;                  // the row the pointer rests on, or -1 for beside the table
        QList<int> hovered;
    } steps[] = {
        {"on the first row", 0, {0}},
        {"on the third row", 2, {2}},
        {"on the last row", 3, {3}},
        {"beside the table", -1, {}},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        // The points are 24 down from the top of a row, or 40 above the table for the step with no
        // row.
        const QPoint at = step.row >= 0 ? tableRow(step.row)->mapToScene(QPointF(60, 24)).toPoint()
                                        : table->mapToScene(QPointF(table->width() / 2, -40)).toPoint();
        QTest::mouseMove(m_window, at);
        // The result of the wait is ignored on purpose: the comparison after it fails with the
        // rows actually hovered, which says more than a timeout.
        waitUntil([&] { return hoveredRows() == step.hovered; }, std::chrono::seconds(5));
        EXPECT_EQ(hoveredRows(), step.hovered);
        if (step.row >= 0)
            EXPECT_NE(background(step.row), unhovered) << "the hover look shows";
    }

    // The pointer rests on the second row while the table moves by one row: the row now under it has the
    // look at once, with the move, not only when the window next checks what lies under the pointer.
    QTest::mouseMove(m_window, tableRow(1)->mapToScene(QPointF(60, 24)).toPoint());
    waitUntil([&] { return hoveredRows() == QList<int>({1}); }, std::chrono::seconds(5));
    ASSERT_EQ(hoveredRows(), QList<int>({1}));
    // Measured from the tops of two neighbouring rows, so the step includes any spacing between
    // them.
    const double step = tableRow(2)->y() - tableRow(1)->y();
    // Raising contentY by one step moves the rows up by one, so row 2 arrives where row 1 was
    // while the pointer stays still. The checks after it do not wait or handle events, which is
    // the point of the test.
    table->setProperty("contentY", table->property("contentY").toDouble() + step);
    EXPECT_EQ(hoveredRows(), QList<int>({2}));
    EXPECT_NE(background(2), unhovered);
    EXPECT_EQ(background(1), unhovered);

    // Just above the table, over the part of the first row that the moved table clips away: no row.
    ASSERT_LT(tableRow(0)->mapToItem(table, QPointF(0, 0)).y(), -10);
    // The first row now lies above the table's upper edge. If rows were 48 high it would span -48
    // to 0, so a point at -8 is within its rectangle but outside what the table shows.
    QTest::mouseMove(m_window, table->mapToScene(QPointF(60, -8)).toPoint());
    waitUntil([&] { return hoveredRows().isEmpty(); }, std::chrono::seconds(5));
    EXPECT_EQ(hoveredRows(), QList<int>());
}

TEST_F(StudioWindowInteractionTest, theSelectionBarListsThePlaylistsAndAddsToOne)
{
    open();
    click(QStringLiteral("newPlaylistButton"));
    QQuickItem* name = shownItem(QStringLiteral("newPlaylistName"));
    ASSERT_NE(name, nullptr) << "the dialog opened";
    // No click goes to the field first, so the typed name arrives only if the dialog gives the
    // field the focus when it opens.
    typeText(QStringLiteral("Road Trip"));
    click(QStringLiteral("newPlaylistCreate"));
    ASSERT_EQ(studio().library().playlists().size(), 1);
    EXPECT_EQ(studio().library().playlists()[0].name, QStringLiteral("Road Trip"));
    // The dialog must have gone before the test goes on, or it could catch the clicks meant for
    // the window below.
    EXPECT_TRUE(waitUntil([&] { return item(QStringLiteral("newPlaylistName")) == nullptr; }, std::chrono::seconds(5)))
        << "the dialog closed";

    // Cancel creates nothing, and the next opening starts empty.
    click(QStringLiteral("newPlaylistButton"));
    typeText(QStringLiteral("Never"));
    click(QStringLiteral("newPlaylistCancel"));
    ASSERT_TRUE(waitUntil([&] { return item(QStringLiteral("newPlaylistName")) == nullptr; }, std::chrono::seconds(5)));
    click(QStringLiteral("newPlaylistButton"));
    QQuickItem* reopened = shownItem(QStringLiteral("newPlaylistName"));
    ASSERT_NE(reopened, nullptr);
    // The cancelled name "Never" must not be left in the field.
    EXPECT_TRUE(reopened->property("text").toString().isEmpty());
    click(QStringLiteral("newPlaylistCancel"));
    ASSERT_TRUE(waitUntil([&] { return item(QStringLiteral("newPlaylistName")) == nullptr; }, std::chrono::seconds(5)));
    EXPECT_EQ(studio().library().playlists().size(), 1);

    // The button for adding to a playlist belongs to the selection bar, so rows have to be
    // selected before it can be clicked.
    clickRow(0);
    clickRow(1, Qt::ControlModifier);
    click(QStringLiteral("addToPlaylistButton"));
    click(QStringLiteral("addToPlaylist:Road Trip"));
    EXPECT_TRUE(waitUntil([&] { return studio().library().playlists()[0].trackPaths.size() == 2; }, std::chrono::seconds(5)))
        << studio().library().playlists()[0].trackPaths.size() << " tracks in the playlist";
}

TEST_F(StudioWindowInteractionTest, contextMenuActionsReachTheControllerAndRemoveOnlyInTheQueue)
{
    open();
    struct MenuCase {
        const char* destination;
        int row;
        const char* action;
        bool offersRemove;
    };
    // Starts playback from the first row to fill the queue. The queue case needs rows to click,
    // and "play next" needs a current entry to stand behind.
    studio().browser().playDisplayedTrack(0);
    const MenuCase cases[] = {
        {"allTracks", 2, "menuPlayNext", false},
        {"allTracks", 3, "menuAddToQueue", false},
        {"queue", 1, "menuRemoveFromQueue", true},
        {"allTracks", 1, "menuEditTags", false},
    };
    for (const MenuCase& testCase : cases) {
        studio().browser().selectSidebarDestination(QString::fromLatin1(testCase.destination));
        nextFrame();
        // The title and the queue's length are noted before the action, because the action may
        // change both the list and the queue.
        const QString title = shownTitles().value(testCase.row);
        const qsizetype queued = studio().player().queue().size();
        clickRow(testCase.row, {}, Qt::RightButton);
        // "menuPlayNow" serves as the sign that the menu is open, and its absence further down as
        // the sign that it has closed.
        ASSERT_NE(shownItem(QStringLiteral("menuPlayNow")), nullptr) << "the menu opened for " << testCase.action;
        EXPECT_EQ(item(QStringLiteral("menuRemoveFromQueue")) != nullptr, testCase.offersRemove) << testCase.action;
        EXPECT_NE(item(QStringLiteral("menuShowInFolder")), nullptr);
        click(QString::fromLatin1(testCase.action));
        ASSERT_TRUE(waitUntil([&] { return item(QStringLiteral("menuPlayNow")) == nullptr; }, std::chrono::seconds(5)))
            << "the menu closed after " << testCase.action;
        const QString action = QString::fromLatin1(testCase.action);
        if (action == QStringLiteral("menuPlayNext")) {
            // The entry right after the current one, wherever playback stands at that moment.
            EXPECT_EQ(studio().player().queue()[studio().player().queueIndex() + 1].title, title);
        }
        if (action == QStringLiteral("menuAddToQueue")) {
            EXPECT_EQ(studio().player().queue().constLast().title, title);
        }
        if (action == QStringLiteral("menuRemoveFromQueue")) {
            EXPECT_EQ(studio().player().queue().size(), queued - 1);
        }
        if (action == QStringLiteral("menuEditTags")) {
            EXPECT_EQ(studio().browser().selectedDestinationKey(), QStringLiteral("batchTagEditor"));
        }
    }
}

TEST_F(StudioWindowInteractionTest, theKeyboardMovesSelectsPlaysAndTogglesPlayback)
{
    open();
    // The click gives the table the keyboard focus and sets the starting row. Down moves to row 1,
    // and Shift+Down extends the selection to rows 1 and 2 with the focus on row 2; Return then
    // plays row 2, hence the title at index 2.
    clickRow(0);
    key(Qt::Key_Down);
    EXPECT_EQ(studio().browser().focusedTrackRow(), 1);
    key(Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_EQ(studio().browser().selectedTrackIDs().size(), 2);
    key(Qt::Key_Return);
    ASSERT_TRUE(studio().player().hasCurrentTrack());
    EXPECT_EQ(studio().player().currentTitle(), shownTitles()[2]);
    ASSERT_TRUE(waitUntil([&] { return studio().player().isPlaying(); }));
    key(Qt::Key_Space);
    EXPECT_FALSE(studio().player().isPlaying()) << "space pauses";
    key(Qt::Key_Space);
    EXPECT_TRUE(studio().player().isPlaying());

    // Typing a space into the search field types it.
    key(Qt::Key_F, Qt::ControlModifier);
    key(Qt::Key_Space);
    // Had the table or the window taken the space as a shortcut, playback would be paused now.
    EXPECT_TRUE(studio().player().isPlaying());
    EXPECT_EQ(studio().browser().searchQuery(), QStringLiteral(" "));
    // Removes the space from the query, so that no search is left over when the queue is shown.
    click(QStringLiteral("searchClearButton"));

    // Delete in the queue takes the focused entry away.
    click(QStringLiteral("sidebarRow:queue"));
    const qsizetype queued = studio().player().queue().size();
    // Playback started at row 2, so row 3 is a waiting entry and not the one playing.
    clickRow(3);
    key(Qt::Key_Delete);
    EXPECT_EQ(studio().player().queue().size(), queued - 1);
}

// Ctrl+A selects every row and Esc none; a right-click keeps a selection the row is in, and otherwise
// makes the row the selection before the menu opens, so that the menu acts on what is marked.
TEST_F(StudioWindowInteractionTest, selectAllEscapeAndARightClickMarkWhatTheMenuActsOn)
{
    open();
    StudioBrowser& browser = studio().browser();
    const qsizetype shown = browser.displayedTracks().size();
    ASSERT_GE(shown, 4);
    // Gives the table the focus, so that Ctrl+A reaches the rows, and starts from one selected
    // row, so that the jump to all of them can be seen.
    clickRow(0);
    key(Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(browser.selectedTrackIDs().size(), shown);
    key(Qt::Key_Escape);
    EXPECT_TRUE(browser.selectedTrackIDs().isEmpty());

    clickRow(1);
    clickRow(2, Qt::ControlModifier);
    // A copy, so that the comparison after the right-click checks which tracks are marked and not
    // just how many.
    const QSet<QUuid> two = browser.selectedTrackIDs();
    ASSERT_EQ(two.size(), 2);
    clickRow(2, {}, Qt::RightButton);
    ASSERT_NE(shownItem(QStringLiteral("menuPlayNow")), nullptr);
    EXPECT_EQ(browser.selectedTrackIDs(), two) << "a row of the selection keeps it";
    // With the menu open, Esc closes the menu; the wait makes sure that the next right-click lands
    // on the table.
    key(Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([&] { return item(QStringLiteral("menuPlayNow")) == nullptr; }, std::chrono::seconds(5)));

    clickRow(3, {}, Qt::RightButton);
    ASSERT_NE(shownItem(QStringLiteral("menuPlayNow")), nullptr);
    EXPECT_EQ(browser.selectedTrackIDs(), (QSet<QUuid>{browser.displayedTracks()[3].id})) << "another row becomes the selection";
    EXPECT_EQ(browser.focusedTrackRow(), 3);
    key(Qt::Key_Escape);
}

TEST_F(StudioWindowInteractionTest, columnHeadersSortAndPlaybackFollowsTheOrderShown)
{
    open();
    // The first click sorts upwards: Dawn 1 s, Breeze 2 s, Aurora 3 s, Cascade 4 s. The second
    // click on the same header reverses the order.
    click(QStringLiteral("columnHeader:duration"));
    EXPECT_EQ(shownTitles(), (QStringList {QStringLiteral("Dawn"), QStringLiteral("Breeze"), QStringLiteral("Aurora"), QStringLiteral("Cascade")}));
    click(QStringLiteral("columnHeader:duration"));
    EXPECT_EQ(shownTitles(), (QStringList {QStringLiteral("Cascade"), QStringLiteral("Aurora"), QStringLiteral("Breeze"), QStringLiteral("Dawn")}));
    click(QStringLiteral("playAllButton"));
    QStringList queued;
    for (const AudioTrack& track : studio().player().queue())
        queued.append(track.title);
    // Play All must queue the sorted list as shown, not the library's own order.
    EXPECT_EQ(queued, shownTitles());
}

TEST_F(StudioWindowInteractionTest, droppedFilesPlayAndDroppedFoldersAreWatched)
{
    // Starts with no tracks, so the count of 2 awaited below can come only from the drop: the file
    // itself and the one found inside the folder.
    open(false);
    const QString song = m_home.filePath(QStringLiteral("Elsewhere/Song.flac"));
    makeSampleFile(song, {"", "Dropped Song", "Someone", "Loose", 1, 44100, 1});
    const QString folder = m_home.filePath(QStringLiteral("More Music"));
    makeSampleFile(folder + QStringLiteral("/Inside.flac"), {"", "Inside", "Someone", "Loose", 2, 44100, 1});

    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(song), QUrl::fromLocalFile(folder)});
    const QPoint centre(m_window->width() / 2, m_window->height() / 2);
    // A drop area takes a drop only after the drag has entered it, so the events are sent in the
    // order of a real drag. sendEvent() returns once the event is handled, so the data and the
    // events can live on the stack.
    QDragEnterEvent enter(centre, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(m_window, &enter);
    QDragMoveEvent move(centre, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(m_window, &move);
    QDropEvent drop(centre, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(m_window, &drop);

    ASSERT_TRUE(waitUntil([&] { return studio().player().hasCurrentTrack() && studio().library().trackCount() == 2 && !studio().library().isScanning(); }));
    EXPECT_EQ(studio().player().currentTitle(), QStringLiteral("Dropped Song"));
    EXPECT_TRUE(studio().settings().watchedFolders().contains(folder));
}

TEST_F(StudioWindowInteractionTest, transportControlsReachTheController)
{
    open();
    // Nothing is current yet; the button has to start the displayed list, and controls such as
    // "next" and the favourite need that track.
    click(QStringLiteral("playPauseButton"));
    ASSERT_TRUE(waitUntil([&] { return studio().player().isPlaying(); })) << "play starts the list shown";
    struct ControlCase {
        const char* control;
        // Reads the state the control should change, as text, so that switches, names and titles
        // are all compared in the same way.
        std::function<QString(MusicStudioViewModel&)> state;
    };
    // The order matters at the end: the signal path pill and the lyrics button both change the
    // destination, and the last one decides what is checked after the loop.
    const ControlCase controls[] = {
        {"shuffleButton", [](MusicStudioViewModel& s) { return QString::number(s.settings().shuffleEnabled()); }},
        {"repeatButton", [](MusicStudioViewModel& s) { return s.settings().repeatModeName(); }},
        {"nextButton", [](MusicStudioViewModel& s) { return s.player().currentTitle(); }},
        {"transportFavoriteButton", [](MusicStudioViewModel& s) { return QString::number(s.player().currentIsFavorite()); }},
        {"playPauseButton", [](MusicStudioViewModel& s) { return s.player().playbackStateName(); }},
        {"signalPathPill", [](MusicStudioViewModel& s) { return s.browser().selectedDestinationKey(); }},
        {"lyricsButton", [](MusicStudioViewModel& s) { return s.browser().selectedDestinationKey(); }},
    };
    for (const ControlCase& control : controls) {
        const QString before = control.state(studio());
        click(QString::fromLatin1(control.control));
        // Tests only that the state differs from before, without waiting, so each control has to
        // take effect within the click and the frame after it.
        EXPECT_NE(control.state(studio()), before) << control.control;
    }
    EXPECT_EQ(studio().browser().selectedDestinationKey(), QStringLiteral("lyrics"));
}

TEST_F(StudioWindowInteractionTest, theStyleMenuMovesItsCheckmarkIconAndTooltip)
{
    open();
    QQuickItem* button = item(QStringLiteral("visualizerStyleMenuButton"));
    ASSERT_NE(button, nullptr);
    // The accessible name is read in place of the tooltip, which would be drawn only while the
    // pointer rests on the button.
    const QString nameBefore = accessibleNameOf(*button);
    click(button);
    click(QStringLiteral("visualizerStyleItem:dotMatrix"));
    EXPECT_EQ(studio().player().spectrumState()->styleName(), QStringLiteral("dotMatrix"));
    EXPECT_NE(accessibleNameOf(*button), nameBefore) << "the tooltip names the new style";
    EXPECT_TRUE(item(QStringLiteral("visualizerStyleIcon"))->property("source").toString().contains(QStringLiteral("circle.grid.3x3.fill")));
    click(button);
    QQuickItem* chosen = item(QStringLiteral("visualizerStyleItem:dotMatrix"));
    ASSERT_NE(chosen, nullptr);
    EXPECT_TRUE(chosen->property("isCurrent").toBool());
    // The mark has to be on the chosen style alone, so another entry is checked for not having it.
    EXPECT_FALSE(item(QStringLiteral("visualizerStyleItem:neonBars"))->property("isCurrent").toBool());
}

TEST_F(StudioWindowInteractionTest, theToastSlidesInAndLeavesAfterItsTime)
{
    open();
    QQuickItem* toast = nullptr;
    // item() would miss the toast, since it returns only visible items and the toast is hidden at
    // rest; the search therefore goes through all items whatever their visibility.
    for (QQuickItem* candidate : allItems())
        if (candidate->objectName() == QStringLiteral("toast"))
            toast = candidate;
    ASSERT_NE(toast, nullptr);
    // The first scan may have announced itself; its toast goes first.
    ASSERT_TRUE(waitUntil([&] { return !toast->isVisible(); }, std::chrono::seconds(6)));
    studio().toasts().show(QStringLiteral("Saved"));
    // Waits for full opacity and not just visibility, so that the position below is measured after
    // the toast has faded in.
    ASSERT_TRUE(waitUntil([&] { return toast->isVisible() && toast->opacity() == 1.0; }, std::chrono::seconds(2)));
    EXPECT_LT(toast->y() + toast->height(), m_window->height() - 90) << "above the transport bar";
    // The limit of 6 seconds covers the 3.5 s of showing and the fading out after it.
    ASSERT_TRUE(waitUntil([&] { return !toast->isVisible(); }, std::chrono::seconds(6)))
        << "it leaves after 3.5 s; the controller " << (studio().toasts().isShown() ? "still shows " : "shows no toast ")
        << studio().toasts().text().toStdString() << ", opacity " << toast->opacity();
}

} // namespace

namespace {

QString screenshotDirectory()
{
    return QStringLiteral(ZORV_SCREENSHOT_DIRECTORY);
}

struct ScreenshotCase {
    const char* name;
    bool withMusic;
    const char* language;
};

// GoogleTest finds this by argument-dependent lookup and uses it when it prints the parameter;
// otherwise it would print the raw bytes of the struct.
void PrintTo(const ScreenshotCase& testCase, std::ostream* out)
{
    *out << testCase.name;
}

class StudioWindowScreenshots : public StudioWindowInteractionTest, public testing::WithParamInterface<ScreenshotCase> {};

// Every destination of the sidebar, kept as a picture to look at; at a scale factor of 2 (the test runs
// once more with QT_SCALE_FACTOR=2) the pictures carry "@2x" and twice the pixels.
TEST_P(StudioWindowScreenshots, everyDestinationIsDrawnWithNamedControls)
{
    const ScreenshotCase& testCase = GetParam();
    open(testCase.withMusic);
    // Chosen with the window already open, so the pictures also show whether the texts follow a
    // change of language while the studio runs.
    studio().language().select(QString::fromLatin1(testCase.language));
    // Gives the filled pictures a playlist, a playing track and a selected row, which an untouched
    // library would not show.
    if (testCase.withMusic) {
        studio().createPlaylistNamed(QStringLiteral("Road Trip"));
        studio().browser().playDisplayedTrack(0);
        studio().browser().clickDisplayedTrack(2, Qt::NoModifier);
        ASSERT_TRUE(waitUntil([&] { return studio().player().isPlaying(); }));
    }
    const qreal scale = m_window->devicePixelRatio();
    const QString suffix = scale > 1.5 ? QStringLiteral("@2x") : QString();
    QDir().mkpath(screenshotDirectory());

    // Taken from the sidebar's own model and not from a fixed list, so a destination added later
    // is pictured too. Rows that are not destinations are left out.
    QStringList destinations;
    const SidebarListModel& sidebar = *studio().browser().sidebarModel();
    for (const SidebarListModel::Row& row : sidebar.rows())
        if (row.kind == SidebarListModel::RowKind::destination)
            destinations.append(row.destination);
    // Guards against an empty model, with which the loop below would run zero times and the test
    // would pass without a picture.
    ASSERT_GE(destinations.size(), 17);

    for (const QString& destination : std::as_const(destinations)) {
        SCOPED_TRACE(destination.toStdString());
        studio().browser().selectSidebarDestination(destination);
        nextFrame();
        const QImage image = m_window->grabWindow();
        // The window's size is in logical units and the picture's in pixels: at a factor of 2, a
        // window of 1200 by 800 must give 2400 by 1600.
        ASSERT_EQ(image.size(), m_window->size() * scale);
        // Colons and braces in a destination's key are kept out of the file name:
        // "smartPlaylist:mostPlayed" in the filled English case becomes
        // studio-filled-en-smartPlaylist-mostPlayed.png.
        const QString name = QStringLiteral("studio-%1-%2-%3%4.png")
                                 .arg(QString::fromLatin1(testCase.name), QString::fromLatin1(testCase.language),
                                      QString(destination).replace(u':', u'-').remove(u'{').remove(u'}'), suffix);
        ASSERT_TRUE(image.save(QDir(screenshotDirectory()).filePath(name)));

        // Every button a screen reader reaches says what it is.
        EXPECT_EQ(unnamedButtons(windowRoot()), QStringList());
    }
}

// Each state of the library appears once per language. The name and the language together also
// make the file names and test names, so a pair must not occur twice.
const ScreenshotCase screenshotCases[] = {
    {"filled", true, "en"},
    {"filled", true, "tr"},
    {"empty", false, "en"},
    {"empty", false, "tr"},
};

INSTANTIATE_TEST_SUITE_P(Studio, StudioWindowScreenshots, testing::ValuesIn(screenshotCases),
                         [](const testing::TestParamInfo<ScreenshotCase>& info) {
                             // GoogleTest requires parameter names to be unique and made of
                             // letters, digits and underscores; "filled" occurs twice, so the
                             // language is added, as in filled_en.
                             return std::string(info.param.name) + "_" + info.param.language;
                         });

} // namespace
