/*
 * Checks how the engine reads and rewrites ID3v2.2, 2.3 and 2.4 tags on MP3 files. Small builders
 * produce the tags, readCases() pairs them with the expected record, and the fixture's mp3() puts
 * a tag in front of audio shared by the whole suite. The read test compares the engine's record
 * and exiftool's report with those expectations; the write test changes the genre of the same tags
 * and some fuller ones, then matches old frames against new through framesOf(). The remaining
 * tests pin down which frames may be dropped or replaced, and that a tag which cannot be followed
 * to its end stops the write with the file unchanged.
 */
#include "core/tags/AudioTagEditorEngine.h"
#include "core/tags/id3v2/Id3v2FrameWalker.h"
#include "core/tags/id3v2/Id3v22FrameIds.h"
#include "core/tags/id3v2/Id3v2TagWriter.h"
#include "support/AudioFixtureTools.h"
#include "support/TagBytes.h"
#include "support/TagMetadataPrinter.h"
#include "support/TemporaryHome.h"

#include <QMap>

#include <gtest/gtest.h>

using namespace AudioFixtureTools;
using namespace TagBytes;

// Tags shaped like the ones other taggers and players write, each built byte by byte: what the engine
// reads is checked against exiftool, and writing one field must keep every other frame.

namespace {

const QByteArray png = QByteArray("\x89PNG\r\n\x1A\n", 8) + "front cover pixels";
// Contains FF E0, a pair that looks like an MPEG sync and that unsynchronisation has to break up,
// so a picture holding these bytes shows whether the reader undoes it.
const QByteArray jpeg = QByteArray("\xFF\xD8\xFF\xE0", 4) + "back cover pixels\xFF\xD9";

// Encoding 1 is UTF-16 with a byte order mark. The mark FF FE itself looks like an MPEG sync, so
// unsynchronisation changes these payloads even when the text is plain ASCII.
QByteArray utf16Text(const QString& text)
{
    return textPayload(1, "\xFF\xFE" + utf16LE(text));
}

// The leading zero byte selects Latin-1, then come the language, the description with its
// terminator and the text. An empty description marks the ordinary comment; the players' private
// ones have a name there.
QByteArray comm(const QByteArray& description, const QByteArray& text)
{
    return QByteArray(1, '\0') + "eng" + description + '\0' + text;
}

// Picture type 3 is the front cover and 4 the back cover. The mime type and description each end
// in a zero byte, while the data runs to the end of the frame.
QByteArray apic(const QByteArray& mime, char pictureType, const QByteArray& description, const QByteArray& data)
{
    return QByteArray(1, '\0') + mime + '\0' + pictureType + description + '\0' + data;
}

// A version 3 or 4 tag from frames whose bytes are given whole (header included).
QByteArray tagOfFrames(int version, const QByteArray& frames, int flags = 0)
{
    // The size leaves out the ten header bytes and is synchsafe, with seven bits in each byte. It
    // counts the frames as stored, so unsynchronised frames have to be passed in already expanded.
    return QByteArray("ID3") + char(version) + '\0' + char(flags) + synchsafe(std::uint32_t(frames.size())) + frames;
}

// Unsynchronises the tag as a whole, as ID3v2.3 does it. The frame headers are built first, so
// their sizes count the bytes before expansion, and a reader has to undo it over the whole tag
// before it can step by those sizes.
QByteArray unsynchronisedV23()
{
    // The letter ÿ is U+00FF, stored as FF 00 in little-endian order, which gains a further zero
    // byte. The album ends the tag on a bare FF.
    const QByteArray frames = id3Frame(3, {"TIT2", utf16Text(QStringLiteral(u"Ÿüzÿl 歌"))})
                              + id3Frame(3, {"TPE1", utf16Text(QStringLiteral(u"Sänger"))})
                              + id3Frame(3, {"TALB", latin1Text("Album \xFF")});
    return tagOfFrames(3, unsynchronise(frames), 0x80);
}

// Unsynchronises single frames, as ID3v2.4 allows. The tag header has no flag set and the artist
// frame between the two others is plain, so the reader has to decide frame by frame.
QByteArray v24FrameUnsynchronisationWithLengthIndicator()
{
    const QByteArray title = utf16Text(QStringLiteral(u"Ÿes ÿ"));
    const QByteArray picture = apic("image/jpeg", 3, "", jpeg);
    const auto frame = [](const char* id, const QByteArray& payload) {
        // The length in front is that of the payload before expansion. The title has 13 bytes
        // (encoding, byte order mark and five UTF-16 units) and is stored as 15, since the mark
        // and the ÿ each gain a zero, yet the indicator says 13.
        const QByteArray data = synchsafe(std::uint32_t(payload.size())) + unsynchronise(payload);
        // Flag 0x0002 marks the frame as unsynchronised and 0x0001 announces the length indicator.
        return id3Frame(4, {id, data}, 0x0003);
    };
    return tagOfFrames(4, frame("TIT2", title) + id3Frame(4, {"TPE1", latin1Text("Plain")}) + frame("APIC", picture));
}

// Flag 0x0080 marks compression in ID3v2.3: four bytes of decompressed size, then the zlib stream.
// The run of 400 equal bytes makes the stored size much smaller than the original, and the artist
// behind it is found only if the walk steps by the stored size.
QByteArray compressedPicture()
{
    const QByteArray picture = apic("image/png", 3, "cover", png + QByteArray(400, 'x'));
    return tagOfFrames(3, id3Frame(3, {"TIT2", latin1Text("Squeezed")})
                              + id3Frame(3, {"APIC", uint32BE(std::uint32_t(picture.size())) + zlibStream(picture)}, 0x0080)
                              + id3Frame(3, {"TPE1", latin1Text("After")}));
}

// Flag 0x0040 marks encryption in ID3v2.3, and the first payload byte names the method. The title
// has to be reported as missing rather than as the raw bytes, and the frame after it still has to
// be read.
QByteArray encryptedFrame()
{
    return tagOfFrames(3, id3Frame(3, {"TIT2", "\x80" + QByteArray("ciphertext")}, 0x0040)
                              + id3Frame(3, {"TPE1", latin1Text("Readable")}));
}

// The first frame has a size of zero, which must not be mistaken for the padding that ends a tag,
// or the six frames behind it would be lost.
QByteArray emptyFirstFrame()
{
    return id3Tag(3, {{"TENC", {}}, {"TIT2", latin1Text("Title")}, {"TPE1", latin1Text("Artist")},
                      {"TALB", latin1Text("Album")}, {"TYER", latin1Text("2004")}, {"TRCK", latin1Text("5/11")},
                      {"COMM", comm("", "Comment")}});
}

// The frame's size is still correct, so a reader can reject the content and step over it to the
// artist.
QByteArray malformedPopularimeter()
{
    // The e-mail address has no terminator and the rating is missing.
    return id3Tag(3, {{"TIT2", latin1Text("Before")}, {"POPM", "rating@example.org"}, {"TPE1", latin1Text("After")}});
}

QByteArray v24PlainFrameSizes()
{
    // Read as synchsafe with the top bit masked off, 0x97 would become 0x17, or 23, and the walk
    // would land in the middle of the title.
    const QString title(150, u'n'); // 151 bytes: 0x97 is not a synchsafe byte
    // Writes the size as a plain 32-bit number where ID3v2.4 calls for a synchsafe one. Sizes
    // below 128 look the same both ways, so of the three frames just the title gives the tag away.
    const auto frame = [](const char* id, const QByteArray& payload) {
        return QByteArray(id) + uint32BE(std::uint32_t(payload.size())) + QByteArray(2, '\0') + payload;
    };
    return tagOfFrames(4, frame("TIT2", latin1Text(title.toLatin1())) + frame("TPE1", latin1Text("Plain sizes"))
                              + frame("TDRC", latin1Text("2011-04-02")));
}

QByteArray v22WithPicture()
{
    // ID3v2.2 stores a three-letter image format without a terminator where later versions have a
    // mime type, so the payload cannot be carried into an APIC frame as it stands.
    const QByteArray pic = QByteArray(1, '\0') + "PNG" + '\x03' + "cover" + '\0' + png;
    return id3Tag(2, {{"TT2", latin1Text("Old Title")}, {"TP1", latin1Text("Old Artist")}, {"TAL", latin1Text("Old Album")},
                      {"TP2", latin1Text("Old Band")}, {"TCO", latin1Text("(8)Jazz")}, {"TYE", latin1Text("1997")},
                      {"TRK", latin1Text("2/9")}, {"TPA", latin1Text("1/1")}, {"COM", comm("", "Old comment")},
                      {"TCM", latin1Text("Composer")}, {"PIC", pic}});
}

// The real comment sits between the private ones, so taking either the first or the last COMM
// frame would give the wrong text.
QByteArray playerPrivateComments()
{
    return id3Tag(3, {{"COMM", comm("iTunNORM", " 00000A2C 000009F5 00003E1A")},
                      {"COMM", comm("iTunSMPB", " 00000000 00000210 000007C4 00000000000A5FAC")},
                      {"COMM", comm("", "The real comment")}, {"COMM", comm("iTunPGAP", "0")}});
}

// Frames real libraries carry beside the managed ones.
QList<Id3Frame> richFrames(int version)
{
    // Start and end are in milliseconds, and the two offsets of all ones mean that they are not
    // used. The title nested inside belongs to the chapter and must not be taken for the song's.
    const QByteArray chapter = QByteArray("ch0") + '\0' + uint32BE(0) + uint32BE(5000) + uint32BE(0xFFFFFFFF)
                               + uint32BE(0xFFFFFFFF) + id3Frame(version, {"TIT2", latin1Text("Intro")});
    // The explicit lengths keep the zero bytes inside the literals, which would otherwise end the
    // array early; replaygain_track_gain, a zero and "-6.20 dB" make 21 + 1 + 8 = 30. TXXX, COMM
    // and APIC occur twice with different contents, so a writer that handles frames by identifier
    // alone would lose one of them. The year frame is TDRC in version 4 and TYER in version 3.
    return {{"TIT2", utf16Text(QStringLiteral(u"Çok Güzel"))},
            {"TPE1", latin1Text("Artist")},
            {"TALB", latin1Text("Album")},
            {"TCON", latin1Text("Rock")},
            {version == 4 ? "TDRC" : "TYER", latin1Text(version == 4 ? "2019-05-01" : "2019")},
            {"TRCK", latin1Text("3/12")},
            {"TXXX", textPayload(0, QByteArray("replaygain_track_gain\0-6.20 dB", 30))},
            {"TXXX", textPayload(0, QByteArray("replaygain_album_gain\0-5.10 dB", 30))},
            {"TCOM", latin1Text("Composer")},
            {"TBPM", latin1Text("124")},
            {"TCMP", latin1Text("1")},
            {"TSO2", latin1Text("Sort Album Artist")},
            {"POPM", QByteArray("someone@example.org\0\xC4\0\0\0\x07", 25)},
            {"UFID", QByteArray("http://musicbrainz.org\0" "a1b2c3d4", 31)},
            {"PRIV", QByteArray("WM/MediaClassPrimaryID\0\xBC}`\xD1#\xE3\xE2K\x86\xA1H\xA4*(D\x1E", 39)},
            {"USLT", QByteArray("\0eng\0First line\nSecond line", 27)},
            {"CTOC", QByteArray("toc\0\x03\x01" "ch0\0", 10)},
            {"CHAP", chapter},
            {"COMM", comm("iTunSMPB", " 00000000 00000210 000007C4")},
            {"COMM", comm("", "Comment")},
            {"APIC", apic("image/png", 3, "", png)},
            {"APIC", apic("image/jpeg", 4, "back", jpeg)}};
}

// One tag with what both readers should make of it. The write test uses the tags again as its
// input, so a case added here is covered by both.
struct ReadCase {
    const char* name;
    QByteArray tag;
    // Compared as a whole, so a field left unset here must also come back unset.
    AudioTagMetadata expected;
    QStringList exiftoolSees; // lines exiftool must report for the same tag
};

const QList<ReadCase>& readCases()
{
    // Built on first use and then shared by the tests, which only read it. A track such as "5/11"
    // gives number 5, "(8)Jazz" gives Jazz, and a full date gives its year.
    static const QList<ReadCase> cases = {
        {"unsynchronisedV23WithUtf16Text", unsynchronisedV23(),
         {.title = QStringLiteral(u"Ÿüzÿl 歌"), .artist = QStringLiteral(u"Sänger"), .album = QStringLiteral(u"Album ÿ")},
         {QStringLiteral(u"Title: Ÿüzÿl 歌"), QStringLiteral(u"Artist: Sänger"), QStringLiteral(u"Album: Album ÿ")}},
        {"v24FrameUnsynchronisationWithLengthIndicator", v24FrameUnsynchronisationWithLengthIndicator(),
         {.title = QStringLiteral(u"Ÿes ÿ"), .artist = QStringLiteral("Plain"), .artworkData = jpeg,
          .artworkMimeType = QStringLiteral("image/jpeg")},
         {QStringLiteral(u"Title: Ÿes ÿ"), QStringLiteral("Artist: Plain")}},
        {"zlibCompressedPicture", compressedPicture(),
         {.title = QStringLiteral("Squeezed"), .artist = QStringLiteral("After"), .artworkData = png + QByteArray(400, 'x'),
          .artworkMimeType = QStringLiteral("image/png")},
         // exiftool skips compressed frames: the picture is checked against its bytes alone.
         {QStringLiteral("Title: Squeezed"), QStringLiteral("Artist: After")}},
        {"encryptedFrameIsSkipped", encryptedFrame(), {.artist = QStringLiteral("Readable")},
         {QStringLiteral("Artist: Readable")}},
        {"emptyFirstFrameIsSkipped", emptyFirstFrame(),
         {.title = QStringLiteral("Title"), .artist = QStringLiteral("Artist"), .album = QStringLiteral("Album"), .year = 2004,
          .trackNumber = 5, .comment = QStringLiteral("Comment")},
         {QStringLiteral("Title: Title"), QStringLiteral("Artist: Artist"), QStringLiteral("Year: 2004"),
          QStringLiteral("Track: 5/11"), QStringLiteral("Comment: Comment")}},
        {"malformedPopularimeterIsSkipped", malformedPopularimeter(),
         {.title = QStringLiteral("Before"), .artist = QStringLiteral("After")},
         {QStringLiteral("Title: Before"), QStringLiteral("Artist: After")}},
        {"v24WithPlainFrameSizes", v24PlainFrameSizes(),
         {.title = QString(150, u'n'), .artist = QStringLiteral("Plain sizes"), .year = 2011},
         {QStringLiteral("Artist: Plain sizes")}},
        {"v22WithPicture", v22WithPicture(),
         {.title = QStringLiteral("Old Title"), .artist = QStringLiteral("Old Artist"), .album = QStringLiteral("Old Album"),
          .albumArtist = QStringLiteral("Old Band"), .genre = QStringLiteral("Jazz"), .year = 1997, .trackNumber = 2,
          .discNumber = 1, .comment = QStringLiteral("Old comment"), .artworkData = png,
          .artworkMimeType = QStringLiteral("image/png")},
         {QStringLiteral("Title: Old Title"), QStringLiteral("Artist: Old Artist"), QStringLiteral("Album: Old Album"),
          QStringLiteral("Year: 1997"), QStringLiteral("Comment: Old comment")}},
        {"playerPrivateCommentsBesideARealOne", playerPrivateComments(), {.comment = QStringLiteral("The real comment")},
         {QStringLiteral("Comment: The real comment")}},
    };
    return cases;
}

// The frames of a tag: identifier (in ID3v2.3 form) and decoded content, in order.
QList<QPair<QByteArray, QByteArray>> framesOf(const QByteArray& file)
{
    QList<QPair<QByteArray, QByteArray>> frames;
    Id3v2FrameWalker walker(file);
    // Short identifiers are mapped to their later names so that a tag can be compared with its
    // rewritten form: TT2 before the write matches TIT2 after it.
    const bool v22 = walker.header().majorVersion == 2;
    while (const std::optional<Id3v2Frame> frame = walker.next())
        frames.append({v22 ? Id3v22FrameIds::toV3(frame->id) : frame->id.toByteArray(), frame->content.toByteArray()});
    // The walk also stops at damage, so the loop ending does not show that every frame was seen;
    // the empty fault text does. EXPECT is needed because ASSERT cannot be used in a function that
    // returns a value.
    EXPECT_TRUE(walker.fault().isEmpty()) << walker.fault().toStdString();
    return frames;
}

// Gives the offset at which the audio starts, or zero without a tag. A file that begins with "ID3"
// must hold at least the ten header bytes.
qsizetype tagLength(const QByteArray& file)
{
    const auto b = [&](int i) { return qsizetype(static_cast<unsigned char>(file[i]) & 0x7F); };
    // Bytes 6 to 9 carry seven bits each: 00 00 02 01 is 2 * 128 + 1 = 257, and with the header
    // the tag ends at 267.
    return file.startsWith("ID3") ? 10 + (b(6) << 21 | b(7) << 14 | b(8) << 7 | b(9)) : 0;
}

class Id3v2RealWorldTagsTest : public ::testing::Test {
protected:
    // Runs once for the suite, so the MP3 is encoded a single time and its bytes are kept in
    // memory for the tests.
    static void SetUpTestSuite()
    {
        TemporaryHome home;
        const QString path = home.filePath(QStringLiteral("plain.mp3"));
        makeMp3(path, {}, 0.3);
        // Behind the audio: an APE tag and an ID3v1 tag, both part of what a write must not touch.
        const QByteArray ape = "APETAGEX" + uint32LE(2000) + uint32LE(32) + uint32LE(0) + uint32LE(0) + QByteArray(8, '\0');
        // The APE part is a 32-byte block (8 + 4 * 4 + 8), and "TAG" with 125 more bytes makes the
        // 128 of an ID3v1 tag.
        s_audio = new QByteArray(readFile(path) + ape + "TAG" + QByteArray(125, 'v'));
    }
    static void TearDownTestSuite() { delete s_audio; }

