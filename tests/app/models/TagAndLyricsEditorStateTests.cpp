// The tag editor's form and the lyrics editor's state over the real controller and real files: what the
// form edits, how it fills, what it writes, its previews, and the lyrics draft with tap to sync.
#include "app/fixtures/StudioActionsTest.h"

#include "app/models/BatchTagFormState.h"
#include "app/models/LyricsEditorUIState.h"
#include "core/lyrics/LyricsParserEngine.h"

#include <QBuffer>
#include <QImage>

namespace {

QStringList texts(std::initializer_list<const char*> utf8)
{
    QStringList list;
    for (const char* text : utf8)
        list.append(QString::fromUtf8(text));
    return list;
}

// A library of four FLAC files whose records carry these artists, albums and years.
class TagFormTest : public StudioActionsTest {
protected:
    // An unset year means the record has no year at all. The form's year rule treats that
    // differently from two years that disagree.
    struct Fields {
        const char* artist;
        const char* album;
        std::optional<int> year;
    };

    // The files are made before the studio starts, because trackNamed looks them up in the library
    // straight afterwards. The values are then put on the library's records, so a test can fill
    // the form without writing tags to a file first.
    MusicStudioViewModel& startWithFourTracks()
    {
        // Row N-1 belongs to tN.flac, so track 3 is the one with the empty artist and the year
        // 2001. Tracks 2 and 4 have no year.
        const Fields fields[] = {{"A", "X", 1999}, {"A", "Y", std::nullopt}, {"", "X", 2001}, {"A", "X", std::nullopt}};
        for (int number = 1; number <= 4; ++number)
            makeWav(QStringLiteral("t%1.flac").arg(number));
        MusicStudioViewModel& studio = startWithChooser();
        for (int number = 1; number <= 4; ++number) {
            AudioTrack track = trackNamed(QStringLiteral("t%1.flac").arg(number));
            track.title = QStringLiteral("Title %1").arg(number);
            track.artist = QString::fromUtf8(fields[number - 1].artist);
            track.album = QString::fromUtf8(fields[number - 1].album);
            track.albumArtist = QStringLiteral("Same");
            track.genre = QStringLiteral("Jazz");
            track.year = fields[number - 1].year;
            // Ids are appended in file-number order, so m_ids[0] is t1.flac whatever order the
            // library lists its tracks in.
            studio.library().replaceTrack(track);
            m_ids.append(track.id);
        }
        return studio;
    }

    // Numbers count from 1, as in the file names. Call startWithFourTracks first, since it fills
    // m_ids. The ids go into a set, so the order of the numbers and any repeats are lost.
    void select(std::initializer_list<int> numbers)
    {
        QSet<QUuid> ids;
        for (int number : numbers)
            ids.insert(m_ids[number - 1]);
        m_studio->browser().setSelectedTrackIDs(ids);
    }

    // Reads the inputs by property name in a fixed order that the expected lists must follow:
    // title, artist, album, album artist, genre, year. A misspelt name would yield an invalid
    // QVariant and so an empty string, which looks just like a blank field.
    static QStringList fieldsOf(const BatchTagFormState& form)
    {
        QStringList fields;
        for (const char* name : {"titleInput", "artistInput", "albumInput", "albumArtistInput", "genreInput", "yearInput"})
            fields.append(form.property(name).toString());
        return fields;
    }

    // Sets an input through Qt's property system. A name the form does not declare would only
    // create a dynamic property and leave the real input untouched, so keep these names in step
    // with the form.
    static void type(BatchTagFormState& form, const char* field, const QString& text) { form.setProperty(field, text); }

