/*
 * Tests the engine's work on batches and file names: applying a patch to a record, guessing tags
 * from a name, building a name from tags and renaming the file. The first parts are tables of
 * calls that touch no file. The same cleaning rules appear twice, once alone through
 * sanitizeFilenameComponent and once inside formatFilename, where they act on title and artist.
 * The rename cases use real files in a temporary folder and look at the disk afterwards, so a
 * refused rename must also have left both files as they were.
 */
#include "core/tags/AudioTagEditorEngine.h"
#include "kit/files/ZorvFileError.h"
#include "support/AudioFixtureTools.h"
#include "support/TagMetadataPrinter.h"
#include "support/TemporaryHome.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {

// A title that is present but empty counts like an absent one, so a patch cannot be used to clear
// the title.
TEST(BatchTagPatchTest, appliesOnlyPresentNonEmptyFields)
{
    const AudioTagMetadata base{.title = QStringLiteral("Old"), .artist = QStringLiteral("Old A"), .year = 1990,
                                .trackNumber = 1, .discNumber = 2, .comment = QStringLiteral("c")};
    // The added byte shows that the type is found from the start of the data, whatever follows the
    // signature.
    const QByteArray png = QByteArray("\x89PNG\r\n\x1A\n", 8) + "x";
    const struct {
        const char* name;
        BatchTagPatch patch;
        // Counted from zero within the batch: numbering from 5 gives the track at index 2 the
        // number 5 + 2 = 7. Without a start number the index has no effect, as the rows with index
        // 3 and 4 show.
        int index;
        // Built as a copy of base with the intended changes, so any other field that the patch
        // disturbs fails the comparison.
        AudioTagMetadata expected;
    } cases[] = {
        {"empty title changes nothing, artist does", {.title = QString(), .artist = QStringLiteral("New")}, 0,
         [&] { auto m = base; m.artist = QStringLiteral("New"); return m; }()},
        {"auto numbering from 5 for the third track", {.autoNumberStart = 5}, 2,
         [&] { auto m = base; m.trackNumber = 7; return m; }()},
        {"png artwork sets its type", {.artworkData = png}, 0,
         [&] { auto m = base; m.artworkData = png; m.artworkMimeType = QStringLiteral("image/png"); return m; }()},
        {"other artwork is jpeg", {.artworkData = QByteArray("GIF89a")}, 0,
         [&] { auto m = base; m.artworkData = QByteArray("GIF89a"); m.artworkMimeType = QStringLiteral("image/jpeg"); return m; }()},
        {"every field", {QStringLiteral("T"), QStringLiteral("A"), QStringLiteral("Al"), QStringLiteral("AA"), QStringLiteral("G"), 2001, {}, {}}, 4,
         [&] {
             // The last two patch fields are left empty in this row, so the track number stays 1
             // although the index is 4. Disc number and comment also keep their old values.
             auto m = base;
             m.title = QStringLiteral("T"); m.artist = QStringLiteral("A"); m.album = QStringLiteral("Al");
             m.albumArtist = QStringLiteral("AA"); m.genre = QStringLiteral("G"); m.year = 2001;
             return m;
         }()},
        {"empty patch", {}, 3, base},
    };
    for (const auto& c : cases)
        EXPECT_EQ(AudioTagEditorEngine::applying(c.patch, base, c.index), c.expected) << c.name;
}

