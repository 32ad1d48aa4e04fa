/*
 * Drives the music library scanner over real audio images made in a temporary folder, with cue
 * sheets written beside them or embedded in them. A typical test makes an image, writes or edits
 * its sheet, scans the folder and compares the tracks with the positions the image itself reports.
 * Records from one scan are handed to the next as the known library, which is how rescans, kept
 * user data and unchanged files are checked. Two tests pass the scanned tracks on, to the
 * duplicate finder and to the authenticity pass. The command line tools metaflac, flac and sox
 * must be installed, because the tests check their exit codes.
 */
#include "core/analysis/TrackAuthenticityPass.h"
#include "core/artwork/ArtworkDiskCache.h"
#include "core/duplicates/MusicDuplicateFinder.h"
#include "core/library/LibraryFileCodec.h"
#include "core/library/LibraryFolderMerge.h"
#include "core/library/MusicLibraryScanner.h"
#include "support/CueImageFixtures.h"
#include "support/ExternalTool.h"
#include "support/FileFixtures.h"

#include <QDir>
#include <QFile>
#include <QStringEncoder>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/time.h>

namespace {

// Five tracks of different lengths, in CD frames.
const std::vector<int> fiveTracks = {75, 90, 60, 105, 80};

// gtest builds a new fixture for each test, so no test sees the files, artwork cache or scanner
// state of another. Paths given to the helpers are relative to `m_root`.
class CueImageScanTest : public ::testing::Test {
protected:
    QString pathOf(const QString& relative) const { return m_root.filePath(relative); }

    CueToneImage image(const QString& relative) { return CueToneImage::make(pathOf(relative), fiveTracks); }

    void write(const QString& relative, const QByteArray& bytes) { writeFixtureFile(pathOf(relative), bytes); }

    // Scans one folder under the root. With `known` left empty the scan has no earlier records to
    // draw on; passing the tracks of a former scan makes it a rescan, which may keep ids, user
    // data and unchanged records.
    MusicLibraryScanner::ScanResult scan(const QString& folder, const QList<AudioTrack>& known = {})
    {
        return m_scanner.scan({pathOf(folder)}, MusicLibraryScanner::recordsByPath(known));
    }

    // Edits the tags or blocks of a FLAC file in place. The assertion returns only from this
    // helper, so a failing tool is reported but the calling test goes on to its next line.
    static void metaflac(const QStringList& arguments)
    {
        const ExternalToolRun run = runExternalTool(QStringLiteral("metaflac"), arguments);
        ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    }

    // Each track lies where the sheet's arithmetic puts it: INDEX 01 to the next INDEX 01.
    static void expectFiveTracksOf(const CueToneImage& made, const QList<AudioTrack>& tracks, const QStringList& titles)
    {
        // Stops here on a wrong count, since the loop below indexes `tracks` and `titles` up to 4.
        ASSERT_EQ(tracks.size(), 5);
        for (int number = 1; number <= 5; ++number) {
            SCOPED_TRACE(number);
            const AudioTrack& track = tracks[number - 1];
            // Must be fatal: the lines below dereference the optional `cue`.
            ASSERT_TRUE(track.cue);
            EXPECT_EQ(track.trackNumber, number);
            EXPECT_EQ(track.title, titles[number - 1]);
            EXPECT_EQ(track.url, QUrl::fromLocalFile(made.path));
            // Positions are in samples of the file, not CD frames. With 588 samples to a CD frame
            // at 44.1 kHz, track 2 starts after 75 frames at 75 × 588 = 44100 and ends at 165 ×
            // 588 = 97020.
            EXPECT_EQ(track.cue->startFrame, made.startSample(number));
            if (number < 5)
                EXPECT_EQ(track.cue->endFrame, made.startSample(number + 1));
            else
                EXPECT_FALSE(track.cue->endFrame) << "the last track runs to the end of the image";
            // The last track has no end of its own, so its duration is measured to the end of the
            // image. For track 2 the sum is (97020 − 44100) / 44100 = 1.2 seconds, the same as 90
            // CD frames at 75 a second.
            const std::int64_t end = number < 5 ? made.startSample(number + 1) : made.totalSamples();
            EXPECT_NEAR(track.duration, static_cast<double>(end - made.startSample(number)) / 44100, 1e-9);
        }
    }