    // Index 0 is t1.flac; select() subtracts one to get here.
    QList<QUuid> m_ids;
};

// A field is filled when all selected tracks share its value, and is otherwise blank. The year
// differs in that tracks without one are ignored: 1999 and none gives 1999, while 1999 and 2001
// gives a blank. The title is filled for a single track only.
TEST_F(TagFormTest, fillsFromTheSelectionWithTheCommonValuesAndTheYearRule)
{
    MusicStudioViewModel& studio = startWithFourTracks();
    BatchTagFormState form;
    form.setStudio(&studio);
    const struct {
        const char* name;
        std::initializer_list<int> selected;
        std::initializer_list<const char*> expected; // title, artist, album, album artist, genre, year
    } cases[] = {
        {"one track, title included", {1}, {"Title 1", "A", "X", "Same", "Jazz", "1999"}},
        {"one track without a year", {2}, {"Title 2", "A", "Y", "Same", "Jazz", ""}},
        {"same artist, other albums; 1999 and none", {1, 2}, {"", "A", "", "Same", "Jazz", "1999"}},
        {"an empty artist is a value of its own; 1999 and 2001", {1, 3}, {"", "", "X", "Same", "Jazz", ""}},
        {"no track has a year", {2, 4}, {"", "A", "", "Same", "Jazz", ""}},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        // Each case selects a different set from the one before, so the form has to refill.
        // Without that, the typed text would survive in the artist field and the comparison below
        // would fail.
        type(form, "artistInput", QStringLiteral("typed before the selection changed"));
        select(testCase.selected);
        EXPECT_EQ(form.targetCount(), static_cast<int>(testCase.selected.size()));
        EXPECT_EQ(form.editsTitle(), testCase.selected.size() == 1);
        EXPECT_EQ(fieldsOf(form), texts(testCase.expected));
    }
}

// Covers the order in which the form picks its targets: the selection, then the playing track,
// then the library's first track. The three stages run on one form, so it must also notice each
// change by itself.
TEST_F(TagFormTest, withoutASelectionEditsThePlayingTrackElseTheFirstOneAndFollowsPlayback)
{
    MusicStudioViewModel& studio = startWithFourTracks();
    BatchTagFormState form;
    form.setStudio(&studio);
    EXPECT_EQ(form.targetCount(), 1);
    EXPECT_EQ(form.targetTracks().first().id, studio.library().tracks().first().id) << "nothing selected, nothing playing";
    EXPECT_TRUE(form.editsTitle());

    const AudioTrack third = libraryTrack(m_ids[2]);
    studio.player().playTrack(third, studio.library().tracks());
    // An assertion rather than an expectation, because first() on an empty list is not allowed.
    ASSERT_EQ(form.targetCount(), 1);
    EXPECT_EQ(form.targetTracks().first().id, third.id);
    // A title typed for one track is never written to the next one playback moves to.
    EXPECT_EQ(form.property("titleInput").toString(), QStringLiteral("Title 3"));

    // Track 3 is still the playing one here, so a count of 2 can only come from the selection.
    select({1, 2});
    EXPECT_EQ(form.targetCount(), 2) << "a selection wins over the playing track";
}

// No audio file is made before the start, so the library stays empty and there is neither a
// selected, a playing nor a first track to fall back on.
TEST_F(TagFormTest, anEmptyLibraryHasNothingToEdit)
{
    BatchTagFormState form;
    form.setStudio(&startWithChooser());
    EXPECT_EQ(form.targetCount(), 0);
    EXPECT_EQ(form.parsePreviewFileLine(), QString());
    EXPECT_EQ(form.renamePreview(), QString());
    form.applyMetadataChanges(); // nothing happens, nothing breaks
    // Checked directly after the call: with no targets, applying must not leave a tag job running.
    EXPECT_FALSE(m_studio->tags().isProcessingTags());
}

// Spaces and tabs around the number are skipped, but a newline is not, so "2020\n" gives no year.
// One leading sign is accepted, and zero and negative years count as years. A lone sign, inner
// blanks, an exponent or a value too large for an int, such as 99999999999, gives none.
TEST(BatchTagFormState, readsTheYearAsASignedDecimalBetweenBlanks)
{
    const struct {
        const char* typed;
        std::optional<int> year;
    } cases[] = {
        {"2020", 2020}, {"  2020\t", 2020}, {"+1999", 1999}, {"-44", -44}, {"0", 0}, {"", std::nullopt},
        {"   ", std::nullopt}, {"20a0", std::nullopt}, {"abcd", std::nullopt}, {"2020\n", std::nullopt},
        {"20 20", std::nullopt}, {"+", std::nullopt}, {"1e3", std::nullopt}, {"99999999999", std::nullopt},
    };
    for (const auto& testCase : cases)
        EXPECT_EQ(BatchTagFormState::parseYear(QString::fromUtf8(testCase.typed)), testCase.year) << testCase.typed;
}

// In a patch an unset field means "leave this tag alone", so the test tells unset fields from
// written ones. Text is trimmed first, and what is then empty becomes unset.
TEST_F(TagFormTest, thePatchKeepsBlankFieldsAndTheTitleOfSeveralTracksUnchanged)
{
    MusicStudioViewModel& studio = startWithFourTracks();
    BatchTagFormState form;
    form.setStudio(&studio);
    // These two share the album artist "Same" but have the albums X and Y. The album artist
    // expected in the patch is therefore the value the form filled in, not something typed here.
    select({1, 2});
    type(form, "titleInput", QStringLiteral("Never written to two tracks"));
    type(form, "artistInput", QStringLiteral("  New Artist \n"));
    // Only blanks and a newline: trimming leaves nothing, so both tracks keep their own albums
    // instead of having them cleared.
    type(form, "albumInput", QStringLiteral(" \n "));
    type(form, "yearInput", QStringLiteral(" 2020 "));
    form.setProperty("autoNumberEnabled", true);
    // 140 lies above the upper limit and is held at 99, which the patch then carries.
    form.setAutoNumberStart(140);
    BatchTagPatch patch = form.patch();
    EXPECT_EQ(patch.title, std::nullopt);
    EXPECT_EQ(patch.artist, QStringLiteral("New Artist"));
    EXPECT_EQ(patch.album, std::nullopt);
    EXPECT_EQ(patch.albumArtist, QStringLiteral("Same"));
    EXPECT_EQ(patch.year, 2020);
    EXPECT_EQ(patch.autoNumberStart, 99) << "the stepper stops at 99";
    EXPECT_EQ(patch.artworkData, std::nullopt);

    // With numbering switched off the patch leaves the start number out, although one was set
    // before.
    form.setProperty("autoNumberEnabled", false);
    type(form, "yearInput", QStringLiteral("letters"));
    // The patch is a value taken at the time of the call, so it is asked for again after the
    // inputs change.
    patch = form.patch();
    EXPECT_EQ(patch.autoNumberStart, std::nullopt);
    EXPECT_EQ(patch.year, std::nullopt) << "a year that is not a number leaves the years alone";

    // With one target the title input counts again, and it is trimmed like the other texts.
    select({3});
    type(form, "titleInput", QStringLiteral(" One Title "));
    EXPECT_EQ(form.patch().title, QStringLiteral("One Title"));
}

// The first half reads tags out of file names, the second builds file names out of tags. The name
// "07 - Band - Song" splits into number, artist and title. "Intro" has no separators, so the whole
// name becomes the title, the number is 0 and the artist is shown as a dash.
TEST_F(TagFormTest, previewsTheFirstTargetsFileNameAndRename)
{
    const struct {
        const char* file;
        const char* fileLine;
        const char* tagsLine;
    } cases[] = {
        {"07 - Band - Song.mp3", "Preview: 07 - Band - Song.mp3", "→ #7 · Band · Song"},
        {"Intro.mp3", "Preview: Intro.mp3", "→ #0 · — · Intro"},
    };
    for (const auto& testCase : cases)
        makeWav(QString::fromUtf8(testCase.file));
    MusicStudioViewModel& studio = startWithChooser();
    BatchTagFormState form;
    form.setStudio(&studio);
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.file);
        studio.browser().setSelectedTrackIDs({trackNamed(QString::fromUtf8(testCase.file)).id});
        EXPECT_EQ(form.parsePreviewFileLine(), QString::fromUtf8(testCase.fileLine));
        EXPECT_EQ(form.parsePreviewTagsLine(), QString::fromUtf8(testCase.tagsLine));
    }

    // The rename preview works from the record's tags, so they are set here to match the file
    // name. Track number 7 is expected to be padded to 07.
    AudioTrack song = trackNamed(QStringLiteral("07 - Band - Song.mp3"));
    song.artist = QStringLiteral("Band");
    song.title = QStringLiteral("Song");
    song.trackNumber = 7;
    studio.library().replaceTrack(song);
    // The loop above ended with Intro.mp3 selected, so the selection has to move back to the song
    // for the form to preview it.
    studio.browser().setSelectedTrackIDs({song.id});
    const QStringList expected = {QStringLiteral("→ 07 - Band - Song.mp3"), QStringLiteral("→ 07 - Song.mp3"), QStringLiteral("→ Band - Song.mp3")};
    // Ties the number of templates to the expected names: a template added later fails here until
    // its preview is listed. The index is the position in templateChoices().
    ASSERT_EQ(BatchTagFormState::templateChoices().size(), expected.size());
    for (int index = 0; index < expected.size(); ++index) {
        form.setRenameTemplateIndex(index);
        EXPECT_EQ(form.renamePreview(), expected[index]);
    }
}

