// The tag editor and the lyrics workspace on the real application's engine, over generated audio files:
// the form's rules, writing into the files (checked with ffprobe and metaflac), the previews, lyric lines
// that seek, the LRC editor and tap to sync driven by the keyboard. Screenshots in both languages.
#include "app/fixtures/ScriptedFileChooser.h"
#include "app/fixtures/WorkspaceWindowTest.h"

#include "core/lyrics/LyricsParserEngine.h"
#include "core/playback/MusicPlaybackEngine.h"

#include "support/ExternalTool.h"

#include <QFile>
#include <QFileInfo>
#include <QPainter>

namespace {

// One library file to generate: the tags and length that makeTaggedFile hands to ffmpeg. The form
// test's expected fields follow from these rows, so a changed artist, album or year needs its
// expectations changed too.
struct TaggedFile {
    const char* file;
    const char* title;
    const char* artist;
    const char* album;
    const char* year; // "" for none
    // Length of the generated tone. The lyrics tests play b.flac and seek as far as 83.456 s,
    // which its 90 seconds leave room for; 3 is enough for files that are only tagged.
    int seconds;
};

// Two MP3s and a FLAC: the same artist, two albums, two years and one file without a year.
const TaggedFile taggedFiles[] = {
    {"07 - Band - Song.mp3", "Song", "Band", "X", "1999", 3},
    {"Intro.mp3", "Intro", "Band", "Y", "", 3},
    {"b.flac", "Bee", "Band", "X", "2001", 90},
};

QString tool(const char* name) { return QString::fromLatin1(name); }

// Generates a sine tone with ffmpeg and tags it in the same run. The ASSERT returns from this
// helper only, so start() goes on to the next file and the failure surfaces at the
// ASSERT_NO_FATAL_FAILURE wrapped around start().
void makeTaggedFile(const QString& folder, const TaggedFile& file)
{
    const QString path = QDir(folder).filePath(QString::fromUtf8(file.file));
    // No codec is named: ffmpeg picks the encoder from the extension of the output path, so the
    // same arguments serve both MP3 and FLAC.
    QStringList arguments = {tool("-v"), tool("error"), tool("-f"), tool("lavfi"), tool("-i"),
                             QStringLiteral("sine=frequency=330:sample_rate=8000:duration=%1").arg(file.seconds),
                             tool("-metadata"), QStringLiteral("title=") + QString::fromUtf8(file.title),
                             tool("-metadata"), QStringLiteral("artist=") + QString::fromUtf8(file.artist),
                             tool("-metadata"), QStringLiteral("album=") + QString::fromUtf8(file.album)};
    // An empty year leaves the date argument out altogether, so Intro.mp3 is written without being
    // given a date.
    if (*file.year)
        arguments << tool("-metadata") << QStringLiteral("date=") + QString::fromUtf8(file.year);
    // ID3v2 versions concern MP3 only; FLAC keeps its tags as Vorbis comments, so it doesn't get
    // the option.
    if (path.endsWith(QStringLiteral(".mp3")))
        arguments << tool("-id3v2_version") << tool("3");
    // The path goes last because ffmpeg applies output options to the file named after them. There
    // is no overwrite flag, so the file must not exist yet.
    const ExternalToolRun made = runExternalTool(tool("ffmpeg"), arguments << path);
    ASSERT_EQ(made.exitCode, 0) << made.err.toStdString();
}

// Reads one container-level tag with ffprobe instead of the application's own reader. The output
// format drops the section wrapper and the key, leaving the bare value and a line break for
// trimmed() to remove; a missing tag comes back as an empty string. It uses EXPECT because ASSERT
// can't be used in a function that returns a value.
QString probedTag(const QString& path, const char* key)
{
    const ExternalToolRun probe = runExternalTool(tool("ffprobe"), {tool("-v"), tool("error"), tool("-show_entries"),
        QStringLiteral("format_tags=") + QString::fromLatin1(key), tool("-of"), tool("default=nw=1:nk=1"), path});
    EXPECT_EQ(probe.exitCode, 0) << probe.err.toStdString();
    return probe.out.trimmed();
}

class TagAndLyricsWorkspacesTest : public WorkspaceWindowTest {
protected:
    // Writes the audio files before the application starts and passes it their number, 3 or 0. The
    // chooser can only be set afterwards, since studio() belongs to the started application. A
    // test that wants a sidecar next to the audio writes it before calling this.
    void start(bool withTracks)
    {
        QDir().mkpath(musicFolder());
        if (withTracks)
            for (const TaggedFile& file : taggedFiles)
                makeTaggedFile(musicFolder(), file);
        startApplication(withTracks ? static_cast<int>(std::size(taggedFiles)) : 0);
        studio().setFileChooser(&m_chooser);
    }

