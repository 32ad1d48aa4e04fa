// The library on its own, on the real store and scanner in a temporary home: reading it at start, rescans,
// the debounced save, changes to one track, playlists, watched folders and the writes the command line
// hands over.
#include "app/controller/StudioLibrary.h"
#include "app/controller/StudioLanguage.h"
#include "app/controller/StudioSettings.h"
#include "app/controller/StudioToasts.h"
#include "app/fixtures/StudioTest.h"
#include "kit/log/ZorvAppLogger.h"

#include "support/TrackFixtures.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

// Puts a StudioLibrary on the store, scanner and clock it gets from StudioTest. Stored state has
// to be on disk before the settings and the library are built, because they read it from there.
// Tests get their library from startLibrary, or build it by hand in the same order when they have
// to act before it is read, and then check its signals, its toasts and what a fresh read of the
// store gives.
class StudioLibraryTest : public StudioTest {
protected:
    // Stores `library` and `config`, then builds the library and waits until it is read (and a silent
    // rescan of an empty one has finished).
    StudioLibrary& startLibrary(const MusicLibrarySnapshot& library = {}, std::optional<MusicAppConfig> config = {})
    {
        // The default config watches this folder, and a watched folder that is missing would be
        // reported as not reachable.
        QDir().mkpath(musicFolder());
        // Written by a store of its own before m_settings exists, so the settings find it as they
        // would find the config of an earlier session.
        MusicLibraryStore(libraryDirectory()).saveConfig(config.value_or(configWatchingMusic()));
        // An empty library is not written, so a test can start without a library file, or with a
        // damaged one it put there itself.
        if (!library.tracks.isEmpty() || !library.playlists.isEmpty())
            MusicLibraryStore(libraryDirectory()).saveLibrary(library);
        m_settings = std::make_unique<StudioSettings>(m_store, m_clock);
        m_library = std::make_unique<StudioLibrary>(m_store, m_scanner, *m_settings, m_language, m_toasts,
                                                    ZorvAppLogger::shared(QStringLiteral("ZorvMusic")), m_clock);
        // Being loaded is not enough: a rescan asked for while the silent one still runs is
        // dropped, and a test that went on too early would wait for a result of its own that never
        // comes.
        EXPECT_TRUE(waitUntil([&] { return m_library->isLoaded() && !m_library->isScanning(); }))
            << "the library never arrived";
        return *m_library;
    }

    void rescanLibraryAndWait()
    {
        // Called with false, a rescan reports its result in a toast, which the tests read after
        // this helper.
        m_library->rescan(false);
        // A failure here ends only this helper; the test that called it goes on to its own checks.
        ASSERT_TRUE(waitUntil([&] { return !m_library->isScanning(); }));
    }

    StudioLanguage m_language {ZorvLanguage::en};
    StudioToasts m_toasts {m_clock};
    std::unique_ptr<StudioSettings> m_settings;
    // Declared after the settings, language and toasts it is given, so it is destroyed before
    // them.
    std::unique_ptr<StudioLibrary> m_library;
};

TEST_F(StudioLibraryTest, storedLibraryArrivesIndexedAndCounted)
{
    const MusicLibrarySnapshot stored = sampleLibrary(12, 2);
    StudioLibrary& library = startLibrary(stored);

    EXPECT_EQ(library.tracks(), stored.tracks);
    EXPECT_EQ(library.playlists(), stored.playlists);
    EXPECT_EQ(library.countsText(), QStringLiteral("12 tracks · 2 playlists"));
    EXPECT_EQ(library.statusText(), QString());
    // The 12 sample tracks share 5 artists, but no two of them share both artist and album title,
    // so there are as many albums as tracks.
    EXPECT_EQ(library.albumsModel()->count(), 12) << "an album is an artist and a title";
    EXPECT_EQ(library.artistsModel()->count(), 5);
    EXPECT_EQ(library.playlistsModel()->count(), 2);
    EXPECT_EQ(library.hiResTrackCount(), 6);
    EXPECT_EQ(library.losslessTrackCount(), 12);
    EXPECT_EQ(m_toasts.message(), std::nullopt) << "a stored library is not rescanned";

    m_language.select(QStringLiteral("tr"));
    EXPECT_NE(library.countsText(), QStringLiteral("12 tracks · 2 playlists")) << "the counts follow the language";
}

