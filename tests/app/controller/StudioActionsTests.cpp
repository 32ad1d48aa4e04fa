/*
 * Runs the studio against a home folder of the fixture's own and checks what each user action
 * leaves behind. A case lays out audio files or a sample library, starts the studio, calls an
 * action on one of its parts, and waits where the work goes on in the background. Results are then
 * read from the live library, the toast, the disk, or the stored library and configuration.
 * Answers to file dialogs have to be given to the chooser before the panel is opened, and saves
 * that wait for a pause are released by advancing the fixture's clock.
 */
#include "app/fixtures/StudioActionsTest.h"

#include "core/duplicates/DuplicateTrackGroup.h"
#include "core/playback/MusicPlaybackEngine.h"
#include "core/tags/AudioTagEditorEngine.h"
#include "core/tags/BatchTagPatch.h"
#include "core/tags/FilenameTemplate.h"

#include <QSignalSpy>

namespace {

// One patch goes to three formats. All three change in the library, but only the MP3 and the FLAC
// change on disk.
TEST_F(StudioActionsTest, batchPatchWritesMp3AndFlacAndKeepsOtherFormatsInTheLibrary)
{
    makeWav(QStringLiteral("a.mp3"));
    makeWav(QStringLiteral("b.flac"));
    makeWav(QStringLiteral("c.wav"));
    // The files have to exist before the start: the count of 3 is checked directly afterwards,
    // with no further wait.
    MusicStudioViewModel& studio = startWithChooser();
    ASSERT_EQ(studio.library().trackCount(), 3);
    // If the file cannot be opened this gives an empty array, which the real WAV bytes read at the
    // end cannot equal, so the case fails instead of passing by accident.
    const QByteArray wavBefore = [&] {
        QFile file(trackNamed(QStringLiteral("c.wav")).url.toLocalFile());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }();

    BatchTagPatch patch;
    patch.album = QStringLiteral("Kind of Teal");
    patch.year = 1959;
    patch.autoNumberStart = 1;
    // The spy is connected before the patch is applied because the flag already reads true right
    // after the call; a later spy would miss the first change.
    QSignalSpy processing(&studio.tags(), &StudioTags::isProcessingTagsChanged);
    studio.tags().applyBatchTagPatch(patch, idsOf(studio.library().tracks()));
    EXPECT_TRUE(studio.tags().isProcessingTags());
    studio.tags().fillTagsFromFilenames(idsOf(studio.library().tracks())); // refused while the patch runs
    waitForTags();
    // One change when the patch starts and one when it ends. A second run started by the refused
    // call would show up here as further changes.
    EXPECT_EQ(processing.size(), 2);
    EXPECT_EQ(studio.toasts().message(), QStringLiteral("Updated tags on 3 track(s) (2 written to audio files, 1 catalog-only)."));

    for (const AudioTrack& track : studio.library().tracks()) {
        SCOPED_TRACE(track.url.toLocalFile().toStdString());
        EXPECT_EQ(track.album, QStringLiteral("Kind of Teal"));
        EXPECT_EQ(track.year, 1959);
    }
    for (const char* written : {"a.mp3", "b.flac"}) {
        // The tag is read by a separate program, so the check does not lean on the application's
        // own tag reader. The output options drop the wrapper and the key, which leaves only the
        // album name and a line end to trim.
        const ExternalToolRun probe = runExternalTool(QStringLiteral("ffprobe"),
            {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-show_entries"), QStringLiteral("format_tags=album"),
             QStringLiteral("-of"), QStringLiteral("default=nw=1:nk=1"), QDir(musicFolder()).filePath(QString::fromUtf8(written))});
        EXPECT_EQ(probe.out.trimmed(), QStringLiteral("Kind of Teal")) << written;
    }
    QFile wav(trackNamed(QStringLiteral("c.wav")).url.toLocalFile());
    ASSERT_TRUE(wav.open(QIODevice::ReadOnly));
    EXPECT_EQ(wav.readAll(), wavBefore) << "a catalog-only file is never touched";
    // The patch must reach the stored library as well as the one in memory.
    EXPECT_EQ(storedLibrary().tracks.first().album, QStringLiteral("Kind of Teal"));
}

TEST_F(StudioActionsTest, fileNamesBecomeTagsAndTagsBecomeFileNames)
{
    // The name splits at " - " into three parts: 03 becomes track number 3, The Quartet the artist
    // and Blue Hour the title.
    makeWav(QStringLiteral("03 - The Quartet - Blue Hour.flac"));
    makeWav(QStringLiteral("keep.flac"));
    makeWav(QStringLiteral("02 - Taken.flac")); // the rename of keep.flac to this name is refused
    MusicStudioViewModel& studio = startWithChooser();
    const AudioTrack quartet = trackNamed(QStringLiteral("03 - The Quartet - Blue Hour.flac"));
    studio.tags().fillTagsFromFilenames({quartet.id});
    waitForTags();
    // Fetched again by id, because the earlier copy still holds the tags from before the fill.
    const AudioTrack filled = studio.library().tracks()[*studio.library().index().indexOf(quartet.id)];
    EXPECT_EQ(filled.title, QStringLiteral("Blue Hour"));
    EXPECT_EQ(filled.artist, QStringLiteral("The Quartet"));
    EXPECT_EQ(filled.trackNumber, 3);
    EXPECT_EQ(studio.toasts().message(), QStringLiteral("Parsed filenames into tags for 1 track(s) (1 written to disk)."));
    // Reading the file back shows that the title is in the audio file too, not only in the library
    // entry.
    EXPECT_EQ(AudioTagEditorEngine::readMetadata(filled.url.toLocalFile()).title, QStringLiteral("Blue Hour"));

    // The playlist follows the renamed file; the name that is taken is skipped.
    AudioTrack keep = trackNamed(QStringLiteral("keep.flac"));
    // Title Taken and number 2 make the template produce 02 - Taken.flac, a name that is already
    // in use in the same folder.
    keep.title = QStringLiteral("Taken");
    keep.trackNumber = 2;
    studio.library().replaceTrack(keep);
    // A playlist holds paths, not track ids, so a rename has to rewrite the entry or the playlist
    // would point at a file that is gone.
    studio.library().createPlaylist(QStringLiteral("Set"), {filled.url.toLocalFile(), keep.url.toLocalFile()});
    const QString oldLyrics = QDir(musicFolder()).filePath(QStringLiteral("03 - The Quartet - Blue Hour.lrc"));
    QFile lyrics(oldLyrics);
    ASSERT_TRUE(lyrics.open(QIODevice::WriteOnly));
    lyrics.write("[00:00.00]blue\n");
    lyrics.close();
    // The current entry is copied and only its lyrics path is changed, so the tags filled in above
    // survive the replacement.
    AudioTrack withLyrics = studio.library().tracks()[*studio.library().index().indexOf(filled.id)];
    withLyrics.lyricsPath = oldLyrics;
    studio.library().replaceTrack(withLyrics);
    // Two tracks are handed over but only one can be renamed; the refusal of the other must not
    // stop the first.
    studio.tags().renameFilesFromTags({filled.id, keep.id}, FilenameTemplate::trackTitle);
    waitForTags();
    EXPECT_EQ(studio.toasts().message(), QStringLiteral("Renamed 1 file(s) using template 01 - Title.ext."));
    const QString renamed = QDir(musicFolder()).filePath(QStringLiteral("03 - Blue Hour.flac"));
    EXPECT_TRUE(QFile::exists(renamed));
    // The id outlives the rename, which is why the entry can still be found by it while its URL is
    // the new one.
    EXPECT_EQ(studio.library().tracks()[*studio.library().index().indexOf(filled.id)].url, QUrl::fromLocalFile(renamed));
    // The new path takes the place of the old one, and the entry that was skipped keeps both its
    // path and its position.
    EXPECT_EQ(studio.library().playlists().first().trackPaths, (QStringList {renamed, keep.url.toLocalFile()}));
    EXPECT_TRUE(QFile::exists(keep.url.toLocalFile()));
    const QString newLyrics = QDir(musicFolder()).filePath(QStringLiteral("03 - Blue Hour.lrc"));
    EXPECT_TRUE(QFile::exists(newLyrics)) << "the sidecar moves with its file";
    EXPECT_FALSE(QFile::exists(oldLyrics));
    EXPECT_EQ(studio.library().tracks()[*studio.library().index().indexOf(filled.id)].lyricsPath, newLyrics);
}

TEST_F(StudioActionsTest, playlistsAreCreatedFilledAndDeleted)
{
    MusicStudioViewModel& studio = startWithChooser(sampleLibrary(4, 0));
    // A name made only of spaces counts as empty, so no playlist is made.
    studio.library().createPlaylist(QStringLiteral("   "), {});
    EXPECT_EQ(studio.library().playlistCount(), 0);
    studio.library().createPlaylist(QStringLiteral("  Late Night  "), {studio.library().tracks()[0].url.toLocalFile()});
    ASSERT_EQ(studio.library().playlistCount(), 1);
    // A copy, so its id stays usable after the playlist has been filled and then deleted.
    const UserPlaylist created = studio.library().playlists().first();
    EXPECT_EQ(created.name, QStringLiteral("Late Night"));
    EXPECT_EQ(studio.toasts().message(), QStringLiteral("Playlist 'Late Night' created."));

    // The playlist is opened before it is filled, so the shown list can be checked for growth and
    // the deletion later hits the destination on view.
    studio.browser().setSelectedDestination(MusicSidebarDestination::userPlaylist(created.id));
    // Three ids are passed: track 0 is already listed, track 2 is new and the last is unknown to
    // the library. The toast counts the two known ones, while the playlist grows from 1 path to 2.
    studio.browser().addTracksToPlaylist({studio.library().tracks()[0].id, studio.library().tracks()[2].id, QUuid::createUuid()}, created.id);
    EXPECT_EQ(studio.toasts().message(), QStringLiteral("Added 2 track(s) to 'Late Night'."));
    EXPECT_EQ(studio.library().playlists().first().trackPaths.size(), 2) << "a path already there is not added twice";
    EXPECT_EQ(studio.browser().displayedTracksModel()->count(), 2);

    studio.browser().deletePlaylist(created.id);
    EXPECT_EQ(studio.library().playlistCount(), 0);
    // With the open playlist gone, the browser falls back to All Tracks.
    EXPECT_EQ(studio.browser().selectedDestinationKey(), QStringLiteral("allTracks"));
    EXPECT_EQ(storedLibrary().playlists.size(), 0);
}

TEST_F(StudioActionsTest, m3uPlaylistsComeInAndGoOut)
{
    makeWav(QStringLiteral("in-library.wav"));
    MusicStudioViewModel& studio = startWithChooser();
    // Made after the start and outside the music folder, so the library does not know this file
    // until the import brings it in.
    const QString outside = makeWav(m_home.filePath(QStringLiteral("Downloads/outside.wav")));
    const QString playlistPath = m_home.filePath(QStringLiteral("Downloads/mix.m3u"));
    QFile playlist(playlistPath);
    ASSERT_TRUE(playlist.open(QIODevice::WriteOnly));
    // Three kinds of entry: a full path to a library track, a bare name that is looked up beside
    // the playlist in Downloads, and a file that does not exist. The last is dropped, which gives
    // the 2 tracks in the toast.
    playlist.write(("#EXTM3U\n" + QDir(musicFolder()).filePath(QStringLiteral("in-library.wav")).toUtf8()
                    + "\noutside.wav\nmissing.wav\n"));
    playlist.close();

    m_chooser.willChoose({QUrl::fromLocalFile(playlistPath)});
    studio.playlistFiles().importM3UViaPanel();
    ASSERT_TRUE(waitUntil([&] { return studio.library().playlistCount() == 1; }));
    EXPECT_EQ(studio.toasts().message(), QStringLiteral("Imported M3U playlist 'mix' (2 tracks)."));
    EXPECT_EQ(studio.library().trackCount(), 2) << "the file outside the library was added";
    // The import also opens the new playlist, and that is the list the export below writes out.
    EXPECT_EQ(studio.browser().selectedDestination(), MusicSidebarDestination::userPlaylist(studio.library().playlists().first().id));
    EXPECT_EQ(studio.browser().displayedTracksModel()->count(), 2);

    const QString exported = m_home.filePath(QStringLiteral("out.m3u8"));
    m_chooser.willChoose({QUrl::fromLocalFile(exported)});
    studio.playlistFiles().exportShownTracksViaPanel();
    ASSERT_TRUE(waitUntil([&] { return QFile::exists(exported); }));
    // The file may exist before the export has been reported, so the toast gets a wait of its own.
    ASSERT_TRUE(waitUntil([&] { return studio.toasts().message() == QStringLiteral("Exported 2 tracks to out.m3u8."); }));
    QFile written(exported);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    // The export lies in another folder than the outside file, so the entry is checked for the
    // whole path and not just the name.
    EXPECT_TRUE(written.readAll().contains(outside.toUtf8()));
    EXPECT_EQ(m_chooser.requests.last().suggestedName, QStringLiteral("ZorvMusic-Playlist.m3u8"));

    // An empty answer stands for a dialog closed without a choice.
    m_chooser.willChoose({});
    studio.playlistFiles().importM3UViaPanel(); // cancelled: nothing
    EXPECT_EQ(studio.library().playlistCount(), 1);
}

TEST_F(StudioActionsTest, watchedFoldersComeAndGoWithTheirTracks)
{
    MusicStudioViewModel& studio = startWithChooser();
    const QString extra = m_home.filePath(QStringLiteral("Extra"));
    makeWav(extra + QStringLiteral("/x.wav"));
    makeWav(extra + QStringLiteral("/y.wav"));
    // The second folder is watched already. The list must hold it once, in its old first place,
    // with the new folder after it.
    m_chooser.willChoose({QUrl::fromLocalFile(extra), QUrl::fromLocalFile(musicFolder())});
    studio.addWatchedFolderViaPanel();
    EXPECT_EQ(studio.settings().watchedFolders(), (QStringList {musicFolder(), extra}));
    // Both conditions are needed: the scan has to be over and both new files have to be counted.
    ASSERT_TRUE(waitUntil([&] { return !studio.library().isScanning() && studio.library().trackCount() == 2; }));
    EXPECT_EQ(storedConfig().watchedFolders, (QStringList {musicFolder(), extra}));

    studio.library().removeWatchedFolder(extra);
    ASSERT_TRUE(waitUntil([&] { return !studio.library().isScanning(); }));
    EXPECT_EQ(studio.library().trackCount(), 0) << "tracks of a removed folder leave, though their files remain";
    EXPECT_TRUE(QFile::exists(extra + QStringLiteral("/x.wav")));
}

// Qt keeps the first home's trash for the whole process: CTest runs every case in a process of its own.
TEST_F(StudioActionsTest, duplicatesAreFoundAndTheRedundantCopyGoesToTheTrash)
{
    const QString original = makeWav(QStringLiteral("take.wav"));
    const QString copy = QDir(musicFolder()).filePath(QStringLiteral("take copy.wav"));
    // An exact copy, made before the start so that both files are in the library when the
    // duplicate scan runs.
    ASSERT_TRUE(QFile::copy(original, copy));
    MusicStudioViewModel& studio = startWithChooser();
    ASSERT_EQ(studio.library().trackCount(), 2);
    studio.duplicates().scan();
    ASSERT_TRUE(waitUntil([&] { return !studio.duplicates().isScanning(); }));
    // The summary may be absent, so it is checked before it is dereferenced.
    ASSERT_TRUE(studio.duplicates().summary());
    ASSERT_EQ(studio.duplicates().summary()->groups.size(), 1);
    EXPECT_TRUE(studio.toasts().message()->startsWith(QStringLiteral("Found 1 duplicate group(s) (")));

    // Taken by value, since the summary changes once the copy has been trashed.
    const DuplicateTrackGroup group = studio.duplicates().summary()->groups.first();
    // Which file is redundant is asked of the group and not assumed from the file names.
    const AudioTrack redundantTrack = group.redundantTracks().first();
    const QString redundant = redundantTrack.url.toLocalFile();
    const QString kept = studio.library().tracks()[*studio.library().index().indexOf(group.recommendedKeepTrackID)].url.toLocalFile();
    studio.browser().incrementPlayCount(redundantTrack.id);
    studio.browser().incrementPlayCount(redundantTrack.id);
    studio.browser().toggleFavorite(redundantTrack.id);
    // Two playlists for two outcomes: in the first the trashed path is replaced by the kept one,
    // in the second it is dropped because the kept path is already there.
    studio.library().createPlaylist(QStringLiteral("Only the copy"), {redundant});
    studio.library().createPlaylist(QStringLiteral("Both"), {kept, redundant});
    studio.duplicates().trashRedundant(group);
    ASSERT_TRUE(waitUntil([&] { return studio.library().trackCount() == 1; }));
    // What the trashed copy held stays with the kept one.
    EXPECT_EQ(studio.library().tracks().first().playCount, 2);
    EXPECT_TRUE(studio.library().tracks().first().isFavorite);
    EXPECT_EQ(studio.library().playlists()[0].trackPaths, QStringList {kept});
    EXPECT_EQ(studio.library().playlists()[1].trackPaths, QStringList {kept}) << "the kept copy is not listed twice";
    EXPECT_FALSE(QFile::exists(redundant));
    // On a freedesktop system trashed files are moved into Trash/files under the data home.
    EXPECT_TRUE(QFile::exists(m_home.dataHome() + QStringLiteral("/Trash/files/") + QFileInfo(redundant).fileName()));
    // The duplicate summary may catch up later than the library. The groups are looked at only
    // while no scan is running.
    ASSERT_TRUE(waitUntil([&] { return !studio.duplicates().isScanning() && studio.duplicates().summary()->groups.isEmpty(); }));
}

TEST_F(StudioActionsTest, theDemoTrackIsMadeWatchedAndPlayed)
{
    MusicStudioViewModel& studio = startWithChooser();
    studio.generateAndPlaySampleHiResTrack();
    // The flag is up as soon as the call returns; the track is finished in the background.
    EXPECT_TRUE(studio.isGeneratingDemo());
    // An explicit limit of 60 seconds takes the place of the default one.
    ASSERT_TRUE(waitUntil([&] { return !studio.isGeneratingDemo(); }, std::chrono::seconds(60)));
    ASSERT_EQ(studio.library().trackCount(), 1);
    EXPECT_EQ(studio.library().tracks().first().sampleRate, 96000);
    // What plays must be the library's own entry, so the ids are compared.
    EXPECT_EQ(studio.player().currentTrack()->id, studio.library().tracks().first().id);
    EXPECT_TRUE(studio.settings().watchedFolders().contains(m_store.demoTracksDirectoryPath()));
    EXPECT_EQ(studio.toasts().message(), QStringLiteral("Generated 96 kHz / 24-bit Lossless WAV + Synced Lyrics!"));
}

TEST_F(StudioActionsTest, equaliserSwitchesAndPresetsSaveAtOnceSlidersAfterAPause)
{
    makeWav(QStringLiteral("one.flac"));
    MusicStudioViewModel& studio = startWithChooser();
    studio.player().playTrack(studio.library().tracks().first(), studio.library().tracks());
    // Kept as a copy, to compare with the evaluation after the switch.
    const SignalPathEvaluation before = studio.output().signalPath();

    studio.equalizer().setEnabled(true);
    // The stored configuration is read without advancing the clock, which shows that the switch is
    // saved at once.
    EXPECT_TRUE(storedConfig().eqConfig.isEnabled);
    EXPECT_TRUE(studio.player().engine().eqConfiguration().isEnabled);
    EXPECT_NE(studio.output().signalPath(), before) << "the verdict follows the switch";
    EXPECT_TRUE(studio.output().signalPath().eqEnabled);

    studio.equalizer().setEnabled(false);
    // Flat is applied while the equaliser is off, so the check can tell whether it touches the
    // switch; Bass Boost then turns it on.
    studio.equalizer().applyPreset(QStringLiteral("flat"));
    EXPECT_FALSE(studio.equalizer().enabled()) << "Flat leaves the switch as it is";
    studio.equalizer().applyPreset(QStringLiteral("bassBoost"));
    EXPECT_TRUE(studio.equalizer().enabled());
    EXPECT_EQ(storedConfig().eqConfig.preset, EQPreset::bassBoost);

    studio.equalizer().setEnabled(false);
    // Both values are out of range and are held to 12 dB either way: 30 becomes 12 and a preamp of
    // -20 becomes -12.
    studio.equalizer().setBand(3, 30.0f);
    studio.equalizer().setPreamp(-20.0f);
    EXPECT_TRUE(studio.equalizer().enabled()) << "moving a band switches it on";
    EXPECT_EQ(studio.equalizer().presetName(), QStringLiteral("custom"));
    EXPECT_FLOAT_EQ(studio.equalizer().bands()[3], 12.0);
    EXPECT_FLOAT_EQ(studio.equalizer().preampDB(), -12.0);
    // The live preset is custom by now, but the store still has the preset saved by the last
    // immediate save.
    EXPECT_EQ(storedConfig().eqConfig.preset, EQPreset::bassBoost) << "sliders wait for a pause";
    // By 0.36 seconds the pause is over, and one save carries the preset and the preamp together.
    m_clock.advance(0.36);
    EXPECT_EQ(storedConfig().eqConfig.preset, EQPreset::custom);
    EXPECT_FLOAT_EQ(storedConfig().eqConfig.preampDB, -12.0f);
}

TEST_F(StudioActionsTest, visualizerStylesCycleAndDevicesReportWhatTheServerRefuses)
{
    MusicStudioViewModel& studio = startWithChooser();
    QStringList styles;
    // Six steps giving six different names, the last being neonBars, mean that no style is skipped
    // or repeated before the cycle closes.
    for (int step = 0; step < 6; ++step) {
        studio.equalizer().cycleVisualizerStyle();
        styles.append(studio.player().spectrumState()->styleName());
    }
    EXPECT_EQ(styles.size(), 6);
    EXPECT_EQ(styles.last(), QStringLiteral("neonBars")) << "six steps come back to the start";
    EXPECT_EQ(QSet<QString>(styles.cbegin(), styles.cend()).size(), 6);
    EXPECT_TRUE(studio.toasts().message()->startsWith(QStringLiteral("Visualizer: ")));
    EXPECT_EQ(storedConfig().visualizerStyle, SpectrumVisualizerStyle::neonBars);

    // No sound server in these tests: the switch is refused and nothing else changes.
    AudioDACDevice device;
    // A made-up device that no sound server offers, so selecting it has to fail.
    device.id = 77;
    device.name = QStringLiteral("Nowhere");
    studio.output().select(device);
    ASSERT_TRUE(waitUntil([&] { return studio.toasts().isError(); }));
    EXPECT_EQ(studio.toasts().message(), QStringLiteral("Could not switch system audio output."));
    EXPECT_TRUE(studio.output().outputDevices().empty());
    // The toast from the failed switch must still be standing afterwards; a message from this call
    // would have replaced it.
    studio.output().matchSampleRateToCurrentTrack(); // nothing plays and no device: silent
    EXPECT_EQ(studio.toasts().message(), QStringLiteral("Could not switch system audio output."));
}

} // namespace
