/*
 * Drives a whole MusicStudioViewModel through its public entry points and checks what comes out in
 * its library, browser, player, settings, saved files and suite bus. The StudioTest fixture
 * supplies the shared state: start() builds the studio, optionally from a stored snapshot, and
 * m_bus, m_clock and m_home are what the tests read or move around it. Results that arrive later,
 * such as opened files, scans and bus messages, are polled with waitUntil, while the rest is
 * expected as soon as the call returns. StudioTransportTest adds eight audio files before
 * starting, so its tests can play, queue and count real tracks.
 */
#include "app/fixtures/StudioTest.h"

#include "app/controller/LibraryCountsText.h"
#include "app/fixtures/ManualTaskClock.h"
#include "app/fixtures/StudioFixtures.h"
#include "core/artwork/ArtworkDiskCache.h"
#include "core/audio/output/AudioOutputFactory.h"
#include "core/devices/AudioDACInspectorService.h"
#include "core/library/MusicLibraryScanner.h"
#include "core/library/MusicLibraryStore.h"
#include "core/playback/MusicPlaybackEngine.h"
#include "kit/suite/ZorvSuiteCommandEnvelope.h"
#include "kit/suite/ZorvSuiteTelemetryBus.h"

#include "support/ExternalTool.h"
#include "support/TemporaryHome.h"
#include "support/TrackFixtures.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <memory>