// A small PNG cover in the temporary home.
QString writeCover(const QString& path, QColor colour)
{
    // The format has no alpha channel and the fill covers every pixel, so the picture is complete
    // before it is saved.
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(colour);
    image.save(path, "PNG");
    return path;
}

// Runs the whole path: pick a cover, type tags, write them to an MP3 and a FLAC file, then read
// the files back with outside tools. The later checks look at the form itself, which must have
// refilled from the written tracks.
TEST_F(TagFormTest, writingThroughTheFormChangesTheFilesAndReloadsWithoutThePickedCover)
{
    makeWav(QStringLiteral("a.mp3"));
    makeWav(QStringLiteral("b.flac"));
    MusicStudioViewModel& studio = startWithChooser();
    BatchTagFormState form;
    form.setStudio(&studio);
    const QString mp3 = trackNamed(QStringLiteral("a.mp3")).url.toLocalFile();
    const QString flac = trackNamed(QStringLiteral("b.flac")).url.toLocalFile();
    studio.browser().setSelectedTrackIDs({trackNamed(QStringLiteral("a.mp3")).id, trackNamed(QStringLiteral("b.flac")).id});
    EXPECT_EQ(form.directlyWritableCount(), 2);

    // A file that is not a picture is kept as picked but shows no preview; an unreadable one changes nothing.
    const QString notAPicture = QDir(musicFolder()).filePath(QStringLiteral("notes.png"));
    // The name ends in .png but the content is text. The file can be read, so it counts as picked,
    // yet it cannot be decoded and the preview URL stays empty.
    writeFile(notAPicture, "not a picture");
    m_chooser.willChoose({QUrl::fromLocalFile(notAPicture)});
    form.pickCoverArtFile();
    EXPECT_TRUE(form.hasPickedCover());
    EXPECT_EQ(form.pickedCoverURL(), QString());
    const QString cover = writeCover(QDir(musicFolder()).filePath(QStringLiteral("cover.png")), Qt::red);
    m_chooser.willChoose({QUrl::fromLocalFile(cover)});
    form.pickCoverArtFile();
    ASSERT_TRUE(form.pickedCoverURL().startsWith(QStringLiteral("data:image/png;base64,")));
    // This file is never created. The red cover picked just before must remain, so the preview is
    // still a data URL.
    m_chooser.willChoose({QUrl::fromLocalFile(QDir(musicFolder()).filePath(QStringLiteral("missing.png")))});
    form.pickCoverArtFile();
    EXPECT_TRUE(form.pickedCoverURL().startsWith(QStringLiteral("data:image/png;base64,"))) << "an unreadable file changes nothing";
    // Guards last(), which must not be called on an empty list.
    ASSERT_FALSE(m_chooser.requests.isEmpty());
    EXPECT_EQ(m_chooser.requests.last().nameFilters, QStringList {QStringLiteral("Images (*.jpg *.jpeg *.png)")});

    type(form, "artistInput", QStringLiteral("Written Artist"));
    type(form, "genreInput", QStringLiteral("Ambient"));
    type(form, "yearInput", QStringLiteral("2020"));
    // Title and album are blank in the form, so the patch leaves those tags alone and writes the
    // typed artist, genre and year along with the cover.
    form.applyMetadataChanges();
    // Tags are written as a job that must finish first; reading the files or the form earlier
    // could still show the old state.
    waitForTags();

    EXPECT_EQ(probedTag(mp3, QStringLiteral("artist")), QStringLiteral("Written Artist"));
    EXPECT_EQ(probedTag(flac, QStringLiteral("artist")), QStringLiteral("Written Artist"));
    EXPECT_EQ(probedTag(flac, QStringLiteral("genre")), QStringLiteral("Ambient"));
    // metaflac lists the picture block stored in the file itself, so the check does not depend on
    // the program's own tag reading.
    const ExternalToolRun pictures = runExternalTool(QStringLiteral("metaflac"), {QStringLiteral("--list"), QStringLiteral("--block-type=PICTURE"), flac});
    EXPECT_TRUE(pictures.out.contains(QStringLiteral("MIME type: image/png"))) << pictures.out.toStdString();
    const ExternalToolRun year = runExternalTool(QStringLiteral("metaflac"), {QStringLiteral("--show-tag=DATE"), flac});
    EXPECT_EQ(year.out.trimmed(), QStringLiteral("DATE=2020"));

    EXPECT_FALSE(form.hasPickedCover()) << "the picked cover is forgotten once written";
    // Two tracks are still selected, so the title is blank. Artist, genre and year are now shared
    // by both and come back as common values.
    EXPECT_EQ(fieldsOf(form), texts({"", "Written Artist", "", "", "Ambient", "2020"}));
    EXPECT_FALSE(form.firstTargetArtworkKey().isEmpty()) << "the first target now shows its written cover";
}