    // Finds a library track by its bare file name, ignoring the folder. An unknown name records a
    // failure and yields an empty track, so the caller runs on and the test still fails.
    const AudioTrack& track(const char* fileName)
    {
        for (const AudioTrack& candidate : studio().library().tracks())
            if (QFileInfo(candidate.url.toLocalFile()).fileName() == QString::fromUtf8(fileName))
                return candidate;
        // Static, so the returned reference stays valid after the function ends.
        static const AudioTrack none;
        ADD_FAILURE() << "no track " << fileName;
        return none;
    }
    QString pathOf(const char* fileName) { return QDir(musicFolder()).filePath(QString::fromUtf8(fileName)); }

    // Sets the selection on the browser directly, without clicks. The ids go into a set, so the
    // order of the names given here is lost and can't decide which target counts as the first.
    void select(std::initializer_list<const char*> fileNames)
    {
        QSet<QUuid> ids;
        for (const char* name : fileNames)
            ids.insert(track(name).id);
        studio().browser().setSelectedTrackIDs(ids);
    }

    // A missing item gives a text such as "<no artistField>", so a failed comparison names the
    // field that wasn't found.
    QString fieldText(const char* objectName)
    {
        QQuickItem* field = item(objectName);
        return field ? field->property("text").toString() : QStringLiteral("<no %1>").arg(QLatin1String(objectName));
    }

    // isVisible() also takes the parents into account, so an item inside a hidden card is not
    // shown. A missing item counts as not shown too, so EXPECT_FALSE holds whether the item is
    // hidden or was never created.
    bool shows(const char* objectName)
    {
        QQuickItem* found = item(objectName);
        return found && found->isVisible();
    }