TEST_F(StudioLibraryTest, unreadableLibraryIsReportedAndKept)
{
    // Cut off inside a string, so it cannot be parsed as JSON.
    const QByteArray damaged = QByteArrayLiteral("{\"tracks\": [ {\"title\": \"cut off here");
    QDir().mkpath(libraryDirectory());
    {
        // The braces around this close the file, and so write it out, before the library reads it.
        QFile file(QDir(libraryDirectory()).filePath(QStringLiteral("library.json")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(damaged);
    }
    StudioLibrary& library = startLibrary();
    EXPECT_EQ(library.trackCount(), 0);
    EXPECT_TRUE(library.statusText().contains(QStringLiteral("could not be read"))) << library.statusText().toStdString();
    // The damaged file is put aside when a new library is saved over it, so that write has to be
    // finished before the folder is listed.
    m_store.flush();
    // The silent rescan saved a new library; the damaged one was kept beside it first.
    const QStringList kept = QDir(libraryDirectory()).entryList({QStringLiteral("library.json.damaged-*")}, QDir::Files);
    ASSERT_EQ(kept.size(), 1);
    QFile file(QDir(libraryDirectory()).filePath(kept.first()));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), damaged);
}

TEST_F(StudioLibraryTest, firstLaunchScansSilentlyAndAManualRescanReports)
{
    StudioLibrary& library = startLibrary();
    EXPECT_EQ(library.trackCount(), 0);
    EXPECT_EQ(m_toasts.message(), std::nullopt) << "an empty first scan says nothing";

    rescanLibraryAndWait();
    EXPECT_EQ(m_toasts.message(), QStringLiteral("Library updated: 0 tracks (0 Hi-Res)"));

    makeWav(QStringLiteral("one.wav"));
    // The higher sample rate makes this the one Hi-Res track of the two.
    makeWav(QStringLiteral("hires.wav"), 1.0, 96000);
    QSignalSpy scanning(&library, &StudioLibrary::isScanningChanged);
    QStringList statusTexts;
    QObject::connect(&library, &StudioLibrary::scanStatusTextChanged, [&] { statusTexts.append(library.scanStatusText()); });
    library.rescan(false);
    // The flag is already up when rescan returns, before any result has arrived, so callers can
    // rely on it at once.
    EXPECT_TRUE(library.isScanning());
    EXPECT_EQ(library.scanStatusText(), QStringLiteral("Scanning audio library…"));
    library.rescan(false); // dropped while one runs
    ASSERT_TRUE(waitUntil([&] { return !library.isScanning(); }));
    // Up once and down once, so the dropped call did not start a scan after the first.
    EXPECT_EQ(scanning.size(), 2);
    EXPECT_EQ(library.trackCount(), 2);
    EXPECT_EQ(library.hiResTrackCount(), 1);
    EXPECT_EQ(m_toasts.message(), QStringLiteral("Library updated: 2 tracks (1 Hi-Res)"));
    EXPECT_EQ(library.scanStatusText(), QString());
    EXPECT_EQ(storedLibrary().tracks.size(), 2) << "a finished rescan is saved at once";
}

TEST_F(StudioLibraryTest, aPlayCountMadeDuringARescanSurvivesIt)
{
    // Made before the start, so the silent first scan finds it and the test begins with one known
    // track.
    makeWav(QStringLiteral("a.wav"));
    StudioLibrary& library = startLibrary();
    ASSERT_EQ(library.trackCount(), 1);
    const AudioTrack before = library.tracks().first();

    library.rescan(false);
    // The scan works from a copy; these changes land before its result does.
    library.incrementPlayCount(before.id);
    // Read again after the count went up; replacing the track with the older copy in `before`
    // would put the count back.
    AudioTrack favourite = library.tracks().first();
    favourite.isFavorite = true;
    library.replaceTrack(favourite);
    ASSERT_TRUE(waitUntil([&] { return !library.isScanning(); }));

    ASSERT_EQ(library.trackCount(), 1);
    // The result is merged into the track as it is now, not as it was when the scan began: the id
    // stays, the count keeps its extra play and the favourite is kept.
    EXPECT_EQ(library.tracks().first().id, before.id);
    EXPECT_EQ(library.tracks().first().playCount, before.playCount + 1);
    EXPECT_TRUE(library.tracks().first().isFavorite);
}