// The form selects through the browser and then takes its targets from that selection, so both
// counts must agree.
TEST_F(TagFormTest, selectAllLibraryTargetsEveryTrack)
{
    MusicStudioViewModel& studio = startWithFourTracks();
    BatchTagFormState form;
    form.setStudio(&studio);
    form.selectAllLibrary();
    EXPECT_EQ(studio.browser().selectedTrackIDList().size(), 4);
    EXPECT_EQ(form.targetCount(), 4);
}

// ---- the lyrics editor ----

class LyricsEditorTest : public StudioActionsTest {
protected:
    // A long quiet song, playing and paused so the clock stays where a test puts it.
    MusicStudioViewModel& startPlayingSong()
    {
        // The path is kept for sidecar(), which derives the lyrics file from it.
        m_song = makeWav(QStringLiteral("song.flac"), 100, 8000);
        MusicStudioViewModel& studio = startWithChooser();
        AudioTrack track = trackNamed(QStringLiteral("song.flac"));
        track.title = QStringLiteral("Song");
        track.artist = QStringLiteral("Band");
        // The record is replaced before playback starts and fetched again for the player, so the
        // playing track carries the title and artist that the lyrics skeleton puts into its [ti:]
        // and [ar:] lines.
        studio.library().replaceTrack(track);
        studio.player().playTrack(libraryTrack(track.id), studio.library().tracks());
        studio.player().pause();
        return studio;
    }