    // Replaces what a text field holds by typing, as a user would.
    void typeInto(const char* objectName, const QString& text)
    {
        QQuickItem* field = item(objectName);
        ASSERT_NE(field, nullptr) << objectName;
        // A composite field exposes its inner editor through an "input" property. Without that
        // property the value converts to null and the item itself takes the click.
        QQuickItem* input = field->property("input").value<QQuickItem*>();
        input = input ? input : field;
        click(*input);
        // Select all and delete first, because typed text would otherwise be inserted into what
        // the form had filled in.
        QTest::keyClick(&window(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(&window(), Qt::Key_Delete);
        typeText(text);
    }

    // The ASSERT leaves only this helper, so callers wrap it in ASSERT_NO_FATAL_FAILURE to stop
    // the test as well.
    void clickNamed(const char* objectName)
    {
        QQuickItem* target = shownItem(QString::fromUtf8(objectName));
        ASSERT_NE(target, nullptr) << objectName;
        click(*target);
    }

    // Plays a track with the whole library passed along, then waits for both a current track and
    // running playback, since the tests go on to seek and read the clock.
    void playAndWaitFor(const char* fileName)
    {
        studio().player().playTrack(track(fileName), studio().library().tracks());
        ASSERT_TRUE(waitUntil([&] { return studio().player().currentTrack() && studio().player().isPlaying(); }));
    }

    // The editor sheet's text, once the sheet has finished opening.
    QQuickItem* openedEditorDraft()
    {
        // The sheet is looked up as a plain QObject under the workspace and polled for its
        // "opened" property. The lyrics workspace must be on screen before this is called; null
        // means the sheet is missing or didn't open in time.
        QObject* sheet = item("lyricsWorkspace")->findChild<QObject*>(QStringLiteral("lrcEditorSheet"));
        if (!sheet || !waitUntil([&] { return sheet->property("opened").toBool(); }))
            return nullptr;
        return shownItem(QStringLiteral("lrcDraft"));
    }

    // Needs its answer through willChoose() before the click that opens the chooser.
    ScriptedFileChooser m_chooser;
};

TEST_F(TagAndLyricsWorkspacesTest, theFormFillsFromItsTargetsAndPreviewsTheFirstOne)
{
    ASSERT_NO_FATAL_FAILURE(start(true));
    ASSERT_NO_FATAL_FAILURE(show("BatchTagEditorView"));

    EXPECT_EQ(textOf("editingCount"), QStringLiteral("Editing 1 track(s)")) << "nothing selected: the library's first track";
    EXPECT_TRUE(shows("titleField"));

    // A field shows the value its targets share and is empty where they differ: albums X and Y
    // give "", and so do years 1999 and 2001. A missing year is no conflict, so 1999 with none
    // gives 1999. The title shows for a single target only. The parse preview comes from the file
    // name, not the tags: "Intro" has no separators, hence #0 and a dash although its artist tag
    // is Band.
    const struct {
        std::initializer_list<const char*> selected;
        bool titleShown;
        const char* artist;
        const char* album;
        const char* year;
        const char* previewTags;
    } cases[] = {
        {{"07 - Band - Song.mp3"}, true, "Band", "X", "1999", "→ #7 · Band · Song"},
        {{"Intro.mp3"}, true, "Band", "Y", "", "→ #0 · — · Intro"},
        {{"07 - Band - Song.mp3", "b.flac"}, false, "Band", "X", "", "→ #7 · Band · Song"},
        {{"07 - Band - Song.mp3", "Intro.mp3"}, false, "Band", "", "1999", "→ #7 · Band · Song"},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(*testCase.selected.begin());
        // Nothing is awaited between selecting and checking, so the form has to follow the
        // selection synchronously.
        select(testCase.selected);
        EXPECT_EQ(textOf("editingCount"), QStringLiteral("Editing %1 track(s)").arg(testCase.selected.size()));
        EXPECT_EQ(shows("titleField"), testCase.titleShown);
        EXPECT_EQ(fieldText("artistField"), QString::fromUtf8(testCase.artist));
        EXPECT_EQ(fieldText("albumField"), QString::fromUtf8(testCase.album));
        EXPECT_EQ(fieldText("yearField"), QString::fromUtf8(testCase.year));
        EXPECT_EQ(textOf("parsePreviewTags"), QString::fromUtf8(testCase.previewTags));
    }
    // The last case's selection still holds here, so both previews describe the first of the two
    // MP3s.
    EXPECT_EQ(textOf("parsePreviewFile"), QStringLiteral("Preview: 07 - Band - Song.mp3"));
    EXPECT_EQ(textOf("renamePreview"), QStringLiteral("→ 07 - Band - Song.mp3"));
}

// A picture file the chooser hands over.
QString writeCover(const QString& path, const QColor& colour)
{
    QImage image(200, 200, QImage::Format_RGB32);
    image.fill(colour);
    // The temporary painter is destroyed at the end of this statement, so painting is finished
    // before the image is saved. The white band covers the top 16 of 200 rows; the test samples
    // the preview at 0.6 of its height, well below it.
    QPainter(&image).fillRect(0, 0, 200, 16, Qt::white);
    EXPECT_TRUE(image.save(path, "PNG"));
    return path;
}

// Two files with different titles, dates and formats go through one write. Fields typed into must
// reach both files, untouched ones must keep each file's tag, and the form must then refill from
// the new values.
TEST_F(TagAndLyricsWorkspacesTest, writingThroughTheFormChangesTheFilesAndReloadsWithoutThePickedCover)
{
    ASSERT_NO_FATAL_FAILURE(start(true));
    ASSERT_NO_FATAL_FAILURE(show("BatchTagEditorView"));
    select({"07 - Band - Song.mp3", "b.flac"});

    const QColor red(220, 30, 40);
    m_chooser.willChoose({QUrl::fromLocalFile(writeCover(m_home.filePath(QStringLiteral("cover.png")), red))});
    ASSERT_NO_FATAL_FAILURE(clickNamed("pickCoverArt"));
    QQuickItem* preview = shownItem(QStringLiteral("pickedCoverPreview"));
    ASSERT_NE(preview, nullptr) << "the picked cover shows";
    // The image has to be ready before the window is grabbed, or the colour would be read from a
    // preview not yet painted.
    ASSERT_TRUE(waitUntil([&] { return preview->property("status").toInt() == 1; })); // Image.Ready
    EXPECT_TRUE(isNear(colourInside(window().grabWindow(), *preview, 0.5, 0.6), red));

    ASSERT_NO_FATAL_FAILURE(typeInto("artistField", QStringLiteral("New Band")));
    ASSERT_NO_FATAL_FAILURE(typeInto("genreField", QStringLiteral("Ambient")));
    // The spaces are deliberate input: the file and the refilled form are both expected to hold
    // 2020 without them.
    ASSERT_NO_FATAL_FAILURE(typeInto("yearField", QStringLiteral(" 2020 ")));
    screenshot("tag-editor-before-write-en.png");
    ASSERT_NO_FATAL_FAILURE(clickNamed("writeTags"));
    ASSERT_TRUE(waitUntil([&] { return !studio().tags().isProcessingTags(); }));
    // isProcessingTags() is false before a write as well as after it, so the toast is awaited too
    // before the files are read.
    ASSERT_TRUE(waitUntil([&] { return studio().toasts().isShown(); }));
    EXPECT_FALSE(studio().toasts().isError()) << studio().toasts().text().toStdString();

    const QString mp3 = pathOf("07 - Band - Song.mp3"), flac = pathOf("b.flac");
    for (const QString& path : {mp3, flac}) {
        SCOPED_TRACE(path.toStdString());
        EXPECT_EQ(probedTag(path, "artist"), QStringLiteral("New Band"));
        EXPECT_EQ(probedTag(path, "genre"), QStringLiteral("Ambient"));
    }
    EXPECT_EQ(probedTag(mp3, "title"), QStringLiteral("Song")) << "two targets: titles stay";
    EXPECT_EQ(probedTag(flac, "album"), QStringLiteral("X")) << "a field left as it was keeps the tag";
    // metaflac prints the raw Vorbis comment with its name, which pins the year to the DATE field.
    const ExternalToolRun date = runExternalTool(tool("metaflac"), {tool("--show-tag=DATE"), flac});
    EXPECT_EQ(date.out.trimmed(), QStringLiteral("DATE=2020"));
    const ExternalToolRun picture = runExternalTool(tool("metaflac"), {tool("--list"), tool("--block-type=PICTURE"), flac});
    EXPECT_TRUE(picture.out.contains(QStringLiteral("MIME type: image/png"))) << picture.out.toStdString();
    // ffprobe reports an embedded MP3 picture as a stream of its own with the attached_pic
    // disposition set.
    const ExternalToolRun apic = runExternalTool(tool("ffprobe"), {tool("-v"), tool("error"), tool("-show_streams"), mp3});
    EXPECT_TRUE(apic.out.contains(QStringLiteral("attached_pic=1"))) << "the MP3 carries the cover";

    EXPECT_FALSE(shows("pickedCoverPreview")) << "the picked cover is forgotten after the write";
    EXPECT_EQ(fieldText("artistField"), QStringLiteral("New Band"));
    // Before the write the years 1999 and 2001 differed and left this field empty; now both files
    // share 2020.
    EXPECT_EQ(fieldText("yearField"), QStringLiteral("2020"));
    EXPECT_EQ(fieldText("albumField"), QStringLiteral("X"));
    screenshot("tag-editor-after-write-en.png");
}

TEST_F(TagAndLyricsWorkspacesTest, theTagEditorInBothLanguages)
{
    ASSERT_NO_FATAL_FAILURE(start(true));
    ASSERT_NO_FATAL_FAILURE(show("BatchTagEditorView"));
    select({"07 - Band - Song.mp3", "b.flac"});
    EXPECT_EQ(textOf("writeTags"), QStringLiteral("Write Tags to 2 Track(s)"));
    screenshot("tag-editor-two-tracks-en.png");
    // The language changes while the form is open and the selection stays, so the translated texts
    // must still count 2 tracks.
    studio().language().select(QStringLiteral("tr"));
    EXPECT_EQ(textOf("writeTags"), QStringLiteral("2 Parçaya Etiket Yaz"));
    EXPECT_EQ(textOf("editingCount"), QStringLiteral("2 parça düzenleniyor"));
    screenshot("tag-editor-two-tracks-tr.png");
}

// With tracks but no selection the editor falls back to the library's first one. An empty library
// has nothing to fall back on, so the card for no targets replaces both the summary and the form.
TEST_F(TagAndLyricsWorkspacesTest, anEmptyLibraryHasNothingToEditInBothLanguages)
{
    ASSERT_NO_FATAL_FAILURE(start(false));
    ASSERT_NO_FATAL_FAILURE(show("BatchTagEditorView"));
    EXPECT_TRUE(shows("noTargetsCard"));
    EXPECT_FALSE(shows("summaryCard"));
    EXPECT_FALSE(shows("formCard"));
    screenshot("tag-editor-empty-en.png");
    studio().language().select(QStringLiteral("tr"));
    screenshot("tag-editor-empty-tr.png");
}

// A sidecar for b.flac: lines every ten seconds, one of them an instrumental break.
constexpr char sidecarText[] = "[ti:Bee]\n[00:00.00]Opening words\n[00:10.00]Second line\n[00:20.00]\n[00:30.00]Fourth line\n"
                               "[00:40.00]Fifth line\n[00:50.00]Sixth line\n[01:00.00]Seventh line\n[01:10.00]Last line\n";

TEST_F(TagAndLyricsWorkspacesTest, clickingALyricLineSeeksTheEngineAndTheLineBecomesActive)
{
    // The sidecar is written before start(), which would otherwise create the folder, so the
    // folder has to be made here.
    QDir().mkpath(musicFolder());
    QFile sidecar(pathOf("b.lrc"));
    ASSERT_TRUE(sidecar.open(QIODevice::WriteOnly));
    sidecar.write(sidecarText);
    sidecar.close();
    ASSERT_NO_FATAL_FAILURE(start(true));
    ASSERT_NO_FATAL_FAILURE(show("SyncedLyricsView"));
    EXPECT_TRUE(shows("noTrackMessage"));
    screenshot("lyrics-no-track-en.png");

    ASSERT_NO_FATAL_FAILURE(playAndWaitFor("b.flac"));
    ASSERT_TRUE(waitUntil([&] { return studio().lyrics().hasActiveLyrics(); }));
    ASSERT_NE(shownItem(QStringLiteral("lyricsCanvas")), nullptr);
    EXPECT_EQ(textOf("lyricsTrackLine"), QStringLiteral("Bee — Band · Click any line to seek"));

    for (int line : {4, 2}) {
        SCOPED_TRACE(line);
        QQuickItem* row = shownItem(QStringLiteral("lyricLine:%1").arg(line));
        ASSERT_NE(row, nullptr);
        click(*row);
        const double expected = line * 10.0;
        // The active line is checked without waiting, while the engine gets time to reach the
        // position and a second of tolerance because it keeps playing.
        EXPECT_EQ(studio().player().lyricsState()->activeLineIndexOrNone(), line) << "active at once";
        EXPECT_TRUE(row->property("active").toBool());
        ASSERT_TRUE(waitUntil([&] { return std::abs(studio().player().engine().currentTime() - expected) < 1.0; }))
            << "the engine plays from the line: " << studio().player().engine().currentTime();
    }
    screenshot("lyrics-canvas-en.png");
    studio().language().select(QStringLiteral("tr"));
    EXPECT_EQ(textOf("lyricsTrackLine"), QStringLiteral("Bee — Band · Atlamak için herhangi bir satıra tıklayın"));
    screenshot("lyrics-canvas-tr.png");
}

// Follows one draft from creation to the saved sidecar: a header built from the tags, a timestamp
// inserted from the player, plain lines typed and timed by key presses, then the file read back
// through the parser.
TEST_F(TagAndLyricsWorkspacesTest, theLRCEditorInsertsThePlaybackTimeAndTapToSyncTimesPlainLines)
{
    ASSERT_NO_FATAL_FAILURE(start(true));
    ASSERT_NO_FATAL_FAILURE(show("SyncedLyricsView"));
    ASSERT_NO_FATAL_FAILURE(playAndWaitFor("b.flac"));
    ASSERT_NE(shownItem(QStringLiteral("noLyricsPlaceholder")), nullptr);
    EXPECT_EQ(textOf("noLyricsHeadline"), QStringLiteral("No sidecar .lrc file found for \"Bee\""));
    EXPECT_EQ(textOf("noLyricsHint"), QStringLiteral("Place a matching b.lrc beside the audio file, attach one, or author synced lines directly."));
    screenshot("lyrics-placeholder-en.png");

    ASSERT_NO_FATAL_FAILURE(clickNamed("createSyncedLRC"));
    QQuickItem* draft = openedEditorDraft();
    ASSERT_NE(draft, nullptr) << "the editor opens";
    EXPECT_EQ(draft->property("text").toString(), QStringLiteral("[ti:Bee]\n[ar:Band]\n[00:00.00]\n"));

    // Paused so that the position can't drift before the insert. 83.456 s is 1 min 23.456 s,
    // rounded to hundredths as 01:23.46.
    studio().player().pause();
    studio().player().seek(83.456);
    ASSERT_NO_FATAL_FAILURE(clickNamed("insertTimestamp"));
    EXPECT_TRUE(draft->property("text").toString().endsWith(QStringLiteral("\n[01:23.46]"))) << draft->property("text").toString().toStdString();

    // Plain lines typed at the end, then timed by tapping along.
    click(*draft);
    // The click puts the caret wherever it lands, so it is moved to the end. The typed text opens
    // with a line break to keep "First words" off the inserted timestamp's line.
    QTest::keyClick(&window(), Qt::Key_End, Qt::ControlModifier);
    typeText(QStringLiteral("\nFirst words\nSecond words\nThird words"));
    ASSERT_NO_FATAL_FAILURE(clickNamed("tapToSync"));
    ASSERT_NE(shownItem(QStringLiteral("tapSyncPanel")), nullptr);
    EXPECT_EQ(textOf("tapSyncCurrentLine"), QStringLiteral("First words"));
    screenshot("lyrics-tap-to-sync-en.png");

    studio().player().play();
    // First is stamped at 12 and Second at 33; Backspace takes back the 33 and returns to Second,
    // which is stamped again at 24, and Third gets 47.5. Space, Return and Enter all stamp. The 0
    // beside Backspace is not used.
    const struct {
        double seekTo;
        Qt::Key key;
    } taps[] = {{12.0, Qt::Key_Space}, {33.0, Qt::Key_Return}, {0, Qt::Key_Backspace}, {24.0, Qt::Key_Enter}, {47.5, Qt::Key_Space}};
    const bool wasPlaying = studio().player().isPlaying();
    for (const auto& tap : taps) {
        if (tap.key != Qt::Key_Backspace) {
            studio().player().seek(tap.seekTo);
            // The key may only be pressed once the player's clock shows the new position, or the
            // line could be stamped with the time before the seek.
            ASSERT_TRUE(waitUntil([&] { return std::abs(studio().player().clockState()->currentTime() - tap.seekTo) < 0.2; }));
        }
        QTest::keyClick(&window(), tap.key);
    }
    EXPECT_EQ(studio().player().isPlaying(), wasPlaying) << "Space stamps; it does not toggle playback here";
    EXPECT_EQ(textOf("tapSyncCurrentLine"), QStringLiteral("Every line has its time."));

    ASSERT_NO_FATAL_FAILURE(clickNamed("lrcSave"));
    QFile saved(pathOf("b.lrc"));
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly)) << "the sidecar is written";
    const ParsedLyrics lyrics = LyricsParserEngine::parse(QString::fromUtf8(saved.readAll()));
    const struct {
        double time;
        const char* text;
    } expected[] = {{12.0, "First words"}, {24.0, "Second words"}, {47.5, "Third words"}};
    // The draft's opening [00:00.00] and the inserted [01:23.46] have no words, so they are left
    // out and only the tapped lines are compared.
    QList<LyricLine> stamped;
    for (const LyricLine& line : lyrics.lines)
        if (!line.text.isEmpty())
            stamped.append(line);
    // Must be fatal: the loop below indexes expected by the size of stamped, and extra lines would
    // read past its end.
    ASSERT_EQ(stamped.size(), std::size(expected));
    for (qsizetype i = 0; i < stamped.size(); ++i) {
        EXPECT_EQ(stamped[i].text, QString::fromUtf8(expected[i].text));
        EXPECT_NEAR(stamped[i].timestamp, expected[i].time, 0.3) << "stamped with the playback time";
    }
    ASSERT_TRUE(waitUntil([&] { return studio().lyrics().hasActiveLyrics(); })) << "the saved lyrics play at once";
}

// Opening the editor through editLRC gives a timed sample, where createSyncedLRC gives a header
// made from the track's tags. With no untimed line in the sample, tap to sync has nothing to do
// and stays disabled.
TEST_F(TagAndLyricsWorkspacesTest, editLRCOnATrackWithoutLyricsStartsFromTheSample)
{
    ASSERT_NO_FATAL_FAILURE(start(true));
    ASSERT_NO_FATAL_FAILURE(show("SyncedLyricsView"));
    ASSERT_NO_FATAL_FAILURE(playAndWaitFor("b.flac"));
    ASSERT_NO_FATAL_FAILURE(clickNamed("editLRC"));
    QQuickItem* draft = openedEditorDraft();
    ASSERT_NE(draft, nullptr);
    EXPECT_EQ(draft->property("text").toString(), QStringLiteral("[00:00.00]First line\u2026\n[00:05.00]Second line\u2026"));
    EXPECT_FALSE(item("tapToSync")->property("enabled").toBool()) << "every line of the sample has its time";
    screenshot("lyrics-editor-en.png");
    // Switched while the sheet is open, so the screenshot shows the editor itself in the second
    // language.
    studio().language().select(QStringLiteral("tr"));
    screenshot("lyrics-editor-tr.png");
    ASSERT_NO_FATAL_FAILURE(clickNamed("lrcCancel"));
    EXPECT_FALSE(shows("lrcDraft"));
    EXPECT_FALSE(QFile::exists(pathOf("b.lrc"))) << "cancel writes nothing";
    screenshot("lyrics-placeholder-tr.png");
}

} // namespace
