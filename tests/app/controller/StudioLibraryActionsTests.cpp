// Library actions of the controller on real files: opening files from elsewhere, the demo track, and the
// Most Played view.
#include "app/fixtures/StudioActionsTest.h"
#include "support/CueImageFixtures.h"
#include "support/FileFixtures.h"

#include "support/TrackFixtures.h"

namespace {

// Gives the local paths in list order, so a comparison checks the order and the number of tracks
// as well as the files.
QStringList pathsOf(const QList<AudioTrack>& tracks)
{
    QStringList paths;
    for (const AudioTrack& track : tracks)
        paths.append(track.url.toLocalFile());
    return paths;
}

TEST_F(StudioActionsTest, openingAFileTheLibraryKnowsPlaysItsEntry)
{
    makeWav(QStringLiteral("known.wav"));
    MusicStudioViewModel& studio = startWithChooser();
    ASSERT_EQ(studio.library().trackCount(), 1);
    const AudioTrack known = studio.library().tracks().first();
    // Two plays are counted beforehand, so the 3 expected below can only be this entry's 2 plus
    // the play that opening the file starts; a new entry would begin its own count.
    studio.browser().incrementPlayCount(known.id);
    studio.browser().incrementPlayCount(known.id);

    studio.openExternalAudioURLs({known.url}, true);
    ASSERT_TRUE(waitUntil([&] { return studio.player().currentTrack().has_value(); }));
    EXPECT_EQ(studio.player().currentTrack()->id, known.id);
    EXPECT_EQ(studio.library().trackCount(), 1) << "nothing was added";
    EXPECT_EQ(libraryTrack(known.id).playCount, 3) << "the entry's own count goes on";
}

TEST_F(StudioActionsTest, openedFilesGoToTheTopAndBecomeTheQueueButAnUnknownFormatIsIgnored)
{
    makeWav(QStringLiteral("library.wav"));
    MusicStudioViewModel& studio = startWithChooser();
    // Speex files keep their own extension, which the library does not take (an .ogg holding Speex it does).
    const QString ogg = m_home.filePath(QStringLiteral("Downloads/other.spx"));
    // The content is a real WAV under another extension, so the extension alone is the reason it
    // is turned away.
    ASSERT_TRUE(QFile::rename(makeWav(m_home.filePath(QStringLiteral("Downloads/other.wav"))), ogg));
    studio.openExternalAudioURLs({QUrl::fromLocalFile(ogg)}, true);
    // An ignored file gives no sign that could be waited for. The condition is never true, so this
    // just lets 300 ms pass in which a wrongly added track would show up.
    waitUntil([] { return false; }, std::chrono::milliseconds(300));
    EXPECT_EQ(studio.library().trackCount(), 1);
    EXPECT_FALSE(studio.player().hasCurrentTrack());

    const QString one = makeWav(m_home.filePath(QStringLiteral("Downloads/one.wav")));
    const QString two = makeWav(m_home.filePath(QStringLiteral("Downloads/two.wav")));
    // The unknown format stands between two good files, which shows that it neither stops the one
    // after it nor disturbs their order.
    studio.openExternalAudioURLs({QUrl::fromLocalFile(one), QUrl::fromLocalFile(ogg), QUrl::fromLocalFile(two)}, true);
    ASSERT_TRUE(waitUntil([&] { return studio.player().currentTrack().has_value(); }));
    const QString inLibrary = QDir(musicFolder()).filePath(QStringLiteral("library.wav"));
    EXPECT_EQ(pathsOf(studio.library().tracks()), (QStringList {one, two, inLibrary}));
    EXPECT_EQ(pathsOf(studio.player().queue()), (QStringList {one, two})) << "two opened files are the queue";
    EXPECT_EQ(studio.player().currentTrack()->url.toLocalFile(), one);
    EXPECT_EQ(pathsOf(storedLibrary().tracks), (QStringList {one, two, inLibrary})) << "saved at once";
}

TEST_F(StudioActionsTest, anOpenedSheetBringsItsTracksAndTheyAreTheQueue)
{
    MusicStudioViewModel& studio = startWithChooser();
    const CueToneImage image = CueToneImage::make(m_home.filePath(QStringLiteral("Downloads/album/image.flac")), {30, 30, 30});
    const QString sheet = m_home.filePath(QStringLiteral("Downloads/album/image.cue"));
    // The sheet names its image by file name alone, so both have to lie in the same folder.
    writeFixtureFile(sheet, image.sheet(QStringLiteral("image.flac")).toUtf8());
    studio.openExternalAudioURLs({QUrl::fromLocalFile(sheet)}, true);
    ASSERT_TRUE(waitUntil([&] { return studio.player().currentTrack().has_value(); }));
    ASSERT_EQ(studio.library().trackCount(), 3);
    // Titles are compared and not paths, because the three tracks are parts of one image file.
    QStringList queued;
    for (const AudioTrack& track : studio.player().queue())
        queued.append(track.title);
    EXPECT_EQ(queued, (QStringList{QStringLiteral("Tone 1"), QStringLiteral("Tone 2"), QStringLiteral("Tone 3")}));
    EXPECT_EQ(studio.player().currentTrack()->title, QStringLiteral("Tone 1"));
    ASSERT_TRUE(studio.player().currentTrack()->cue);

    // Opened again: the library's entries, not new ones.
    studio.openExternalAudioURLs({QUrl::fromLocalFile(sheet)}, false);
    // Again there is nothing to wait for, so a fixed time passes; tracks taken as new ones would
    // bring the count above 3.
    waitUntil([] { return false; }, std::chrono::milliseconds(300));
    EXPECT_EQ(studio.library().trackCount(), 3);
}

TEST_F(StudioActionsTest, theDemoMadeTwiceIsOneTrackInOneWatchedFolder)
{
    MusicStudioViewModel& studio = startWithChooser();
    // The first run starts without a demo, the second meets the file, the track and the watched
    // folder the first one left. Both have to end with a single track.
    for (int run = 1; run <= 2; ++run) {
        SCOPED_TRACE(run);
        studio.generateAndPlaySampleHiResTrack();
        studio.generateAndPlaySampleHiResTrack(); // refused while the first runs
        ASSERT_TRUE(waitUntil([&] { return !studio.isGeneratingDemo(); }, std::chrono::seconds(60)));
        ASSERT_EQ(studio.library().trackCount(), 1);
        // Checked without a further wait, so the demo must already be the player's track when
        // isGeneratingDemo turns false.
        EXPECT_EQ(studio.player().currentTrack()->id, studio.library().tracks().first().id);
    }
    // After two runs the folder must be listed once, neither missing nor doubled. The lines below
    // ask the same of the stored config, the stored library and the files on disk.
    EXPECT_EQ(studio.settings().watchedFolders().count(m_store.demoTracksDirectoryPath()), 1);
    EXPECT_EQ(storedConfig().watchedFolders.count(m_store.demoTracksDirectoryPath()), 1);
    EXPECT_EQ(storedLibrary().tracks.size(), 1);
    EXPECT_EQ(QDir(m_store.demoTracksDirectoryPath()).entryList({QStringLiteral("*.wav")}, QDir::Files).size(), 1);
}

} // namespace