    // Writes to the same path on each call, replacing the test's previous file, and relies on
    // s_audio having been set up for the suite.
    QString mp3(const QByteArray& tag)
    {
        const QString path = m_home.filePath(QStringLiteral("file.mp3"));
        writeFile(path, tag + *s_audio);
        return path;
    }

    // Owned by the suite: allocated in SetUpTestSuite and freed in TearDownTestSuite, so it may be
    // used only between the two.
    static inline QByteArray* s_audio = nullptr;
    TemporaryHome m_home;
};

TEST_F(Id3v2RealWorldTagsTest, readsWhatExiftoolReads)
{
    for (const ReadCase& c : readCases()) {
        const QString path = mp3(c.tag);
        EXPECT_EQ(AudioTagEditorEngine::readMetadata(path), c.expected) << c.name;
        const QStringList seen = exiftoolId3v2Tags(path);
        // Only the listed lines are required; exiftool may report more, such as frames the record
        // has no field for.
        for (const QString& line : c.exiftoolSees)
            EXPECT_TRUE(seen.contains(line)) << c.name << ": exiftool does not report " << line.toStdString() << " but\n"
                                             << seen.join(u'\n').toStdString();
    }
}

TEST_F(Id3v2RealWorldTagsTest, writingOneFieldKeepsEveryOtherFrame)
{
    QList<QPair<QString, QByteArray>> files;
    for (const ReadCase& c : readCases())
        files.append({QString::fromLatin1(c.name), c.tag});
    files.append({QStringLiteral("richV23"), id3Tag(3, richFrames(3))});
    files.append({QStringLiteral("richV24"), id3Tag(4, richFrames(4))});
    // The size field has to include the padding, so the tag is built once to learn its length:
    // less the ten header bytes, plus 512. The zero bytes themselves are then appended behind the
    // frames.
    files.append({QStringLiteral("richV23WithPadding"), id3Tag(3, richFrames(3), 0, {}, id3Tag(3, richFrames(3)).size() - 10 + 512)
                                                            + QByteArray(512, '\0')});

    for (const auto& [name, tag] : files) {
        SCOPED_TRACE(name.toStdString());
        const QString path = mp3(tag);
        const QByteArray before = readFile(path);
        // Taken before the write, since the same path is overwritten below.
        const QStringList exiftoolBefore = exiftoolId3v2Tags(path);
        // id3v2 (id3lib) crashes on compressed frames; where it reads the old tag it must read the new one.
        const bool id3v2ReadsTheOldTag = run(QStringLiteral("id3v2"), {QStringLiteral("-l"), path}).exitCode == 0;
        // Starts from what was read, so that the genre is the one difference. An otherwise empty
        // record would also ask for the other managed fields to be removed.
        AudioTagMetadata record = AudioTagEditorEngine::readMetadata(path);
        record.genre = QStringLiteral("Changed Genre");
        AudioTagEditorEngine::writeMetadata(record, path);
        const QByteArray after = readFile(path);

        EXPECT_EQ(AudioTagEditorEngine::readMetadata(path), record);
        // tagLength() is applied to the new file because the rewritten tag may have a different
        // size from the old one.
        EXPECT_EQ(sha256(after.mid(tagLength(after))), sha256(*s_audio)) << "the audio, APE and ID3v1 tags are untouched";
        EXPECT_EQ(after[3], before[3] == 4 ? 4 : 3) << "an ID3v2.4 tag stays ID3v2.4; others become ID3v2.3";

        // Works as a pool: each old frame takes its match out, so two TXXX frames need two
        // counterparts and one survivor cannot stand for both. Order is not compared.
        QList<QPair<QByteArray, QByteArray>> remaining = framesOf(after);
        for (const auto& frame : framesOf(before)) {
            if (frame.first == "TCON")
                continue;
            // A picture from ID3v2.2 has its format code turned into a mime type, so its bytes
            // differ after the write. Empty content stands for a match on the identifier alone.
            const QByteArray content = frame.first == "APIC" && before[3] == 2 ? QByteArray() : frame.second;
            const auto found = std::find_if(remaining.begin(), remaining.end(), [&](const auto& kept) {
                return kept.first == frame.first && (content.isEmpty() || kept.second == content);
            });
            EXPECT_NE(found, remaining.end()) << "lost " << frame.first.toStdString();
            // The check above does not stop the test, and erasing the end iterator would be
            // undefined.
            if (found != remaining.end())
                remaining.erase(found);
        }

        // Takes the list by value, so the lines are removed from a copy. The genre is left out on
        // both sides because it was changed, or newly added where the old tag had none.
        const auto withoutGenre = [](QStringList lines) {
            lines.removeIf([](const QString& line) { return line.startsWith(QStringLiteral("Genre: ")); });
            return lines;
        };
        if (before[3] != 2) { // ID3v2.2 frames carry other names
            EXPECT_EQ(withoutGenre(exiftoolId3v2Tags(path)), withoutGenre(exiftoolBefore));
        }
        EXPECT_TRUE(exiftoolId3v2Tags(path).contains(QStringLiteral("Genre: Changed Genre")));
        EXPECT_EQ(ffprobeTags(path).value(QStringLiteral("genre")), QStringLiteral("Changed Genre"));
        // Limited to ID3v2.3 results and to files whose old tag the tool could list, so that a
        // failure points at the rewritten tag and not at the tool.
        if (after[3] == 3 && id3v2ReadsTheOldTag) {
            const ToolRun listed = run(QStringLiteral("id3v2"), {QStringLiteral("-l"), path});
            EXPECT_EQ(listed.exitCode, 0);
            EXPECT_TRUE(listed.out.contains("TCON") && listed.out.contains("Changed Genre")) << listed.out.toStdString();
        }
    }
}

TEST_F(Id3v2RealWorldTagsTest, v22FramesWithoutSuccessorAreTheOnlyOnesDropped)
{
    // TT2 and TXX have successors in ID3v2.3, while CRM has none and so cannot be carried over.
    const QString path = mp3(id3Tag(2, {{"TT2", latin1Text("Title")}, {"CRM", "owner\0explanation\0data"},
                                        {"TXX", textPayload(0, QByteArray("replaygain_track_gain\0-1 dB", 27))}}));
    AudioTagMetadata record = AudioTagEditorEngine::readMetadata(path);
    record.artist = QStringLiteral("New");
    // Calls the writer directly on the bytes to get at its list of dropped frames; the file is
    // written by the engine in the next step.
    EXPECT_EQ(Id3v2TagWriter::rewrite(readFile(path), record).droppedFrames, QList<QByteArray>{"CRM"}) << "reported for the log";
    AudioTagEditorEngine::writeMetadata(record, path);
    QList<QByteArray> ids;
    for (const auto& frame : framesOf(readFile(path)))
        ids.append(frame.first);
    // The new artist frame comes ahead of the two that the old tag already had.
    EXPECT_EQ(ids, (QList<QByteArray>{"TPE1", "TIT2", "TXXX"}));
}

TEST_F(Id3v2RealWorldTagsTest, newArtworkReplacesTheFrontCoverAndKeepsTheBackCover)
{
    // The back cover is stored first, so the reader has to choose by picture type and not by
    // position.
    const QString path = mp3(id3Tag(3, {{"APIC", apic("image/jpeg", 4, "back", jpeg)}, {"APIC", apic("image/png", 3, "", png)}}));
    AudioTagMetadata record = AudioTagEditorEngine::readMetadata(path);
    ASSERT_EQ(record.artworkData, png);
    const QByteArray newCover = QByteArray("\x89PNG\r\n\x1A\n", 8) + "new cover";
    // The mime type stays as it was read, image/png, and the new data is a PNG too, so the two
    // still agree.
    record.artworkData = newCover;
    AudioTagEditorEngine::writeMetadata(record, path);
    const auto frames = framesOf(readFile(path));
    // Has to be an ASSERT, as the lines below index both frames.
    ASSERT_EQ(frames.size(), 2);
    EXPECT_EQ(frames[0].second, apic("image/jpeg", 4, "back", jpeg));
    // The new cover takes the old one's place with its type and description unchanged; a second
    // front cover would have made three frames.
    EXPECT_EQ(frames[1].second, apic("image/png", 3, "", newCover));
    EXPECT_EQ(AudioTagEditorEngine::readMetadata(path).artworkData, newCover);
}

TEST_F(Id3v2RealWorldTagsTest, removingTheCommentKeepsThePlayersPrivateComments)
{
    const QString path = mp3(playerPrivateComments());
    AudioTagMetadata record = AudioTagEditorEngine::readMetadata(path);
    // An unset comment asks for the ordinary one to be removed, which must not extend to other
    // COMM frames.
    record.comment.reset();
    AudioTagEditorEngine::writeMetadata(record, path);
    int privateComments = 0;
    // Each match adds one. The three expected are the normalisation, gapless and playback entries
    // whose descriptions begin with iTun.
    for (const auto& frame : framesOf(readFile(path)))
        privateComments += frame.first == "COMM" && frame.second.contains("iTun");
    EXPECT_EQ(privateComments, 3);
    // With the ordinary comment gone, the reader must report none rather than fall back on a
    // private one.
    EXPECT_EQ(AudioTagEditorEngine::readMetadata(path).comment, std::nullopt);
}

TEST_F(Id3v2RealWorldTagsTest, tagsThatCannotBeWalkedToTheirEndAreNotRewritten)
{
    // The artist frame claims 4000 bytes but one follows. The shared audio comes right after it in
    // the file, so the limit that counts is the end of the tag, not of the file.
    const QByteArray frames = id3Frame(3, {"TIT2", latin1Text("Song")}) + "TPE1" + uint32BE(4000) + QByteArray(2, '\0') + "x";
    // Zero bytes behind the frames would pass as padding, as in the padded case above, but "junk"
    // does not. In the last case the field holds 50000000 and the message adds the ten header
    // bytes, giving 50000010.
    const struct {
        const char* name;
        QByteArray tag;
        const char* reason;
    } cases[] = {
        {"frame running past the tag", tagOfFrames(3, frames), "the frame TPE1 runs past the end of the tag"},
        {"bytes that are not a frame", tagOfFrames(3, id3Frame(3, {"TIT2", latin1Text("Song")}) + "junk after the frames"),
         "bytes that are not a frame follow the frames"},
        {"size field larger than the file", id3Tag(3, {{"TIT2", latin1Text("Song")}}, 0, {}, 50'000'000),
         "its size field says 50000010 bytes, more than the file holds"},
    };
    for (const auto& c : cases) {
        const QString path = mp3(c.tag);
        const QByteArray before = readFile(path);
        // Reading is more lenient than writing: what stands before the damage is still shown, and
        // only a rewrite is refused.
        EXPECT_EQ(AudioTagEditorEngine::readMetadata(path).title, QStringLiteral("Song")) << c.name;
        try {
            AudioTagEditorEngine::writeMetadata({.title = QStringLiteral("New")}, path);
            ADD_FAILURE() << c.name << ": the damaged tag was rewritten";
        } catch (const AudioTagError& error) {
            EXPECT_EQ(error.errorCase(), AudioTagError::Case::unreadableID3v2Tag) << c.name;
            // The message carries the specific reason, so the cases also prove that each kind of
            // damage is told apart and not just that the write failed.
            EXPECT_EQ(error.description(), QStringLiteral("The file's ID3v2 tag cannot be read to its end (%1); the file was "
                                                          "left unchanged so that none of its tags are lost.")
                                               .arg(QString::fromLatin1(c.reason)))
                << c.name;
        }
        // Compares the whole file, audio included, so a write that was abandoned halfway would be
        // noticed.
        EXPECT_EQ(readFile(path), before) << c.name;
    }
}

} // namespace