    // Sets a file's modification time `secondsAgo` seconds before now.
    void age(const QString& relative, int secondsAgo)
    {
        // utimes takes the access time first and the modification time second; both get the same
        // whole second, with no microseconds. Calls with clearly different ages therefore leave
        // clearly different times, without the test having to wait.
        timeval times[2];
        times[0] = times[1] = {static_cast<time_t>(QDateTime::currentSecsSinceEpoch() - secondsAgo), 0};
        ASSERT_EQ(::utimes(QFile::encodeName(pathOf(relative)).constData(), times), 0);
    }

    // The order of these members matters. The cache is built from the path of its folder and the
    // scanner from the cache, so each must be declared after what it uses. Destruction runs the
    // other way, and the folders are removed last.
    QTemporaryDir m_root;
    QTemporaryDir m_cacheFolder;
    ArtworkDiskCache m_cache{m_cacheFolder.path()};
    MusicLibraryScanner m_scanner{m_cache};
};

// The titles expected from a sheet made without a title list of its own. They must stay in step
// with what the tone image fixture writes.
const QStringList toneTitles = {QStringLiteral("Tone 1"), QStringLiteral("Tone 2"), QStringLiteral("Tone 3"),
                                QStringLiteral("Tone 4"), QStringLiteral("Tone 5")};

// Four ways for a sheet to reach the scanner must give the same five stretches. Only the titles
// may differ, because one of the four carriers cannot hold them.
TEST_F(CueImageScanTest, sheetsBesideOrInsideTheImageListItsTracks)
{
    // A sheet beside the image, by its name.
    const CueToneImage beside = image(QStringLiteral("beside/Five Pitches.flac"));
    write(QStringLiteral("beside/Five Pitches.cue"), beside.sheet(QStringLiteral("Five Pitches.flac")).toUtf8());
    // A sheet naming the .wav the image was compressed from, under another name than the image's.
    const CueToneImage fromWav = image(QStringLiteral("wav-named/image.flac"));
    // No image.wav exists in the folder. The sheet has to be matched to image.flac although
    // neither its own name nor the extension it gives fits.
    write(QStringLiteral("wav-named/rip log sheet.cue"), fromWav.sheet(QStringLiteral("image.wav")).toUtf8());
    // A FLAC CUESHEET block (which holds no titles), and a CUESHEET comment.
    const CueToneImage block = image(QStringLiteral("block/image.flac"));
    // The sheet goes into a folder of its own, so that the scan of "block" or "comment" finds no
    // .cue file there and has to read what is embedded in the image.
    write(QStringLiteral("sheets/block.cue"), block.sheet(QStringLiteral("image.flac")).toUtf8());
    metaflac({QStringLiteral("--import-cuesheet-from=") + pathOf(QStringLiteral("sheets/block.cue")), block.path});
    const CueToneImage comment = image(QStringLiteral("comment/image.flac"));
    metaflac({QStringLiteral("--set-tag-from-file=CUESHEET=") + pathOf(QStringLiteral("sheets/block.cue")), comment.path});

    for (const auto& [folder, made, titles] : {
             std::tuple{QStringLiteral("beside"), beside, toneTitles},
             std::tuple{QStringLiteral("wav-named"), fromWav, toneTitles},
             std::tuple{QStringLiteral("block"), block,
                        QStringList{QStringLiteral("Track 01"), QStringLiteral("Track 02"), QStringLiteral("Track 03"),
                                    QStringLiteral("Track 04"), QStringLiteral("Track 05")}},
             std::tuple{QStringLiteral("comment"), comment, toneTitles},
         }) {
        SCOPED_TRACE(folder.toStdString());
        const MusicLibraryScanner::ScanResult result = scan(folder);
        expectFiveTracksOf(made, result.tracks, titles);
        // A sheet that was read without trouble leaves no note, so the notes can be kept for
        // things the user should know.
        EXPECT_TRUE(result.sheetNotes.isEmpty()) << result.sheetNotes.join(u'\n').toStdString();
    }
    // Checks that the performer of the track becomes the artist while the performer of the sheet
    // becomes the album artist, and that album, genre and year reach a track too. The codec is
    // that of the image.
    const AudioTrack second = scan(QStringLiteral("beside")).tracks[1];
    EXPECT_EQ(second.artist, QStringLiteral("Performer 2"));
    EXPECT_EQ(second.albumArtist, QStringLiteral("The Tones"));
    EXPECT_EQ(second.album, QStringLiteral("Five Pitches"));
    EXPECT_EQ(second.genre, QStringLiteral("Ambient"));
    EXPECT_EQ(second.year, 2019);
    EXPECT_EQ(second.codec, AudioCodecKind::flac);
    EXPECT_EQ(second.cue->sheetPath, pathOf(QStringLiteral("beside/Five Pitches.cue")));
}

// The rule under test: a track runs from its INDEX 01 to the next track's INDEX 01, so a pause
// belongs to the track before it. The first track has none before it and takes the hidden start
// itself.
TEST_F(CueImageScanTest, pregapsEndThePreviousTrackAndNothingOfTheFileIsLeftOut)
{
    const CueToneImage made = image(QStringLiteral("pregap/image.flac"));
    // Track 1 has a hidden start (INDEX 00 at 0); track 3 has a pause of 15 frames before it.
    QString sheet = made.sheet(QStringLiteral("image.flac"));
    // The inserted line is an INDEX 00, so the next replacement, which looks for INDEX 01 at zero,
    // leaves it alone and moves only the real start of track 1, to CD frame 30.
    sheet.replace(QStringLiteral("TRACK 01 AUDIO\n"), QStringLiteral("TRACK 01 AUDIO\n    INDEX 00 00:00:00\n"));
    sheet.replace(QStringLiteral("    INDEX 01 00:00:00\n"), QStringLiteral("    INDEX 01 00:00:30\n"));
    // With track 3 starting at CD frame 75 + 90 = 165, the pause begins at 150, written 00:02:00.
    sheet.replace(QStringLiteral("TRACK 03 AUDIO\n"), QStringLiteral("TRACK 03 AUDIO\n    INDEX 00 %1\n").arg(CueToneImage::cueTime(made.startCdFrame(3) - 15)));
    write(QStringLiteral("pregap/image.cue"), sheet.toUtf8());

    const QList<AudioTrack> tracks = scan(QStringLiteral("pregap")).tracks;
    ASSERT_EQ(tracks.size(), 5);
    // Starting at INDEX 01 instead would give 30 × 588 = 17640 and leave the first 0.4 seconds of
    // the file in no track.
    EXPECT_EQ(tracks[0].cue->startFrame, 0) << "the first track begins at its INDEX 00";
    EXPECT_EQ(tracks[0].cue->endFrame, made.startSample(2));
    // The end is track 3's INDEX 01, not its INDEX 00, which lies 15 × 588 = 8820 samples earlier.
    EXPECT_EQ(tracks[1].cue->endFrame, made.startSample(3)) << "the pause before track 3 ends track 2";
    EXPECT_EQ(tracks[2].cue->startFrame, made.startSample(3));
}

TEST_F(CueImageScanTest, legacyCodePagesAreReadAndNamedInTheNotes)
{
    const CueToneImage made = image(QStringLiteral("cp1252/image.flac"));
    const QStringList titles = {QStringLiteral("Début"), QStringLiteral("Crème brûlée"), QStringLiteral("Façade"),
                                QStringLiteral("Naïve"), QStringLiteral("Señor")};
    QStringEncoder cp1252("windows-1252");
    const QByteArray bytes = cp1252.encode(made.sheet(QStringLiteral("image.flac"), titles));
    // Guards the test itself: if the bytes were valid UTF-8, the code page would never have to be
    // found. Here "Début" holds é as the single byte E9, and the letter b after it cannot continue
    // a UTF-8 sequence.
    ASSERT_FALSE(QUtf8StringView(bytes).isValidUtf8());
    write(QStringLiteral("cp1252/image.cue"), bytes);

    const MusicLibraryScanner::ScanResult result = scan(QStringLiteral("cp1252"));
    expectFiveTracksOf(made, result.tracks, titles);
    // The encoding was worked out from the bytes, so the tracks are listed as usual but one note
    // names the code page that was chosen.
    ASSERT_EQ(result.sheetNotes.size(), 1);
    EXPECT_TRUE(result.sheetNotes[0].contains(QStringLiteral("windows-1252"))) << result.sheetNotes[0].toStdString();
}

// Follows one album through four states: scanned, stored and loaded, rescanned with a changed
// sheet, and rescanned without a sheet. Each step takes the tracks of the step before as its known
// records, so their order cannot be changed.
TEST_F(CueImageScanTest, aRescanKeepsWhatTheLibraryKnewAndASheetGoneLeavesTheImageAsOneTrack)
{
    const CueToneImage made = image(QStringLiteral("album/image.flac"));
    const QString sheetPath = pathOf(QStringLiteral("album/image.cue"));
    write(QStringLiteral("album/image.cue"), made.sheet(QStringLiteral("image.flac")).toUtf8());
    QList<AudioTrack> library = scan(QStringLiteral("album")).tracks;
    ASSERT_EQ(library.size(), 5);
    // Play count, favourite mark and rating are set by hand on track 3, as data that the image and
    // sheet do not supply. They can only survive the rescan by being carried over from the known
    // record.
    library[2].playCount = 7;
    library[2].isFavorite = true;
    library[2].rating = 4;
    const QUuid third = library[2].id;

    // The stored form keeps the stretch; a second scan of the same files gives the same ids.
    const QList<AudioTrack> stored = LibraryFileCodec::decode(LibraryFileCodec::encode({library, {}, std::nullopt})).tracks;
    ASSERT_EQ(stored.size(), library.size());
    for (qsizetype i = 0; i < stored.size(); ++i) {
        EXPECT_EQ(stored[i].id, library[i].id);
        ASSERT_TRUE(stored[i].cue);
        EXPECT_EQ(stored[i].cue->startFrame, library[i].cue->startFrame);
        EXPECT_EQ(stored[i].cue->endFrame, library[i].cue->endFrame);
        EXPECT_EQ(stored[i].cue->sheetPath, library[i].cue->sheetPath);
        // The stored form may drop the fraction of a second, so times up to 999 ms apart count as
        // equal. An exact comparison would fail for a sheet written at, say, 12.345 seconds.
        EXPECT_LT(std::abs(stored[i].cue->sheetModifiedAt->msecsTo(*library[i].cue->sheetModifiedAt)), 1000) << "kept to the second";
        EXPECT_EQ(stored[i].libraryKey(), library[i].libraryKey());
    }

    QStringList renamed = toneTitles;
    renamed[2] = QStringLiteral("Renamed Tone");
    write(QStringLiteral("album/image.cue"), made.sheet(QStringLiteral("image.flac"), renamed).toUtf8());
    // The known records are the decoded ones, so this also shows that a library loaded from its
    // stored form still matches its files. The new title comes from the sheet; id, user data and
    // date added come from the record.
    const QList<AudioTrack> rescanned = scan(QStringLiteral("album"), stored).tracks;
    ASSERT_EQ(rescanned.size(), 5);
    EXPECT_EQ(rescanned[2].id, third);
    EXPECT_EQ(rescanned[2].title, QStringLiteral("Renamed Tone"));
    EXPECT_EQ(rescanned[2].playCount, 7);
    EXPECT_TRUE(rescanned[2].isFavorite);
    EXPECT_EQ(rescanned[2].rating, 4);
    EXPECT_EQ(rescanned[2].dateAdded, stored[2].dateAdded);

    ASSERT_TRUE(QFile::remove(sheetPath));
    // The five known tracks must not be kept for the sheet's sake once it has gone. The scan gives
    // one track without a stretch, as long as the whole image.
    const QList<AudioTrack> whole = scan(QStringLiteral("album"), rescanned).tracks;
    ASSERT_EQ(whole.size(), 1);
    EXPECT_FALSE(whole[0].cue);
    EXPECT_NEAR(whole[0].duration, static_cast<double>(made.totalSamples()) / 44100, 1e-6);
    // Merged into the library, the image's tracks give way to the whole file.
    const LibraryFolderMerge::Result merged = LibraryFolderMerge::merge(rescanned, whole, {pathOf(QStringLiteral("album"))});
    // The merge gets the old tracks, the new scan and the folder that was scanned. Five tracks go
    // and one comes, though all six point at the same file, so a match by file path alone would
    // not do.
    ASSERT_EQ(merged.tracks.size(), 1);
    EXPECT_FALSE(merged.tracks[0].cue);
    EXPECT_EQ(merged.removed, 5);
}

// A sheet is taken whole or not at all: even when some of its tracks are usable, the result is the
// plain file and one note with the reason.
TEST_F(CueImageScanTest, aBrokenSheetLeavesTheImageAsOneTrackAndSaysWhy)
{
    const CueToneImage made = image(QStringLiteral("broken/image.flac"));
    // The cases fail at different stages. The first does not parse. The second has well-formed
    // times, but 59 minutes lies far beyond an image of about five and a half seconds. The third
    // would be valid but for its size of more than 1 MiB.
    const struct {
        QByteArray sheet;
        const char* said;
    } cases[] = {
        {"FILE \"image.flac\" WAVE\nTRACK 01 AUDIO\nTITLE \"no index\"\n", "track 1 has no INDEX 01"},
        {"FILE \"image.flac\" WAVE\nTRACK 01 AUDIO\nINDEX 01 00:00:00\nTRACK 02 AUDIO\nINDEX 01 59:00:00\n", "Track 2 begins after the end"},
        // A valid sheet padded past the limit by a long remark: nothing of it is taken.
        {"FILE \"image.flac\" WAVE\nTRACK 01 AUDIO\nINDEX 01 00:00:00\nREM " + QByteArray(1024 * 1024, 'x') + "\n",
         "too large for a sheet"},
    };
    // The image, as one track, has what any file has of its own: an id and the lyrics beside it.
    write(QStringLiteral("broken/image.lrc"), "[00:01.00]Line\n");
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.said);
        // Each case overwrites the same sheet, and the scan below gets no known records, so
        // nothing of the former case can carry over.
        write(QStringLiteral("broken/image.cue"), testCase.sheet);
        const MusicLibraryScanner::ScanResult result = scan(QStringLiteral("broken"));
        ASSERT_EQ(result.tracks.size(), 1);
        EXPECT_FALSE(result.tracks[0].cue);
        EXPECT_EQ(result.tracks[0].url, QUrl::fromLocalFile(made.path));
        EXPECT_FALSE(result.tracks[0].id.isNull());
        EXPECT_EQ(result.tracks[0].lyricsPath, pathOf(QStringLiteral("broken/image.lrc")));
        ASSERT_EQ(result.sheetNotes.size(), 1);
        EXPECT_TRUE(result.sheetNotes[0].contains(QString::fromUtf8(testCase.said))) << result.sheetNotes[0].toStdString();
    }
}