    // song.flac gives song.lrc in the same folder. The path is copied first because
    // QString::replace changes the string it is called on. Call startPlayingSong before this, or
    // m_song is still empty.
    QString sidecar() const { return QString(m_song).replace(QStringLiteral(".flac"), QStringLiteral(".lrc")); }

    QString m_song;
};

TEST_F(LyricsEditorTest, opensWithTheSampleOrTheSkeletonAndInsertsTheTimeAtTheEnd)
{
    MusicStudioViewModel& studio = startPlayingSong();
    LyricsEditorUIState editor;
    editor.setStudio(&studio);
    EXPECT_FALSE(editor.showEditorSheet());

    editor.openEditor();
    EXPECT_TRUE(editor.showEditorSheet());
    // The song has no lyrics yet, so opening the editor offers the sample text.
    EXPECT_EQ(editor.draftLRCText(), QStringLiteral("[00:00.00]First line\u2026\n[00:05.00]Second line\u2026"));
    editor.cancel();
    EXPECT_FALSE(editor.showEditorSheet());
    EXPECT_FALSE(editor.draftLRCText().isEmpty()) << "cancel keeps the draft";

    editor.createSyncedLRC();
    EXPECT_EQ(editor.draftLRCText(), QStringLiteral("[ti:Song]\n[ar:Band]\n[00:00.00]\n"));
    // 83.456 seconds is 1 minute and 23.456 seconds. Rounded to hundredths that gives 01:23.46;
    // cutting off the last digit would give 23.45.
    studio.player().clockState()->setCurrentTime(83.456);
    editor.insertCurrentTimestamp();
    // The draft already ended with a line break and the insertion adds its own before the time,
    // which is why an empty line stands between them.
    EXPECT_EQ(editor.draftLRCText(), QStringLiteral("[ti:Song]\n[ar:Band]\n[00:00.00]\n\n[01:23.46]"));
}

TEST_F(LyricsEditorTest, editingExistingLyricsStartsFromThemAndSavingWritesTheSidecar)
{
    MusicStudioViewModel& studio = startPlayingSong();
    LyricsEditorUIState editor;
    editor.setStudio(&studio);
    editor.createSyncedLRC();
    editor.setDraftLRCText(QStringLiteral("[00:01.00]one\n[00:02.50]two\n"));
    editor.save();
    EXPECT_FALSE(editor.showEditorSheet());
    ASSERT_TRUE(QFile::exists(sidecar()));
    // Lyrics must be active before the editor opens again, or it would start from the sample
    // instead of the saved lines.
    ASSERT_TRUE(waitUntil([&] { return studio.lyrics().hasActiveLyrics(); }));

    editor.openEditor();
    // The reopened text is compared after parsing, so the test fixes its lines and times but not
    // the exact way the text is written.
    const ParsedLyrics reopened = LyricsParserEngine::parse(editor.draftLRCText());
    ASSERT_EQ(reopened.lines.size(), 2) << editor.draftLRCText().toStdString();
    EXPECT_EQ(reopened.lines[1].text, QStringLiteral("two"));
    EXPECT_DOUBLE_EQ(reopened.lines[1].timestamp, 2.5);
}