namespace {

// The library's own figures are StudioLibrary's tests; here, what the studio shows of it.
TEST_F(StudioTest, storedLibraryIsShownAndAnnounced)
{
    const MusicLibrarySnapshot stored = sampleLibrary(12, 2);
    MusicStudioViewModel& studio = start(stored);

    EXPECT_EQ(studio.library().tracks(), stored.tracks);
    EXPECT_EQ(studio.browser().displayedTracksModel()->count(), 12);

    studio.publishLiveTile(true);
    const std::vector<ZorvLiveActivityTile> tiles = m_bus.readLiveTiles(QDateTime::currentDateTimeUtc(), 60);
    // The tile is not promised by the time publishLiveTile returns, so the test polls for it. The
    // ASSERT also protects the next line: front() on an empty vector is undefined behaviour.
    ASSERT_TRUE(waitUntil([&] { return !m_bus.readLiveTiles(QDateTime::currentDateTimeUtc(), 60).empty(); }));
    const ZorvLiveActivityTile tile = m_bus.readLiveTiles(QDateTime::currentDateTimeUtc(), 60).front();
    EXPECT_EQ(tile.titleEN(), QStringLiteral("ZorvMusic Ready"));
    EXPECT_EQ(tile.primaryMetric(), QStringLiteral("12 tracks"));
}

TEST_F(StudioTest, anOpenedFileOutsideTheWatchedFoldersStaysWhileItExists)
{
    MusicStudioViewModel& studio = start();
    const QString outside = makeWav(m_home.filePath(QStringLiteral("Downloads/single.wav")));
    studio.openExternalAudioURLs({QUrl::fromLocalFile(outside)}, false);
    ASSERT_TRUE(waitUntil([&] { return studio.library().trackCount() == 1; }));
    // The play marks this very record. Its count goes from 0 to 1 here, so a rescan that dropped
    // the track and imported it afresh would show 0 below, even though the track count would still
    // be 1.
    studio.browser().incrementPlayCount(studio.library().tracks().first().id);

    rescanAndWait();
    ASSERT_EQ(studio.library().trackCount(), 1) << "a rescan must not drop a file outside the watched folders";
    EXPECT_EQ(studio.library().tracks().first().playCount, 1);

    // An ASSERT, because the last check means nothing if the file could not be deleted: the track
    // would then rightly stay.
    ASSERT_TRUE(QFile::remove(outside));
    rescanAndWait();
    EXPECT_EQ(studio.library().trackCount(), 0) << "once the file is gone, so is the track";
}

TEST_F(StudioTest, terminationSavesWhatWasStillPending)
{
    MusicStudioViewModel& studio = start(sampleLibrary(3, 0));
    // A copy taken before the count goes up, so its playCount is the old value and the saved one
    // must be exactly one higher.
    const AudioTrack track = studio.library().tracks().first();
    studio.browser().incrementPlayCount(track.id);
    studio.player().setVolume(0.2f);
    m_clock.advance(0.1);

    studio.prepareForTermination();
    EXPECT_EQ(m_clock.pendingCount(), 0) << "the debounced saves were replaced by the final ones";
    // A new store opened on the same directory reads what reached the disk. Asking the studio
    // would only show its memory, which was already up to date before termination.
    EXPECT_EQ(MusicLibraryStore(libraryDirectory()).loadLibrary().tracks.first().playCount, track.playCount + 1);
    EXPECT_FLOAT_EQ(MusicLibraryStore(libraryDirectory()).loadConfig().volume, 0.2f);
    // Nothing is polled here, unlike when a tile is published: prepareForTermination must have
    // cleared the tile before it returns, since a closing program gets no later chance.
    EXPECT_TRUE(m_bus.readLiveTiles(QDateTime::currentDateTimeUtc(), 60).empty()) << "the live tile is cleared";
}

TEST_F(StudioTest, surfacesDecideWhatTheEngineComputes)
{
    MusicStudioViewModel& studio = start(sampleLibrary(1, 0));
    MusicPlaybackEngine& engine = studio.player().engine();
    struct VisibilityCase {
        bool studio, miniBar, popover;
        bool spectrum, fastProgress;
    };
    // In these rows the spectrum runs when the studio window or the mini bar is visible, and fast
    // progress when at least one of the three surfaces is. The popover alone is the row that tells
    // them apart: it needs fast progress but no spectrum.
    const VisibilityCase cases[] = {
        {true, false, false, true, true},   {false, false, false, false, false}, {false, false, true, false, true},
        {false, true, false, true, true},   {false, true, true, true, true},
    };
    // The rows run in order on one studio, so they check switching as well as the end state: the
    // second row has to turn off what the first turned on. The engine is read only after all three
    // setters, as the states in between belong to no row.
    for (const VisibilityCase& testCase : cases) {
        studio.setStudioWindowVisible(testCase.studio);
        studio.setMiniBarVisible(testCase.miniBar);
        studio.setPopoverVisible(testCase.popover);
        EXPECT_EQ(engine.isSpectrumEnabled(), testCase.spectrum);
        EXPECT_EQ(engine.isHighFrequencyProgressEnabled(), testCase.fastProgress);
    }
}

// ---- the track table's menu and dropped files, through the controller's own entry points ----

TEST_F(StudioTest, contextMenuHeartsAndPlaylistsReachTheLibrary)
{
    MusicStudioViewModel& studio = start(sampleLibrary(4, 0));
    // Starts row 0 so that there is a current track; the steps below dereference currentTrack()
    // and count from queueIndex().
    studio.browser().playDisplayedTrack(0);
    // A copy of the rows as they stood before the edits. Later checks compare fresh reads with it,
    // so it must not be taken again after a toggle.
    const QList<AudioTrack> shown = studio.browser().displayedTracks();

    studio.browser().playDisplayedTrackNext(3);
    // Guards the index on the next line: "play next" must land right behind the current entry, at
    // queueIndex() + 1, which exists only if the queue has at least two entries.
    ASSERT_GE(studio.player().queue().size(), 2);
    EXPECT_EQ(studio.player().queue()[studio.player().queueIndex() + 1].id, shown[3].id);
    const qsizetype queued = studio.player().queue().size();
    studio.browser().addDisplayedTrackToQueue(2);
    EXPECT_EQ(studio.player().queue().size(), queued + 1);
    EXPECT_EQ(studio.player().queue().constLast().id, shown[2].id);

    const bool wasFavorite = shown[1].isFavorite;
    studio.toggleFavoriteTrack(shown[1].id.toString());
    EXPECT_NE(studio.browser().displayedTracks()[1].isFavorite, wasFavorite);
    // Read from the player after row 1 was toggled. The playing track was started from row 0, so
    // the two favourite checks work on different tracks.
    const bool currentWasFavorite = studio.player().currentTrack()->isFavorite;
    studio.toggleFavoriteOfCurrentTrack();
    EXPECT_NE(studio.player().currentTrack()->isFavorite, currentWasFavorite);

    studio.browser().editTagsOfDisplayedTrack(2);
    EXPECT_EQ(studio.browser().selectedDestinationKey(), QStringLiteral("batchTagEditor"));
    EXPECT_EQ(studio.browser().selectedTrackIDs(), QSet<QUuid> {shown[2].id});

    studio.createPlaylistNamed(QStringLiteral("  "));
    EXPECT_TRUE(studio.library().playlists().isEmpty()) << "a blank name makes no playlist";
    studio.createPlaylistNamed(QStringLiteral("Road"));
    ASSERT_EQ(studio.library().playlists().size(), 1);
    // Editing tags left the browser on the tag editor with row 2 selected, so the test returns to
    // the full list first. The plain click then starts a new selection with row 0 and the Ctrl
    // click adds row 1. Had row 2 stayed selected, the playlist would get three paths instead of
    // two.
    studio.browser().selectSidebarDestination(QStringLiteral("allTracks"));
    studio.browser().clickDisplayedTrack(0, Qt::NoModifier);
    studio.browser().clickDisplayedTrack(1, Qt::ControlModifier);
    studio.browser().addSelectedTracksToPlaylist(studio.library().playlists()[0].id.toString());
    EXPECT_EQ(studio.library().playlists()[0].trackPaths.size(), 2);
}

TEST_F(StudioTest, droppedFoldersAreWatchedAndDroppedFilesPlay)
{
    MusicStudioViewModel& studio = start();
    const QString elsewhere = m_home.filePath(QStringLiteral("Dropped"));
    const QString song = makeWav(elsewhere + QStringLiteral("/song.wav"));
    const QString folder = m_home.filePath(QStringLiteral("More Music"));
    makeWav(folder + QStringLiteral("/inside.flac"));

    // One URL of each kind: a file that should play, a folder that should be watched and a web
    // address that should add nothing. The total of two tracks comes from song.wav and from
    // inside.flac in the folder.
    studio.openDroppedURLs({QUrl::fromLocalFile(song), QUrl::fromLocalFile(folder), QUrl(QStringLiteral("https://example.org/a.mp3"))});
    // Playing the file and scanning the folder finish at different times, so all three conditions
    // are needed. Waiting for the current track alone could let the checks run in the middle of
    // the scan.
    ASSERT_TRUE(waitUntil([&] { return studio.player().currentTrack().has_value() && studio.library().trackCount() == 2 && !studio.library().isScanning(); }));
    EXPECT_EQ(studio.player().currentTrack()->url, QUrl::fromLocalFile(song));
    EXPECT_TRUE(studio.settings().watchedFolders().contains(folder));
    // Two means the folder watched from the start plus "More Music". The parent folder of the
    // dropped song must not be added.
    EXPECT_EQ(studio.settings().watchedFolders().size(), 2);
}

// ---- transport, with real files on the silent output ----

class StudioTransportTest : public StudioTest {
protected:
    // The files are written before start() so that its scan finds them. If the count is not eight,
    // the fatal failure in SetUp keeps the test body from running, which matters because the tests
    // index m_list up to 7.
    void SetUp() override
    {
        for (int i = 1; i <= 8; ++i)
            makeWav(QStringLiteral("%1.wav").arg(i), 2.0);
        MusicStudioViewModel& studio = start();
        ASSERT_EQ(studio.library().trackCount(), 8);
        m_list = studio.library().tracks();
    }