// The sheet names .wav files while .flac files lie in the folder, and its second track has its
// INDEX 00 in one file and its INDEX 01 in the other.
TEST_F(CueImageScanTest, aSheetOfOneFilePerTrackPlacesEachTrackInItsFile)
{
    const CueToneImage first = CueToneImage::make(pathOf(QStringLiteral("split/01.flac")), {75});
    const CueToneImage second = CueToneImage::make(pathOf(QStringLiteral("split/02.flac")), {90});
    // The pause of track 2 starts at CD frame 60 of the first file, which is 75 frames long. Its
    // INDEX 01 follows the second FILE line, and that puts the track in 02.flac at 0.
    write(QStringLiteral("split/album.cue"),
          "PERFORMER \"Split\"\nFILE \"01.wav\" WAVE\nTRACK 01 AUDIO\nTITLE \"One\"\nINDEX 01 00:00:00\n"
          "TRACK 02 AUDIO\nTITLE \"Two\"\nINDEX 00 00:00:60\nFILE \"02.wav\" WAVE\nINDEX 01 00:00:00\n");
    const QList<AudioTrack> tracks = scan(QStringLiteral("split")).tracks;
    ASSERT_EQ(tracks.size(), 2);
    EXPECT_EQ(tracks[0].url, QUrl::fromLocalFile(first.path));
    EXPECT_EQ(tracks[0].title, QStringLiteral("One"));
    // With no end set, track 1 plays to the end of 01.flac and so takes in the 15 frames of pause.
    EXPECT_FALSE(tracks[0].cue->endFrame) << "the pause of track 2 lies in the first file and ends track 1";
    EXPECT_EQ(tracks[1].url, QUrl::fromLocalFile(second.path));
    EXPECT_EQ(tracks[1].cue->startFrame, 0);
}