// Stamping works on lines without a time, from the top down: each stamp gives the waiting line the
// current playback time and moves to the next. Undo makes the last stamped line wait again.
TEST_F(LyricsEditorTest, tapToSyncStampsThePlaybackTimeAndSavesLyricsThatParseBackToIt)
{
    MusicStudioViewModel& studio = startPlayingSong();
    LyricsEditorUIState editor;
    editor.setStudio(&studio);
    editor.createSyncedLRC();
    EXPECT_FALSE(editor.canTapSync()) << "the skeleton has no line waiting for a time";
    // The three appended lines have no time, so they are the ones counted below; the skeleton's
    // [00:00.00] line is already timed.
    editor.setDraftLRCText(editor.draftLRCText() + QStringLiteral("First words\nSecond words\nThird words\n"));
    ASSERT_TRUE(editor.canTapSync());

    editor.startTapSync();
    ASSERT_TRUE(editor.isTapSyncing());
    EXPECT_EQ(editor.tapSyncCurrentLine(), QStringLiteral("First words"));
    EXPECT_EQ(editor.tapSyncLineCount(), 3);
    // None of these times has more than two decimals, so the hundredths of an LRC time hold them
    // without loss: 4.21 becomes 00:04.21 and parses back to 4.21.
    const double times[] = {4.21, 9.0, 15.55};
    studio.player().seek(times[0]);
    editor.stampTapSyncLine();
    studio.player().seek(7.77);
    // Stamps the second line at 7.77. The undo that follows removes that time, and the same line
    // then gets 9.0.
    editor.stampTapSyncLine();
    editor.undoTapSyncStamp(); // a late tap taken back
    EXPECT_EQ(editor.tapSyncCurrentLine(), QStringLiteral("Second words"));
    studio.player().seek(times[1]);
    editor.stampTapSyncLine();
    studio.player().seek(times[2]);
    editor.stampTapSyncLine();
    EXPECT_TRUE(editor.tapSyncFinished());
    EXPECT_EQ(editor.tapSyncStampedCount(), 3);

    editor.save();
    EXPECT_FALSE(editor.isTapSyncing());
    QFile file(sidecar());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const ParsedLyrics saved = LyricsParserEngine::parse(QString::fromUtf8(file.readAll()));
    EXPECT_EQ(saved.title, QStringLiteral("Song"));
    ASSERT_EQ(saved.lines.size(), 4);
    // This local array hides the helper function of the same name for the rest of the test.
    const char* texts[] = {"First words", "Second words", "Third words"};
    for (int line = 0; line < 3; ++line) {
        EXPECT_DOUBLE_EQ(saved.lines[line + 1].timestamp, times[line]);
        EXPECT_EQ(saved.lines[line + 1].text, QString::fromUtf8(texts[line]));
    }
}

TEST_F(LyricsEditorTest, clickingALineSeeksThereAndMakesItActive)
{
    MusicStudioViewModel& studio = startPlayingSong();
    // The last line has a time but no text. It still counts as a line, as the list of three
    // timestamps below shows.
    studio.lyrics().saveForCurrentTrack(QStringLiteral("[00:10.00]a\n[00:20.00]b\n[00:30.00]\n"));
    ASSERT_TRUE(studio.lyrics().hasActiveLyrics());
    // Line indices count from 0, so 1 is the line at 00:20.00. One call has to move both the clock
    // and the active line.
    studio.lyrics().seekToLine(1);
    EXPECT_DOUBLE_EQ(studio.player().clockState()->currentTime(), 20.0);
    EXPECT_EQ(studio.player().lyricsState()->activeLineIndexOrNone(), 1);
    EXPECT_EQ(studio.player().lyricsState()->lineTimestampTexts(), texts({"00:10.00", "00:20.00", "00:30.00"}));
    // The valid indices are 0 to 2. An index past the end is ignored, and the line chosen before
    // stays active.
    studio.lyrics().seekToLine(7); // no such line: nothing moves
    EXPECT_EQ(studio.player().lyricsState()->activeLineIndexOrNone(), 1);
}

} // namespace