// A play count or a favourite is announced for its track alone, and saved once the changes pause.
TEST_F(StudioLibraryTest, aChangeToOneTrackIsAnnouncedForItAloneAndSavedAfterAPause)
{
    StudioLibrary& library = startLibrary(sampleLibrary(5, 0));
    // A copy of the track as stored, so its old count and favourite are still there to compare
    // with after the changes.
    const AudioTrack track = library.tracks()[2];
    // These two stand for the whole list and its index, and both have to stay silent when a single
    // track changes.
    QSignalSpy wholeList(&library, &StudioLibrary::tracksChanged);
    QSignalSpy reindexed(&library, &StudioLibrary::indexChanged);
    QList<AudioTrack> changed;
    QObject::connect(&library, &StudioLibrary::trackChanged, [&](const AudioTrack& one) { changed.append(one); });

    library.incrementPlayCount(track.id);
    library.incrementPlayCount(QUuid::createUuid()); // unknown: nothing
    const std::optional<AudioTrack> toggled = library.toggleFavorite(track.id);
    EXPECT_EQ(library.toggleFavorite(QUuid::createUuid()), std::nullopt);
    EXPECT_FALSE(library.replaceTrack(sampleTrack(99)));
    EXPECT_EQ(wholeList.size(), 0);
    EXPECT_EQ(reindexed.size(), 0);
    // Of the five calls above, three name a track the library does not hold; the other two give
    // one signal each, in the order of the calls.
    ASSERT_EQ(changed.size(), 2);
    EXPECT_EQ(changed[0].playCount, track.playCount + 1);
    ASSERT_TRUE(toggled);
    EXPECT_EQ(changed[1], *toggled);
    EXPECT_EQ(toggled->isFavorite, !track.isFavorite);
    EXPECT_EQ(library.tracks()[2], *toggled);
    EXPECT_EQ(library.track(track.id), toggled);

    m_clock.advance(0.5);
    EXPECT_EQ(storedLibrary().tracks[2].playCount, track.playCount) << "not saved before 0.6 s of quiet";
    // Brings the clock from 0.5 s to 0.61 s, just past the pause of 0.6 s. The single save then
    // holds both the play count and the favourite.
    m_clock.advance(0.11);
    EXPECT_EQ(storedLibrary().tracks[2], *toggled);
}

