// Tag and lyrics actions of the controller on real files: what the batch says, what lands in the files,
// renames and the lyrics that follow the playing track.
#include "app/fixtures/StudioActionsTest.h"

#include "core/tags/BatchTagPatch.h"
#include "core/tags/FilenameTemplate.h"
#include "support/CueImageFixtures.h"
#include "support/FileFixtures.h"

#include <QSignalSpy>
#include <QtEndian>

#include <algorithm>

namespace {

// An MP3 whose ID3v2 tag holds bytes after its frames that are not a frame: players skip the tag by its
// size, but the tag writer refuses to rewrite a tag it cannot read to its end.
QByteArray damagedID3v2Tag()
{
    // The payload starts as one well-formed ID3v2.3 text frame: a four-character id, a four-byte
    // size, two flag bytes and the text. The junk is added inside the declared tag length, so a
    // reader going frame by frame meets the word "junk" where the next frame id should stand.
    QByteArray frames = QByteArrayLiteral("TIT2");
    // The explicit length keeps the leading zero byte, which marks the text encoding. Without it
    // the constructor would stop at that byte and the title would be empty.
    const QByteArray title("\0Song", 5);
    char size[4];
    // A frame size in this tag version is a plain big-endian number, unlike the tag size further
    // down.
    qToBigEndian<quint32>(static_cast<quint32>(title.size()), size);
    frames += QByteArray(size, 4) + QByteArray(2, '\0') + title + QByteArrayLiteral("junk after the frames");
    const auto length = static_cast<quint32>(frames.size());
    // The tag size is spread over four bytes of seven bits each, with the top bit clear. Here the
    // frame bytes add up to 4 + 4 + 2 + 5 + 21 = 36, which is below 128, so the four bytes are 0,
    // 0, 0, 36.
    const char syncsafe[4] = {char((length >> 21) & 0x7f), char((length >> 14) & 0x7f), char((length >> 7) & 0x7f),
                              char(length & 0x7f)};
    // The explicit 6 keeps the zero revision and flag bytes in the header. The stored size counts
    // only what follows the ten header bytes, as the format asks.
    return QByteArray("ID3\x03\x00\x00", 6) + QByteArray(syncsafe, 4) + frames;
}

// One batch runs over three formats and its result is compared in four places: the toast, the
// library records, the tags probed from the files and the raw bytes of the M4A.
TEST_F(StudioActionsTest, batchOverMp3FlacAndM4aCountsTheCatalogOnlyFileNumbersInLibraryOrderAndKeepsTitles)
{
    makeWav(QStringLiteral("a.mp3"));
    makeWav(QStringLiteral("b.flac"));
    makeWav(QStringLiteral("c.m4a"));
    MusicStudioViewModel& studio = startWithChooser();
    ASSERT_EQ(studio.library().trackCount(), 3);
    const QList<AudioTrack> before = studio.library().tracks();
    // The path and bytes are taken before the batch, so the later comparison covers the whole file
    // and not just its tags.
    const QString m4a = trackNamed(QStringLiteral("c.m4a")).url.toLocalFile();
    const QByteArray m4aBefore = fileBytes(m4a);

    BatchTagPatch patch;
    patch.title = QString(); // an empty title changes no title
    patch.artist = QStringLiteral("X");
    // With a start of 1 the track at library position 0 gets number 1 and the one at position 2
    // gets number 3.
    patch.autoNumberStart = 1;
    QList<QUuid> selectedInAnyOrder = idsOf(before);
    // Reversed ids make the two possible orders differ: numbering by the order of the ids would
    // give 3, 2, 1 down the library and fail the loop below.
    std::reverse(selectedInAnyOrder.begin(), selectedInAnyOrder.end());
    studio.tags().applyBatchTagPatch(patch, selectedInAnyOrder);
    waitForTags();
    // The three updated tracks split into two written files and one catalog-only track. Being
    // catalog-only is not a failure, so the toast carries no error mark.
    EXPECT_EQ(studio.toasts().message(), QStringLiteral("Updated tags on 3 track(s) (2 written to audio files, 1 catalog-only)."));
    EXPECT_FALSE(studio.toasts().isError());

    for (int position = 0; position < before.size(); ++position) {
        const AudioTrack& track = libraryTrack(before[position].id);
        const QString path = track.url.toLocalFile();
        SCOPED_TRACE(path.toStdString());
        EXPECT_EQ(studio.library().tracks()[position].id, before[position].id) << "the library keeps its order";
        EXPECT_EQ(track.title, before[position].title);
        EXPECT_EQ(track.artist, QStringLiteral("X"));
        EXPECT_EQ(track.trackNumber, position + 1) << "numbered in library order, not in the order of the ids";
        // The M4A's library record took the edit like the others and was checked above; only the
        // checks on the file's tags are skipped for it.
        if (path == m4a)
            continue;
        EXPECT_EQ(probedTag(path, QStringLiteral("artist")), QStringLiteral("X"));
        // A track tag may be written as number/total, so only the part before the slash is
        // compared: "2/3" would give "2".
        EXPECT_EQ(probedTag(path, QStringLiteral("track")).section(u'/', 0, 0), QString::number(position + 1));
    }
    EXPECT_EQ(fileBytes(m4a), m4aBefore) << "the M4A is catalog-only: its file is not touched";
    EXPECT_EQ(probedTag(m4a, QStringLiteral("artist")), QString());
}

// A good and a damaged file share one batch, which shows that a refused write neither stops the
// other file nor holds back the library edit.
TEST_F(StudioActionsTest, aWriteTheTaggerRefusesIsAnErrorToastAndLeavesTheFileAsItWas)
{
    makeWav(QStringLiteral("good.mp3"));
    const QString damaged = makeWav(QStringLiteral("damaged.mp3"));
    // The tag goes in front of the bytes already in the file, so the audio behind it is unchanged.
    // The old content is read before the file is opened for writing, because arguments are
    // evaluated before the call.
    writeFile(damaged, damagedID3v2Tag() + fileBytes(damaged));
    MusicStudioViewModel& studio = startWithChooser();
    ASSERT_EQ(studio.library().trackCount(), 2) << "the damaged tag does not keep the file out of the library";
    // This snapshot is taken after the scan, so the comparison at the end concerns the batch
    // alone.
    const QByteArray damagedBefore = fileBytes(damaged);
    // Log lines are counted against a baseline, so errors logged during the start do not disturb
    // the check.
    const qsizetype errorsBefore = logMessages(ZorvLogLevel::error, QStringLiteral("tags")).size();

    BatchTagPatch patch;
    patch.artist = QStringLiteral("X");
    studio.tags().applyBatchTagPatch(patch, idsOf(studio.library().tracks()));
    waitForTags();
    // A refused file is counted apart from the catalog-only ones: 1 written, 0 catalog-only and 1
    // failed make up the 2 updated tracks.
    EXPECT_EQ(studio.toasts().message(), QStringLiteral("Updated tags on 2 track(s) (1 written to audio files, 0 catalog-only). "
                                                    "1 file(s) could not be written."));
    EXPECT_TRUE(studio.toasts().isError());
    const QStringList errors = logMessages(ZorvLogLevel::error, QStringLiteral("tags"));
    // This has to be an ASSERT, since first() on an empty list is not allowed.
    ASSERT_EQ(errors.size(), errorsBefore + 1);
    EXPECT_TRUE(errors.first().startsWith(QStringLiteral("Tag write failed for damaged.mp3: The file's ID3v2 tag cannot be read")))
        << errors.first().toStdString();

    EXPECT_EQ(fileBytes(damaged), damagedBefore) << "a file we cannot rewrite safely is kept as it was";
    EXPECT_EQ(probedTag(QDir(musicFolder()).filePath(QStringLiteral("good.mp3")), QStringLiteral("artist")), QStringLiteral("X"));
    for (const AudioTrack& track : studio.library().tracks())
        EXPECT_EQ(track.artist, QStringLiteral("X")) << "the library takes the edit either way";
    // The size is checked first because the loop below would pass without a single comparison on
    // an empty library.
    EXPECT_EQ(storedLibrary().tracks.size(), 2);
    for (const AudioTrack& track : storedLibrary().tracks)
        EXPECT_EQ(track.artist, QStringLiteral("X"));
}

// Each file has its own part: one already has the name its tags give, one is free to move, one
// wants a name that is in use, and the last is left out of the request and only holds that name.
TEST_F(StudioActionsTest, renamingSkipsARightNameAndATakenOneAndTheMovedFileTakesItsPlaylistsAndLyrics)
{
    const QString right = makeWav(QStringLiteral("01 - Band - Right.flac"));
    const QString loose = makeWav(QStringLiteral("loose.flac"));
    const QString blocked = makeWav(QStringLiteral("blocked.flac"));
    const QString taken = makeWav(QStringLiteral("03 - Band - Taken.flac"));
    const QString looseLyrics = QDir(musicFolder()).filePath(QStringLiteral("loose.lrc"));
    writeFile(looseLyrics, "[00:00.00]loose words\n");
    MusicStudioViewModel& studio = startWithChooser();
    ASSERT_EQ(studio.library().trackCount(), 4);

    // Only the library record is edited, not the file, and that is enough because the new names
    // are built from the library's values. The returned copy carries the id used to find the track
    // once its path has changed.
    const auto tagged = [&](const QString& fileName, const char* title, int number) {
        AudioTrack track = trackNamed(fileName);
        track.title = QString::fromUtf8(title);
        track.artist = QStringLiteral("Band");
        track.trackNumber = number;
        studio.library().replaceTrack(track);
        return track;
    };
    const AudioTrack rightTrack = tagged(QStringLiteral("01 - Band - Right.flac"), "Right", 1);
    // This copy is not const because it gets its lyrics path next and is then put into the library
    // a second time.
    AudioTrack looseTrack = tagged(QStringLiteral("loose.flac"), "Moved", 2);
    looseTrack.lyricsPath = looseLyrics;
    studio.library().replaceTrack(looseTrack);
    const AudioTrack blockedTrack = tagged(QStringLiteral("blocked.flac"), "Taken", 3);
    // The moving file stands twice in the first playlist and once in the second, so a rename that
    // fixed only the first match or the first playlist would be caught.
    studio.library().createPlaylist(QStringLiteral("Set"), {loose, right, blocked, loose});
    studio.library().createPlaylist(QStringLiteral("Other"), {taken, loose});
    const qsizetype warningsBefore = logMessages(ZorvLogLevel::warn, QStringLiteral("tags")).size();

    // Number 2, artist Band and title Moved give "02 - Band - Moved.flac", which is free. Number 3
    // and title Taken give "03 - Band - Taken.flac", which already exists.
    studio.tags().renameFilesFromTags({blockedTrack.id, looseTrack.id, rightTrack.id}, FilenameTemplate::trackArtistTitle);
    waitForTags();
    // Only the file that moved is counted; the one with the right name and the blocked one are
    // both left out of the number.
    EXPECT_EQ(studio.toasts().message(), QStringLiteral("Renamed 1 file(s) using template 01 - Artist - Title.ext."));
    const QStringList warnings = logMessages(ZorvLogLevel::warn, QStringLiteral("tags"));
    ASSERT_EQ(warnings.size(), warningsBefore + 1) << "one line for the taken name, none for the right one";
    EXPECT_EQ(warnings.first(),
              QStringLiteral("Rename skipped for blocked.flac: A file named '03 - Band - Taken.flac' already exists in this folder."));

    const QString moved = QDir(musicFolder()).filePath(QStringLiteral("02 - Band - Moved.flac"));
    const QString movedLyrics = QDir(musicFolder()).filePath(QStringLiteral("02 - Band - Moved.lrc"));
    EXPECT_TRUE(QFile::exists(moved));
    EXPECT_FALSE(QFile::exists(loose));
    // The track is looked up by its id, which stays the same while its url and lyrics path change.
    EXPECT_EQ(libraryTrack(looseTrack.id).url, QUrl::fromLocalFile(moved));
    EXPECT_EQ(libraryTrack(looseTrack.id).lyricsPath, movedLyrics);
    // The content is compared as well as the path, so the lyrics file must really have moved and
    // not merely been recorded under a new name.
    EXPECT_EQ(fileBytes(movedLyrics), QByteArray("[00:00.00]loose words\n"));
    EXPECT_FALSE(QFile::exists(looseLyrics));
    EXPECT_EQ(libraryTrack(rightTrack.id).url, QUrl::fromLocalFile(right));
    EXPECT_EQ(libraryTrack(blockedTrack.id).url, QUrl::fromLocalFile(blocked));
    EXPECT_TRUE(QFile::exists(blocked));
    // Playlists refer to tracks by path, so a rename has to rewrite each entry in place. Order and
    // repeats stay as they were, and the blocked file keeps its old path.
    EXPECT_EQ(studio.library().playlists()[0].trackPaths, (QStringList {moved, right, blocked, moved}));
    EXPECT_EQ(studio.library().playlists()[1].trackPaths, (QStringList {taken, moved}));
    // The stored library is read as well, so the new paths must have been saved and not only
    // changed in memory.
    EXPECT_EQ(storedLibrary().playlists[1].trackPaths, (QStringList {taken, moved}));
}

// The audio file and its lyrics file are renamed as two steps with separate outcomes: here the
// first succeeds while the second meets a name in use.
TEST_F(StudioActionsTest, aSidecarThatCannotMoveStaysTheLyricsOfTheRenamedTrack)
{
    const QString song = makeWav(QStringLiteral("song.flac"), 2.0);
    MusicStudioViewModel& studio = startWithChooser();
    // Lyrics put beside the song after the scan are found by their name alone.
    const QString sidecar = QDir(musicFolder()).filePath(QStringLiteral("song.lrc"));
    writeFile(sidecar, "[00:00.00]the song's own words\n");
    // Lyrics of another file already hold the name the sidecar would move to.
    const QString occupied = QDir(musicFolder()).filePath(QStringLiteral("New Name.lrc"));
    writeFile(occupied, "[00:00.00]someone else's words\n");
    AudioTrack track = trackNamed(QStringLiteral("song.flac"));
    // The record holds no lyrics path yet, so the path found after the rename can only have been
    // set by the rename.
    ASSERT_FALSE(track.lyricsPath);
    // The test sets no track number, and the new name is expected to be the bare title. That is
    // why "New Name.lrc" is the file in the way.
    track.title = QStringLiteral("New Name");
    studio.library().replaceTrack(track);
    const qsizetype warningsBefore = logMessages(ZorvLogLevel::warn, QStringLiteral("tags")).size();

    studio.tags().renameFilesFromTags({track.id}, FilenameTemplate::trackTitle);
    waitForTags();
    // The toast still counts the track as renamed. The lyrics file that stayed behind shows up
    // only as one more warning in the log.
    EXPECT_EQ(studio.toasts().message(), QStringLiteral("Renamed 1 file(s) using template 01 - Title.ext."));
    EXPECT_FALSE(QFile::exists(song));
    EXPECT_EQ(fileBytes(occupied), QByteArray("[00:00.00]someone else's words\n")) << "never overwritten";
    EXPECT_TRUE(QFile::exists(sidecar));
    EXPECT_EQ(logMessages(ZorvLogLevel::warn, QStringLiteral("tags")).size(), warningsBefore + 1);
    EXPECT_EQ(libraryTrack(track.id).lyricsPath, sidecar) << "the track still finds its lyrics where they stayed";

    // The record is fetched again because the local copy still has the old url. A search by name
    // would now find "New Name.lrc" with the other words, so the right line shows that the
    // recorded path comes first.
    studio.player().playTrack(libraryTrack(track.id), studio.library().tracks());
    ASSERT_TRUE(waitUntil([&] { return studio.lyrics().hasActiveLyrics(); }));
    EXPECT_EQ(studio.player().lyricsState()->lineTexts(), QStringList {QStringLiteral("the song's own words")});
}

TEST_F(StudioActionsTest, theLyricsOfAnEarlierTrackNeverReplaceThoseOfTheTrackPlayingNow)
{
    makeWav(QStringLiteral("a.wav"), 2.0);
    makeWav(QStringLiteral("b.wav"), 2.0);
    // A's lyrics are long, so their load is still running when B starts.
    QByteArray longLyrics;
    for (int line = 0; line < 40'000; ++line)
        longLyrics += QStringLiteral("[%1:%2.00]A line %3\n").arg(line / 60 % 100, 2, 10, QChar(u'0')).arg(line % 60, 2, 10, QChar(u'0')).arg(line).toUtf8();
    writeFile(QDir(musicFolder()).filePath(QStringLiteral("a.lrc")), longLyrics);
    writeFile(QDir(musicFolder()).filePath(QStringLiteral("b.lrc")), "[00:00.00]B one\n[00:01.00]B two\n");
    MusicStudioViewModel& studio = startWithChooser();
    const AudioTrack a = trackNamed(QStringLiteral("a.wav"));
    const AudioTrack b = trackNamed(QStringLiteral("b.wav"));

    QStringList shownFirstLines;
    // The first line of each set of lyrics shown is recorded, with "(none)" for an empty one, so
    // that even a brief appearance leaves a trace.
    QObject::connect(studio.player().lyricsState(), &PlaybackLyricsState::activeLyricsChanged, [&] {
        shownFirstLines.append(studio.player().lyricsState()->lineTexts().value(0, QStringLiteral("(none)")));
    });
    // The two tracks are started with no wait between them, so A's lyrics are still wanted by an
    // unfinished load when B takes over.
    studio.player().playTrack(a, studio.library().tracks());
    studio.player().playTrack(b, studio.library().tracks());
    ASSERT_TRUE(waitUntil([&] { return studio.player().lyricsState()->lineTexts().value(0) == u"B one"; }));
    // Give A's load every chance to arrive late.
    waitUntil([] { return false; }, std::chrono::milliseconds(1500));
    EXPECT_EQ(studio.player().lyricsState()->lineTexts(), (QStringList {QStringLiteral("B one"), QStringLiteral("B two")}));
    EXPECT_TRUE(studio.lyrics().hasActiveLyrics());
    // The final state alone would miss A's lines if they appeared and were then replaced by B's,
    // so the recorded history is searched too.
    EXPECT_FALSE(shownFirstLines.contains(QStringLiteral("A line 0"))) << shownFirstLines.join(u',').toStdString();
}

TEST_F(StudioActionsTest, lyricsThatCannotBeReadWhereTheTrackKeepsThemComeFromTheSidecar)
{
    // The two cases fail at different steps: the first has no file to open, the second opens but
    // does not decode. The byte e9 would begin a three-byte character in UTF-8, and the line break
    // after it cannot continue one.
    const struct {
        const char* name;
        std::optional<QByteArray> content; // none: the file is gone
    } cases[] = {
        {"deleted", std::nullopt},
        {"not UTF-8", QByteArray("[00:00.00]caf\xe9\n")},
    };
    makeWav(QStringLiteral("song.flac"), 2.0);
    writeFile(QDir(musicFolder()).filePath(QStringLiteral("song.lrc")), "[00:00.00]from the sidecar\n");
    MusicStudioViewModel& studio = startWithChooser();
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        const QString kept = m_home.filePath(QStringLiteral("lyrics/%1.lrc").arg(QString::fromUtf8(testCase.name)));
        // In the deleted case the file is written and then removed. Its text differs from the
        // sidecar's, so the line shown at the end tells which file was used.
        writeFile(kept, testCase.content.value_or("[00:00.00]never read\n"));
        if (!testCase.content) {
            ASSERT_TRUE(QFile::remove(kept));
        }
        AudioTrack track = trackNamed(QStringLiteral("song.flac"));
        // The kept path lies outside the music folder and is named after the case, so it cannot be
        // mistaken for the sidecar beside the song.
        track.lyricsPath = kept;
        studio.library().replaceTrack(track);
        // Lyrics left from the previous case are cleared first; otherwise the wait below could end
        // at once on the old lines, which have the same text.
        studio.player().lyricsState()->setLyrics(std::nullopt, 0);

        studio.player().playTrack(track, studio.library().tracks());
        ASSERT_TRUE(waitUntil([&] { return studio.player().lyricsState()->hasLyrics(); }));
        EXPECT_EQ(studio.player().lyricsState()->lineTexts(), QStringList {QStringLiteral("from the sidecar")});
        EXPECT_TRUE(studio.lyrics().hasActiveLyrics());
        EXPECT_EQ(libraryTrack(track.id).lyricsPath, kept) << "loading changes no library record";
    }
}

// A track of a CUE sheet is edited in its sheet; its file is the album image, whose tags and name stay.
TEST_F(StudioActionsTest, aSheetsTrackIsTaggedInItsSheetAndItsImageIsNeitherTaggedNorRenamed)
{
    // Three tones in one file become three library tracks that share the image's path.
    const CueToneImage image = CueToneImage::make(QDir(musicFolder()).filePath(QStringLiteral("album/image.flac")), {40, 40, 40});
    const QString sheet = QDir(musicFolder()).filePath(QStringLiteral("album/image.cue"));
    writeFixtureFile(sheet, image.sheet(QStringLiteral("image.flac")).toUtf8());
    MusicStudioViewModel& studio = startWithChooser();
    ASSERT_EQ(studio.library().trackCount(), 3);
    const QByteArray imageBefore = fileBytes(image.path);
    const AudioTrack second = studio.library().tracks()[1];
    ASSERT_TRUE(second.cue);
    ASSERT_EQ(second.title, QStringLiteral("Tone 2"));

    BatchTagPatch patch;
    patch.title = QStringLiteral("Second Light");
    // A single track numbered from 7 would become 7, so the 2 expected below shows that the
    // numbering was not applied.
    patch.autoNumberStart = 7;
    studio.tags().applyBatchTagPatch(patch, {second.id});
    waitForTags();
    // A change to the sheet counts as written, although the audio file itself stays as it was.
    EXPECT_EQ(studio.toasts().message(), QStringLiteral("Updated tags on 1 track(s) (1 written to audio files, 0 catalog-only)."));
    EXPECT_EQ(libraryTrack(second.id).title, QStringLiteral("Second Light"));
    EXPECT_EQ(libraryTrack(second.id).trackNumber, 2) << "a sheet's track keeps its number";
    EXPECT_TRUE(fileBytes(sheet).contains("TITLE \"Second Light\""));
    EXPECT_TRUE(fileBytes(sheet).contains("TITLE \"Tone 1\"")) << "the other tracks' lines stay";
    EXPECT_EQ(fileBytes(image.path), imageBefore) << "the image's own tags are not written";

    // All three tracks are passed, and each of them points at the same image file.
    studio.tags().renameFilesFromTags(idsOf(studio.library().tracks()), FilenameTemplate::trackArtistTitle);
    waitForTags();
    const QString renamed = studio.toasts().message().value_or(QString());
    // Only the end of the toast is compared. With no toast at all the fallback is an empty string,
    // which fails this check and is printed as such.
    EXPECT_TRUE(renamed.endsWith(QStringLiteral("Tracks of a CUE sheet keep their file's name: it is the album image."))) << renamed.toStdString();
    EXPECT_TRUE(QFile::exists(image.path));
    EXPECT_EQ(fileBytes(image.path), imageBefore);

    // Taking tags from the file name would turn the title into something built from "image", so
    // the earlier title has to survive.
    studio.tags().fillTagsFromFilenames({second.id});
    waitForTags();
    EXPECT_EQ(libraryTrack(second.id).title, QStringLiteral("Second Light")) << "the image's name names no track";
    EXPECT_EQ(fileBytes(image.path), imageBefore);
}

} // namespace