// The folder and the extension are dropped first, then a leading number is split off, then artist
// and title are parted at the first dash that has space around it. Later dashes stay in the title:
// "01 - A - B - C" gives artist A and title "B - C". A hyphen, an en dash and an em dash all work
// as separator.
TEST(FilenameTagParserTest, guessesNumbersArtistAndTitle)
{
    const struct {
        // Names that have no spaces use underscores in their place, as in 05_Artist_-_Title. "My
        // Song_2" already contains a space and keeps its underscore.
        QString path;
        // The first number is filled only from a pair such as 1-03 or 12-5; a lone number goes to
        // the second place. Four digits are no track number, so "2021 Live" stays whole, and
        // "123-4 Song" is no pair, so 123 is the number and "4 Song" the title. "1-1" has nothing
        // left for a title after the pair, so the second 1 becomes the title.
        FilenameTagSuggestion expected;
    } cases[] = {
        {QStringLiteral("1-03 - Artist - Song.flac"), {1, 3, QStringLiteral("Artist"), QStringLiteral("Song")}},
        {QStringLiteral("/Music/Album/07. Song Title.mp3"), {{}, 7, {}, QStringLiteral("Song Title")}},
        {QStringLiteral("Artist_-_Song.mp3"), {{}, {}, QStringLiteral("Artist"), QStringLiteral("Song")}},
        {QStringLiteral("01 - A - B - C"), {{}, 1, QStringLiteral("A"), QStringLiteral("B - C")}},
        {QStringLiteral("2021 Live.mp3"), {{}, {}, {}, QStringLiteral("2021 Live")}},
        {QStringLiteral("03 Intro.mp3"), {{}, 3, {}, QStringLiteral("Intro")}},
        {QStringLiteral("03.Intro.mp3"), {{}, 3, {}, QStringLiteral("Intro")}},
        {QStringLiteral("Intro.mp3"), {{}, {}, {}, QStringLiteral("Intro")}},
        {QStringLiteral("12-5 Song.flac"), {12, 5, {}, QStringLiteral("Song")}},
        {QStringLiteral("123-4 Song.flac"), {{}, 123, {}, QStringLiteral("4 Song")}},
        {QStringLiteral("99 Luftballons.mp3"), {{}, 99, {}, QStringLiteral("Luftballons")}},
        {QStringLiteral("1-1.mp3"), {{}, 1, {}, QStringLiteral("1")}},
        {QStringLiteral("Artist - .mp3"), {{}, {}, {}, QStringLiteral("Artist -")}},
        {QStringLiteral("05_Artist_-_Title.mp3"), {{}, 5, QStringLiteral("Artist"), QStringLiteral("Title")}},
        {QStringLiteral(u"Band – Song.mp3"), {{}, {}, QStringLiteral("Band"), QStringLiteral("Song")}},
        {QStringLiteral(u"04 — Band — Song.mp3"), {{}, 4, QStringLiteral("Band"), QStringLiteral("Song")}},
        {QStringLiteral("My Song_2.mp3"), {{}, {}, {}, QStringLiteral("My Song_2")}},
        {QStringLiteral(u"07\u00A0Song.mp3"), {{}, 7, {}, QStringLiteral("Song")}},
        {QStringLiteral(u"\u0660\u0667 Song.mp3"), {{}, {}, {}, QStringLiteral("Song")}},
        {QStringLiteral(" .mp3"), {{}, {}, {}, QStringLiteral(" ")}},
    };
    // Odd names must still give a title: "Artist - " has nothing after the dash, so it is not
    // split, and a name of one space is kept as it is. Arabic-Indic digits are cut from the title
    // but give no number.
    for (const auto& c : cases)
        EXPECT_EQ(AudioTagEditorEngine::parseFilenameToTags(c.path), c.expected) << c.path.toStdString();
}