    // The library's tracks in library order, copied at the start. Tests use the same index here
    // and in library().tracks(), but must read play counts from the library, as this copy keeps
    // the old ones.
    QList<AudioTrack> m_list;
};

TEST_F(StudioTransportTest, thePlayerCountsItsPlaysInTheLibrary)
{
    MusicStudioViewModel& studio = *m_studio;
    // The queue is tracks 0, 1 and 2 and starts at its last entry. Two steps forward must still
    // reach the other two tracks, so moving on from the end wraps round instead of stopping.
    studio.player().playTrack(m_list[2], m_list.mid(0, 3));
    EXPECT_EQ(studio.library().tracks()[2].playCount, 1);
    studio.player().playNext(true);
    studio.player().playNext(true);
    EXPECT_EQ(studio.library().tracks()[1].playCount, 1);
    EXPECT_EQ(studio.library().tracks()[0].playCount, 1);

    studio.player().playTrack(m_list[3], m_list);
    const int plays = studio.library().tracks()[3].playCount;
    // Puts the position well into the track, where "previous" restarts it. Just after a start the
    // same call goes back one entry, as the suite command test expects.
    studio.player().clockState()->setCurrentTime(3.6);
    studio.player().playPrevious();
    EXPECT_EQ(studio.library().tracks()[3].playCount, plays) << "a restart is not a new play";

    studio.player().playTrack(m_list[7], m_list);
    studio.player().cycleRepeatMode(); // all
    studio.player().cycleRepeatMode(); // one
    // Reports the end of the track by hand, so the test need not wait for the audio to run out.
    // The expected 2 is one play from playTrack and one from the repeat.
    studio.player().engine().onTrackFinished(m_list[7]);
    EXPECT_EQ(studio.library().tracks()[7].playCount, 2) << "repeat one replays and counts";
}

TEST_F(StudioTransportTest, queueEditsKeepTheCurrentEntry)
{
    MusicStudioViewModel& studio = *m_studio;
    studio.player().enqueuePlayNext(m_list[4]);
    EXPECT_EQ(studio.player().queue().size(), 1);
    EXPECT_EQ(studio.player().queueIndex(), 0);
    EXPECT_FALSE(studio.player().hasCurrentTrack()) << "queueing does not start playback";
    EXPECT_EQ(studio.toasts().message(), QStringLiteral("Queued next: ") + m_list[4].title);

    // The queue is tracks 0, 1, 2, 3 with index 2 current. Removing entry 2 is refused; removing
    // entry 0 leaves 1, 2, 3 and shifts the index to 1, still on track 2. Adding track 6 gives
    // four entries, and the next one is track 3.
    studio.player().playTrack(m_list[2], m_list.mid(0, 4));
    // With the queue as the browser's destination, displayedTracks() has to follow each edit,
    // which the comparison after the removals checks.
    studio.browser().setSelectedDestinationKey(QStringLiteral("queue"));
    studio.player().removeFromQueue(2);
    EXPECT_EQ(studio.player().queue().size(), 4) << "the current entry stays";
    studio.player().removeFromQueue(0);
    EXPECT_EQ(studio.player().queueIndex(), 1);
    EXPECT_EQ(studio.browser().displayedTracks(), studio.player().queue());
    studio.player().enqueueEnd(m_list[6]);
    EXPECT_EQ(studio.player().queue().last().id, m_list[6].id);
    EXPECT_EQ(studio.player().queueModel()->count(), 4);
    EXPECT_EQ(studio.player().peekNextQueuedTrack()->id, m_list[3].id);
}

TEST_F(StudioTransportTest, suiteCommandsDriveTheTransport)
{
    MusicStudioViewModel& studio = *m_studio;
    studio.player().playTrack(m_list[0], m_list);
    // Hands the envelope straight to the handler, so the effect can be checked on the next line
    // without polling the bus. A command without a payload carries nullopt, which differs from an
    // empty string.
    const auto command = [&](ZorvSuiteCommandKind kind, std::optional<QString> payload = {}) {
        ZorvSuiteCommandEnvelope envelope;
        envelope.kind = kind;
        envelope.sourceApp = ZorvSuiteApp::zorvMusic;
        envelope.payload = std::move(payload);
        studio.handleSuiteCommand(envelope);
    };
    command(ZorvSuiteCommandKind::musicNextTrack);
    EXPECT_EQ(studio.player().queueIndex(), 1);
    command(ZorvSuiteCommandKind::musicPreviousTrack);
    EXPECT_EQ(studio.player().queueIndex(), 0);

    struct VolumeCase {
        std::optional<QString> payload;
        float expected;
    };
    // Values above 1 are capped, so 1.7 gives 1.0. Words, a missing payload and a number with a
    // leading space are not accepted as volumes, and 1.0 is read after each. The last row shows
    // that "0" is a real volume and not taken for a missing one.
    const VolumeCase volumes[] = {
        {QStringLiteral("0.35"), 0.35f}, {QStringLiteral("1.7"), 1.0f}, {QStringLiteral("loud"), 1.0f},
        {std::nullopt, 1.0f}, {QStringLiteral(" 0.4"), 1.0f}, {QStringLiteral("0"), 0.0f},
    };
    for (const VolumeCase& testCase : volumes) {
        command(ZorvSuiteCommandKind::musicSetVolume, testCase.payload);
        EXPECT_FLOAT_EQ(studio.settings().volume(), testCase.expected) << testCase.payload.value_or(QStringLiteral("none")).toStdString();
    }
}

TEST_F(StudioTransportTest, urlsOpenFilesAndTheDeviceStudio)
{
    MusicStudioViewModel& studio = *m_studio;
    int studioRequests = 0;
    studio.onOpenStudioRequested = [&] { ++studioRequests; };

    EXPECT_TRUE(studio.openURL(QUrl(QStringLiteral("zorvmusic://dac"))));
    EXPECT_EQ(studio.browser().selectedDestinationKey(), QStringLiteral("dacAndEQ"));
    EXPECT_EQ(studioRequests, 1);
    // An unknown host is refused and must not bring up the studio either, so the request count
    // stays at 1.
    EXPECT_FALSE(studio.openURL(QUrl(QStringLiteral("zorvmusic://nothing"))));
    EXPECT_EQ(studioRequests, 1);

    const QString outside = makeWav(m_home.filePath(QStringLiteral("elsewhere/new.wav")));
    // The "~" must resolve to the test's home directory, since the track is expected to have the
    // same URL as the file just made there.
    EXPECT_TRUE(studio.openURL(QUrl(QStringLiteral("zorvmusic://open?path=~/elsewhere/new.wav"))));
    EXPECT_EQ(studioRequests, 2);
    // The studio request is counted at once, but the file becomes the current track later, so only
    // this part is polled.
    ASSERT_TRUE(waitUntil([&] { return studio.player().currentTrack().has_value(); }));
    EXPECT_EQ(studio.player().currentTrack()->url, QUrl::fromLocalFile(outside));
    EXPECT_EQ(studio.library().trackCount(), 9);
    EXPECT_EQ(studio.library().tracks().first().url, QUrl::fromLocalFile(outside)) << "opened files go to the front";
    EXPECT_EQ(studio.player().queue().size(), 9) << "one opened file plays in the context of the library";
}

TEST_F(StudioTransportTest, theLiveStatusFollowsThePlayingTrack)
{
    MusicStudioViewModel& studio = *m_studio;
    studio.player().playTrack(m_list[1], m_list);
    // The title is compared as well as the playing flag, so that a status for another track does
    // not end the wait. The optional is tested first because there may be no status yet.
    ASSERT_TRUE(waitUntil([&] {
        const std::optional<ZorvMusicLiveStatus> status = m_bus.readMusicStatus(QDateTime::currentDateTimeUtc(), 60);
        return status && status->isPlaying() && status->title() == m_list[1].title;
    }));
    studio.player().pause();
    ASSERT_TRUE(waitUntil([&] {
        const std::optional<ZorvMusicLiveStatus> status = m_bus.readMusicStatus(QDateTime::currentDateTimeUtc(), 60);
        // A status must still be there and say "not playing"; a missing one does not count as a
        // pause.
        return status && !status->isPlaying();
    })) << "a pause is published at once";
}

} // namespace