// All tracks of an image share one file, so comparing whole files would either match tracks that
// differ or miss the cut-out track. The groups must come from the audio of each stretch.
TEST_F(CueImageScanTest, duplicatesOfSheetTracksAreFoundByTheirAudioNeverByTheImageTheyShare)
{
    const CueToneImage first = CueToneImage::make(pathOf(QStringLiteral("one/image.flac")), {30, 40, 50});
    write(QStringLiteral("one/image.cue"), first.sheet(QStringLiteral("image.flac")).toUtf8());
    // The same audio as a WAV image with its own sheet, and track 2 cut out as a file of its own.
    QDir().mkpath(pathOf(QStringLiteral("two")));
    // Both folders are made beforehand because flac and sox do not create the folder of their
    // output file.
    QDir().mkpath(pathOf(QStringLiteral("single")));
    const ExternalToolRun decoded = runExternalTool(QStringLiteral("flac"),
        {QStringLiteral("--silent"), QStringLiteral("-d"), QStringLiteral("-f"), QStringLiteral("-o"), pathOf(QStringLiteral("two/copy.wav")), first.path});
    // Decoding must have worked before the cut, which reads the WAV file. FLAC is lossless, so the
    // copy holds the same samples in another container.
    ASSERT_EQ(decoded.exitCode, 0) << decoded.err.toStdString();
    write(QStringLiteral("two/copy.cue"), first.sheet(QStringLiteral("copy.wav")).toUtf8());
    // In sox's trim the first value is the start and the second a length, and the suffix s makes
    // them samples. Track 2 is 40 CD frames long, so the length is 40 × 588 = 23520 samples.
    const ExternalToolRun cut = runExternalTool(QStringLiteral("sox"),
        {pathOf(QStringLiteral("two/copy.wav")), pathOf(QStringLiteral("single/second.flac")), QStringLiteral("trim"),
         QStringLiteral("%1s").arg(first.startSample(2)), QStringLiteral("%1s").arg(first.startSample(3) - first.startSample(2))});
    ASSERT_EQ(cut.exitCode, 0) << cut.err.toStdString();

    // Scans the root itself, so all three folders fall into one library: three tracks of the FLAC
    // image, three of the WAV image and the single file make seven.
    const QList<AudioTrack> library = m_scanner.scan({m_root.path()}, {}).tracks;
    ASSERT_EQ(library.size(), 7);
    const QList<DuplicateTrackGroup> groups = MusicDuplicateFinder::scan(library, 0, true);
    QList<QSet<QString>> found;
    for (const DuplicateTrackGroup& group : groups) {
        EXPECT_EQ(group.kind, DuplicateMatchKind::exactSHA256) << group.matchReason.toStdString();
        EXPECT_TRUE(group.matchReason.startsWith(QStringLiteral("Audio SHA-256 "))) << group.matchReason.toStdString();
        // Names a track by file and number, as in "image.flac#2"; a file without a track number
        // gets #0. Sets are used so that neither the order of groups nor that within a group
        // matters.
        QSet<QString> members;
        for (const AudioTrack& track : group.tracks)
            members.insert(track.url.fileName() + u'#' + QString::number(track.trackNumber.value_or(0)));
        found.append(members);
        // Applies to the groups of tracks 1 and 3, which hold stretches only. The group of track 2
        // also has a file of its own, so its reclaimable size is not fixed here.
        if (std::all_of(group.tracks.cbegin(), group.tracks.cend(), [](const AudioTrack& track) { return track.cue.has_value(); }))
            EXPECT_EQ(group.reclaimableBytes(), 0) << "removing a track of a sheet frees no file";
        // The image of a sheet's track holds the other tracks too: it never goes to the trash for one of them.
        for (const AudioTrack& trashable : group.trashableTracks())
            EXPECT_FALSE(trashable.cue) << trashable.title.toStdString();
    }
    const auto has = [&](const QSet<QString>& members) { return found.contains(members); };
    EXPECT_EQ(found.size(), 3);
    EXPECT_TRUE(has({QStringLiteral("image.flac#1"), QStringLiteral("copy.wav#1")}));
    EXPECT_TRUE(has({QStringLiteral("image.flac#2"), QStringLiteral("copy.wav#2"), QStringLiteral("second.flac#0")}));
    EXPECT_TRUE(has({QStringLiteral("image.flac#3"), QStringLiteral("copy.wav#3")}));
}