TEST_F(StudioLibraryTest, playlistsAreCreatedFilledAndDeleted)
{
    StudioLibrary& library = startLibrary(sampleLibrary(4, 0));
    QAbstractItemModelTester tester(library.playlistsModel(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    // A name of blanks is empty once trimmed, so no playlist is made.
    library.createPlaylist(QStringLiteral("   "), {});
    EXPECT_EQ(library.playlistCount(), 0);
    library.createPlaylist(QStringLiteral("  Late Night  "), {library.tracks()[0].url.toLocalFile()});
    ASSERT_EQ(library.playlistCount(), 1);
    const UserPlaylist created = library.playlists().first();
    EXPECT_EQ(created.name, QStringLiteral("Late Night"));
    EXPECT_EQ(m_toasts.message(), QStringLiteral("Playlist 'Late Night' created."));

    // The first track is in the playlist already and the last id is unknown, so only the third
    // track is new and the list grows from 1 path to 2.
    EXPECT_TRUE(library.addTracksToPlaylist({library.tracks()[0].id, library.tracks()[2].id, QUuid::createUuid()}, created.id));
    EXPECT_EQ(m_toasts.message(), QStringLiteral("Added 2 track(s) to 'Late Night'."));
    EXPECT_EQ(library.playlists().first().trackPaths.size(), 2) << "a path already there is not added twice";
    // The track is known but the playlist is not, so the answer is false.
    EXPECT_FALSE(library.addTracksToPlaylist({library.tracks()[1].id}, QUuid::createUuid()));
    EXPECT_EQ(storedLibrary().playlists.first().trackPaths.size(), 2) << "saved at once";

    library.deletePlaylist(created.id);
    EXPECT_EQ(library.playlistCount(), 0);
    EXPECT_EQ(storedLibrary().playlists.size(), 0);
}

TEST_F(StudioLibraryTest, trashedCopiesLeaveAndTheKeptOneTakesOverWhatTheyHeld)
{
    MusicLibrarySnapshot stored = sampleLibrary(3, 0);
    // The numbers let the merge be traced: 2 and 5 plays must give 7, and since only the copy to
    // be trashed is a favourite, a favourite on the kept one can only have come from it.
    stored.tracks[0].playCount = 2;
    stored.tracks[0].isFavorite = false;
    stored.tracks[1].playCount = 5;
    stored.tracks[1].isFavorite = true;
    // Playlists hold paths and not ids, so the test forms them with the index's own function to
    // have them match.
    const QString keptPath = LibraryIndex::pathOf(stored.tracks[0]);
    const QString trashedPath = LibraryIndex::pathOf(stored.tracks[1]);
    const QDateTime now = QDateTime::currentDateTimeUtc();
    // In "Both" the trashed path must simply go, as putting the kept path in its place would list
    // that twice. In "Copy" it must be replaced, or the playlist would lose the song.
    stored.playlists = {{QUuid::createUuid(), QStringLiteral("Both"), {keptPath, trashedPath}, now, now},
                        {QUuid::createUuid(), QStringLiteral("Copy"), {trashedPath}, now, now}};
    StudioLibrary& library = startLibrary(stored);
    QList<QSet<QUuid>> removed;
    QObject::connect(&library, &StudioLibrary::tracksRemoved, [&](const QSet<QUuid>& ids) { removed.append(ids); });

    const std::optional<AudioTrack> kept = library.takeOutTrashedCopies({stored.tracks[1].id}, stored.tracks[0].id);
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->playCount, 7);
    EXPECT_TRUE(kept->isFavorite);
    EXPECT_EQ(library.trackCount(), 2);
    // One signal with the trashed id alone; the kept track is not reported as removed, though it
    // changed.
    EXPECT_EQ(removed, (QList<QSet<QUuid>> {{stored.tracks[1].id}}));
    EXPECT_EQ(library.playlists()[0].trackPaths, QStringList {keptPath}) << "the kept copy is not listed twice";
    EXPECT_EQ(library.playlists()[1].trackPaths, QStringList {keptPath});
    EXPECT_EQ(storedLibrary().tracks.size(), 2) << "saved at once";
}

TEST_F(StudioLibraryTest, tracksAddedAtTheTopTakeThePlaceOfTheSameFile)
{
    StudioLibrary& library = startLibrary(sampleLibrary(3, 0));
    // Keeps the path of the third track but gets a new id and title, so only the path can show
    // that it is the same file.
    AudioTrack again = library.tracks()[2];
    again.id = QUuid::createUuid();
    again.title = QStringLiteral("Again");
    AudioTrack fresh = sampleTrack(50);
    fresh.url = QUrl::fromLocalFile(m_home.filePath(QStringLiteral("fresh.flac")));

    library.addTracksAtTop({fresh, again});
    // Three stored and one fresh make 4. The other new one takes the place of the entry with its
    // path, which would otherwise make 5, and stands second, in the order given.
    ASSERT_EQ(library.trackCount(), 4);
    EXPECT_EQ(library.tracks()[0], fresh);
    EXPECT_EQ(library.tracks()[1], again);
    // The index is renewed together with the list, so the new id can be looked up straight away.
    EXPECT_TRUE(library.index().indexOf(fresh.id));
    EXPECT_EQ(storedLibrary().tracks.size(), 4) << "saved at once";
}

TEST_F(StudioLibraryTest, watchedFoldersComeAndGoWithTheirTracks)
{
    StudioLibrary& library = startLibrary();
    const QString extra = m_home.filePath(QStringLiteral("Extra"));
    makeWav(extra + QStringLiteral("/x.wav"));
    makeWav(extra + QStringLiteral("/y.wav"));
    // The music folder is watched already, so only the extra one is added, behind it.
    library.addWatchedFolders({QUrl::fromLocalFile(extra), QUrl::fromLocalFile(musicFolder())});
    EXPECT_EQ(m_settings->watchedFolders(), (QStringList {musicFolder(), extra}));
    ASSERT_TRUE(waitUntil([&] { return !library.isScanning() && library.trackCount() == 2; }));
    EXPECT_EQ(storedConfig().watchedFolders, (QStringList {musicFolder(), extra}));

    library.addWatchedFolders({QUrl::fromLocalFile(extra)}); // watched already: no rescan
    // No wait is needed: a rescan raises the flag inside the call that starts it, so a false here
    // means none began.
    EXPECT_FALSE(library.isScanning());

    library.removeWatchedFolder(extra);
    ASSERT_TRUE(waitUntil([&] { return !library.isScanning(); }));
    EXPECT_EQ(library.trackCount(), 0) << "tracks of a removed folder leave, though their files remain";
    EXPECT_TRUE(QFile::exists(extra + QStringLiteral("/x.wav")));
}

// An unplugged drive: its folder is named in the rescan's toast and marked, and its tracks stay; once it
// is back, the mark goes.
TEST_F(StudioLibraryTest, aFolderThatCannotBeReachedIsNamedAndKeepsItsTracks)
{
    const QString drive = m_home.filePath(QStringLiteral("Drive"));
    makeWav(drive + QStringLiteral("/kept.wav"));
    MusicAppConfig config = configWatchingMusic();
    // Watched beside the music folder, which stays reachable throughout, so only the drive can be
    // named later.
    config.watchedFolders.append(drive);
    StudioLibrary& library = startLibrary({}, config);
    rescanLibraryAndWait();
    ASSERT_EQ(library.trackCount(), 1);
    EXPECT_TRUE(library.unreachableFolders().isEmpty());

    // Renaming stands in for unplugging: the watched path leads nowhere, while the file stays
    // whole for the way back.
    ASSERT_TRUE(QDir().rename(drive, drive + QStringLiteral(" unplugged")));
    QSignalSpy marks(&library, &StudioLibrary::unreachableFoldersChanged);
    // This differs from removing a folder: one no longer watched loses its tracks at the next
    // rescan, while one still watched but missing keeps them.
    rescanLibraryAndWait();
    EXPECT_EQ(library.trackCount(), 1) << "the drive's tracks stay";
    EXPECT_EQ(library.unreachableFolders(), QStringList{drive});
    EXPECT_EQ(marks.size(), 1);
    EXPECT_EQ(m_toasts.message(), QStringLiteral("Library updated: 1 tracks (0 Hi-Res). Not reachable, its tracks kept: %1").arg(drive));

    ASSERT_TRUE(QDir().rename(drive + QStringLiteral(" unplugged"), drive));
    rescanLibraryAndWait();
    EXPECT_TRUE(library.unreachableFolders().isEmpty());
    // The plain message again, without the part that names a folder, and still with the one track.
    EXPECT_EQ(m_toasts.message(), QStringLiteral("Library updated: 1 tracks (0 Hi-Res)"));
}

// The command line's writes wait for the stored library, then merge into it.
TEST_F(StudioLibraryTest, handedOverWritesWaitForTheLibraryAndAreSaved)
{
    const MusicLibrarySnapshot stored = sampleLibrary(2, 0);
    // Set up by hand because startLibrary returns only once the library is read, and here the
    // write has to arrive before that.
    QDir().mkpath(musicFolder());
    MusicLibraryStore(libraryDirectory()).saveConfig(configWatchingMusic());
    MusicLibraryStore(libraryDirectory()).saveLibrary(stored);
    m_settings = std::make_unique<StudioSettings>(m_store, m_clock);
    m_library = std::make_unique<StudioLibrary>(m_store, m_scanner, *m_settings, m_language, m_toasts,
                                                ZorvAppLogger::shared(QStringLiteral("ZorvMusic")), m_clock);
    // Stands for a track found by a scan made elsewhere. No file is created for it, so the merge
    // has to take the track as it is handed over.
    AudioTrack scanned = sampleTrack(7);
    scanned.url = QUrl::fromLocalFile(QDir(musicFolder()).filePath(QStringLiteral("new.flac")));
    std::optional<LibraryWriteReport> report;
    m_library->mergeHandedOverScan({scanned}, {musicFolder()}, false, [&](const LibraryWriteReport& done) { report = done; });
    // Merging now would work on a list without the 2 stored tracks, so the write is held back and
    // its callback has not run yet.
    EXPECT_FALSE(report) << "answered once the library is read";
    ASSERT_TRUE(waitUntil([&] { return report.has_value(); }));
    EXPECT_EQ(report->added, 1);
    // The 2 stored tracks and the scanned one, which shows that the write was merged into the
    // stored library and did not replace it.
    EXPECT_EQ(m_library->trackCount(), 3);
    EXPECT_TRUE(m_library->index().indexOf(scanned.id));
    EXPECT_EQ(storedLibrary().tracks.size(), 3);

    QSignalSpy removed(m_library.get(), &StudioLibrary::tracksRemoved);
    // Emptied first, so the report of the earlier merge cannot pass for the new one.
    report.reset();
    m_library->mergeHandedOverScan({scanned}, {musicFolder()}, true, [&](const LibraryWriteReport& done) { report = done; });
    // The library is loaded by now, so the callback runs inside the call and nothing has to be
    // waited for.
    ASSERT_TRUE(report);
    EXPECT_EQ(m_library->trackCount(), 1) << "a replacing scan keeps only what it found";
    ASSERT_EQ(removed.size(), 1);
    // Of the 3 tracks only the scanned one stays, and the 2 that go are announced together in one
    // signal.
    EXPECT_EQ(removed.first().first().value<QSet<QUuid>>().size(), 2);
}

} // namespace