TEST(FilenameFormatterTest, sanitisesNameComponents)
{
    const struct {
        QString text;
        QString expected;
    } cases[] = {
        {QStringLiteral("AC/DC"), QStringLiteral("AC DC")},
        {QStringLiteral("  ...Hello...  "), QStringLiteral("Hello")},
        {QStringLiteral("???"), QStringLiteral("Untitled")},
        {QStringLiteral("a:b\\c*d\"e<f>g|h"), QStringLiteral("a b c d e f g h")},
        {QStringLiteral("line\nbreak\r\ttab"), QStringLiteral("line break tab")},
        {QStringLiteral(u"wide\u3000\u3000gap"), QStringLiteral("wide gap")},
        {QStringLiteral(".."), QStringLiteral("Untitled")},
        {QStringLiteral("nul") + QChar(u'\0') + QStringLiteral("name"), QStringLiteral("nul name")},
        {QStringLiteral(u"Çağrı"), QStringLiteral(u"Çağrı")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(AudioTagEditorEngine::sanitizeFilenameComponent(c.text), c.expected) << c.text.toStdString();
}

// Sets only the fields that the naming cases vary; the rest keep their defaults. The path need not
// exist, which the formatter table and the missing-file case make use of.
AudioTrack track(const QString& path, const QString& title, const QString& artist, std::optional<int> number)
{
    // From here on the name means this variable and hides the function.
    AudioTrack track;
    track.url = QUrl::fromLocalFile(path);
    track.title = title;
    track.artist = artist;
    track.trackNumber = number;
    return track;
}

// The number is padded to two digits but not cut, so 4 becomes 04 and 123 stays. Without a number
// that part disappears together with its dash, while a blank artist or title is replaced by a
// fixed word. The extension keeps its case, only the last one is taken from a.b.mp3, and a path
// without one gets no dot.
TEST(FilenameFormatterTest, formatsAfterEachTemplate)
{
    const struct {
        AudioTrack track;
        // In the order of the template values, because the template itself is the index below. A
        // new template needs a further name in each row.
        QString names[FilenameTemplate::caseCount];
    } cases[] = {
        {track(QStringLiteral("/Music/x.FLAC"), QStringLiteral("Song"), QStringLiteral("Band"), 4),
         {QStringLiteral("04 - Band - Song.FLAC"), QStringLiteral("04 - Song.FLAC"), QStringLiteral("Band - Song.FLAC")}},
        {track(QStringLiteral("/Music/x"), QString(), QStringLiteral("  "), std::nullopt),
         {QStringLiteral("Unknown Artist - Untitled"), QStringLiteral("Untitled"), QStringLiteral("Unknown Artist - Untitled")}},
        {track(QStringLiteral("/Music/a.b.mp3"), QStringLiteral("What?"), QStringLiteral("AC/DC"), 123),
         {QStringLiteral("123 - AC DC - What.mp3"), QStringLiteral("123 - What.mp3"), QStringLiteral("AC DC - What.mp3")}},
    };
    for (const auto& c : cases) {
        for (FilenameTemplate filenameTemplate : FilenameTemplate::allCases())
            EXPECT_EQ(AudioTagEditorEngine::formatFilename(c.track, filenameTemplate), c.names[filenameTemplate]);
    }
}

TEST(FilenameTemplateTest, rawValuesAndExamples)
{
    // Both lists are indexed by the template's value, so their order has to follow the order of
    // the templates.
    const QStringList raw = {QStringLiteral("trackArtistTitle"), QStringLiteral("trackTitle"), QStringLiteral("artistTitle")};
    const QStringList examples = {QStringLiteral("01 - Artist - Title.ext"), QStringLiteral("01 - Title.ext"),
                                  QStringLiteral("Artist - Title.ext")};
    for (FilenameTemplate filenameTemplate : FilenameTemplate::allCases()) {
        EXPECT_EQ(filenameTemplate.rawValue(), raw[filenameTemplate]);
        EXPECT_EQ(filenameTemplate.displayExample(), examples[filenameTemplate]);
        EXPECT_EQ(FilenameTemplate::fromRawValue(raw[filenameTemplate]), filenameTemplate);
    }
    // Raw values are case-sensitive: this differs from a valid one only in its first letter.
    EXPECT_FALSE(FilenameTemplate::fromRawValue(u"TrackTitle"));
}

class TrackFileRenameTest : public ::testing::Test {
protected:
    // Returns the full path, ready to be put into a track.
    QString makeFile(const QString& name, const QByteArray& content)
    {
        const QString path = m_home.filePath(name);
        AudioFixtureTools::writeFile(path, content);
        return path;
    }

    TemporaryHome m_home;
};

TEST_F(TrackFileRenameTest, movesTheFileInItsFolder)
{
    const QString old = makeFile(QStringLiteral("x.Mp3"), "audio");
    const QUrl renamed = AudioTagEditorEngine::renameTrackFile(track(old, QStringLiteral("Song"), QStringLiteral("Band"), 4),
                                                               FilenameTemplate::trackArtistTitle);
    EXPECT_EQ(renamed, QUrl::fromLocalFile(m_home.filePath(QStringLiteral("04 - Band - Song.Mp3"))));
    EXPECT_FALSE(QFile::exists(old));
    // The content is compared too, since a new file under the right name would satisfy the checks
    // above.
    EXPECT_EQ(AudioFixtureTools::readFile(renamed.toLocalFile()), QByteArray("audio"));
}

// The target exists here because it is the source itself. The engine has to notice that before it
// looks for a conflict, or the file would be reported as being in its own way.
TEST_F(TrackFileRenameTest, fileAlreadyNamedSoIsLeftAlone)
{
    const QString path = makeFile(QStringLiteral("Band - Song.mp3"), "audio");
    const AudioTrack named = track(path, QStringLiteral("Song"), QStringLiteral("Band"), 4);
    EXPECT_EQ(AudioTagEditorEngine::renameTrackFile(named, FilenameTemplate::artistTitle), named.url);
    EXPECT_EQ(QDir(m_home.path()).entryList(QDir::Files), QStringList{QStringLiteral("Band - Song.mp3")});
}

TEST_F(TrackFileRenameTest, neverOverwritesAnotherFile)
{
    const QString source = makeFile(QStringLiteral("x.mp3"), "mine");
    const QString existing = makeFile(QStringLiteral("Song.mp3"), "theirs");
    // A link whose target is missing. QFile::exists follows links and returns false for it, so a
    // check by that call alone would take the name as free although the folder already has an
    // entry there.
    QFile::link(m_home.filePath(QStringLiteral("nowhere")), m_home.filePath(QStringLiteral("Dangling.mp3")));
    for (const QString& title : {QStringLiteral("Song"), QStringLiteral("Dangling")}) {
        try {
            // With neither artist nor number set, this template gives just the title and
            // extension, which leads straight to the two occupied names.
            AudioTagEditorEngine::renameTrackFile(track(source, title, {}, {}), FilenameTemplate::trackTitle);
            ADD_FAILURE() << "renamed over " << title.toStdString();
        } catch (const AudioTagError& error) {
            EXPECT_EQ(error.description(), QStringLiteral("A file named '%1.mp3' already exists in this folder.").arg(title));
        }
    }
    EXPECT_EQ(AudioFixtureTools::readFile(source), QByteArray("mine"));
    EXPECT_EQ(AudioFixtureTools::readFile(existing), QByteArray("theirs"));
}

// A failed move arrives as ZorvFileError, while a name conflict is an AudioTagError; callers have
// to expect both types.
TEST_F(TrackFileRenameTest, moveErrorsReachTheCaller)
{
    const AudioTrack missing = track(m_home.filePath(QStringLiteral("gone.mp3")), QStringLiteral("Song"), {}, {});
    try {
        AudioTagEditorEngine::renameTrackFile(missing, FilenameTemplate::trackTitle);
        FAIL() << "a missing file was renamed";
    } catch (const ZorvFileError& error) {
        // Only the start is compared, which leaves the rest of the message open. It names both
        // files without their folder.
        EXPECT_TRUE(error.description().startsWith(QStringLiteral("The file “gone.mp3” couldn’t be moved to “Song.mp3”")))
            << error.description().toStdString();
    }
}

} // namespace