// The image holds three tracks and the single file one, so two analyses must serve four tracks.
TEST_F(CueImageScanTest, theImageIsAnalysedOnceAndEveryTrackOfItSharesTheReport)
{
    const CueToneImage made = CueToneImage::make(pathOf(QStringLiteral("album/image.flac")), {75, 75, 75});
    write(QStringLiteral("album/image.cue"), made.sheet(QStringLiteral("image.flac")).toUtf8());
    CueToneImage::make(pathOf(QStringLiteral("album/single.flac")), {150});
    QList<AudioTrack> library = scan(QStringLiteral("album")).tracks;
    ASSERT_EQ(library.size(), 4);

    QStringList analysedFiles;
    // The callback reports files, hence a total of 2, while the outcome below counts tracks, hence
    // 4.
    const TrackAuthenticityPass::Outcome outcome = TrackAuthenticityPass({}, 2).run(library, [&](int, int total, const QString& path) {
        EXPECT_EQ(total, 2);
        analysedFiles.append(QFileInfo(path).fileName());
    });
    EXPECT_EQ(outcome.analysed, 4);
    EXPECT_TRUE(outcome.failures.isEmpty());
    // Sorted so that the check does not depend on the order in which the files are reported.
    analysedFiles.sort();
    EXPECT_EQ(analysedFiles, (QStringList{QStringLiteral("image.flac"), QStringLiteral("single.flac")}));
    std::optional<AudioAuthenticityReport> imageReport;
    for (const AudioTrack& track : std::as_const(library)) {
        ASSERT_TRUE(track.authenticity) << track.title.toStdString();
        if (!track.cue)
            continue;
        // The first track of the image sets the report that its other tracks must equal; the
        // single file is skipped above, having a report of its own.
        if (!imageReport)
            imageReport = track.authenticity;
        EXPECT_EQ(track.authenticity, imageReport) << track.title.toStdString();
    }
    // A rescan keeps the shared report while the image is unchanged.
    for (const AudioTrack& track : scan(QStringLiteral("album"), library).tracks)
        EXPECT_TRUE(track.authenticity) << track.title.toStdString();
}

// Reuse is made visible by a false title placed in the known records. If "Mark" is still there
// after a scan, the record was kept; if "Tone 2" is back, the sheet was read again.
TEST_F(CueImageScanTest, anUnchangedImageAndSheetKeepTheirRecordsAndAChangedSheetIsReadAgain)
{
    const CueToneImage beside = image(QStringLiteral("beside/image.flac"));
    write(QStringLiteral("beside/image.cue"), beside.sheet(QStringLiteral("image.flac")).toUtf8());
    const CueToneImage inside = image(QStringLiteral("inside/image.flac"));
    write(QStringLiteral("sheets/inside.cue"), inside.sheet(QStringLiteral("image.flac")).toUtf8());
    // This album has its sheet inside the image, so the image's own modification time is the only
    // one that can tell of a change.
    metaflac({QStringLiteral("--set-tag-from-file=CUESHEET=") + pathOf(QStringLiteral("sheets/inside.cue")), inside.path});
    // Comes after metaflac, which rewrites the image and would otherwise give it a new time. The
    // first scan below then records times about 60 seconds back.
    for (const char* file : {"beside/image.flac", "beside/image.cue", "inside/image.flac"})
        age(QString::fromLatin1(file), 60);

    for (const QString folder : {QStringLiteral("beside"), QStringLiteral("inside")}) {
        SCOPED_TRACE(folder.toStdString());
        QList<AudioTrack> known = scan(folder).tracks;
        ASSERT_EQ(known.size(), 5);
        // A mark only the library holds: a record read from the files again would lose it.
        known[1].title = QStringLiteral("Mark");
        EXPECT_EQ(scan(folder, known).tracks[1].title, QStringLiteral("Mark")) << "the records were read again";
    }

    QList<AudioTrack> known = scan(QStringLiteral("beside")).tracks;
    known[1].title = QStringLiteral("Mark");
    // Only the time of the sheet changes, from 60 to 30 seconds ago; its text stays the same. A
    // differing time is thus enough for the sheet to be read again.
    age(QStringLiteral("beside/image.cue"), 30);
    known = scan(QStringLiteral("beside"), known).tracks;
    EXPECT_EQ(known[1].title, QStringLiteral("Tone 2")) << "the changed sheet was not read";

    // The image retagged under a sheet that stayed as it was: the sheet is read for its tracks again.
    known[1].title = QStringLiteral("Mark");
    metaflac({QStringLiteral("--set-tag=GENRE=Drone"), beside.path});
    // Gives the image a time unlike the one in the known records, while the sheet keeps the time
    // from the last scan.
    age(QStringLiteral("beside/image.flac"), 20);
    const QList<AudioTrack> retagged = scan(QStringLiteral("beside"), known).tracks;
    ASSERT_EQ(retagged.size(), 5);
    EXPECT_EQ(retagged[1].title, QStringLiteral("Tone 2"));
    // Reading the sheet again must not make new tracks: the id is carried over and the stretch is
    // the same as before.
    EXPECT_EQ(retagged[1].id, known[1].id);
    ASSERT_TRUE(retagged[1].cue);
    EXPECT_EQ(retagged[1].cue->startFrame, beside.startSample(2));
}

} // namespace
