/*
 * Checks APEv2 tag writing on real files, with the engine under test on one side and outside tools
 * as witnesses on the other. A test builds a file, reads its metadata through
 * AudioTagEditorEngine, changes a field or two and writes it back. It then compares mutagen's view
 * of the items, the bytes before the tag and, for WavPack, the verdict of wvunpack. Files that
 * must be refused are compared byte for byte with what they held before the attempt.
 */
#include "core/tags/ape/ApeTagWriter.h"

#include "core/tags/AudioTagEditorEngine.h"
#include "core/tags/AudioTagError.h"
#include "core/tags/ape/ApeTag.h"
#include "support/AudioFixtureTools.h"
#include "support/TemporaryHome.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

using namespace AudioFixtureTools;

namespace {

// mutagen, Debian's Python tag library, is the independent reader and the maker of rich fixtures.
const QString debianPython = QStringLiteral("/usr/bin/python3");

// Every item as mutagen reads it: key, kind, SHA-256 of the value.
const char* const dumpScript = R"(
import sys, json, hashlib
from mutagen.apev2 import APEv2
tag = APEv2(sys.argv[1])
print(json.dumps({k: [v.kind, hashlib.sha256(bytes(v.value) if isinstance(v.value, (bytes, bytearray)) else str(v).encode()).hexdigest()]
                  for k, v in tag.items()}, sort_keys=True))
)";

// What a well-kept tag carries: several artists, gains, a front and a back cover.
const char* const enrichScript = R"(
import sys
from mutagen.apev2 import APEv2, APEValue, BINARY
try:
    tag = APEv2(sys.argv[1])
except Exception:
    tag = APEv2()
tag['Title'] = 'Old Title'
tag['Artist'] = 'First Artist\x00Second Artist'
tag['Album'] = 'Record'
tag['Year'] = '2011-05-01'
tag['REPLAYGAIN_TRACK_GAIN'] = '-7.50 dB'
tag['Composer'] = 'Ümit Çağ'
tag['Cover Art (Front)'] = APEValue(b'front.png\x00' + open(sys.argv[2], 'rb').read(), BINARY)
tag['Cover Art (Back)'] = APEValue(b'back.jpg\x00' + open(sys.argv[3], 'rb').read(), BINARY)
tag.save(sys.argv[1])
)";

// The result maps each key to an array of kind and hash, so callers take the hash with at(1). A
// failed dump gives an empty object; EXPECT is used because ASSERT cannot stand in a function that
// returns a value.
QJsonObject mutagenView(const QString& path)
{
    const ToolRun dump = run(debianPython, {QStringLiteral("-c"), QString::fromLatin1(dumpScript), path});
    EXPECT_EQ(dump.exitCode, 0) << dump.err.toStdString();
    return QJsonDocument::fromJson(dump.out).object();
}

// Must match the script's hexdigest of a text item, which hashes the value as UTF-8 without a
// terminator.
QString textHash(const char* text)
{
    return QString::fromLatin1(sha256(QByteArray(text)));
}

// Builds its inputs with FFmpeg, mutagen and wvunpack's companions inside a temporary home, so the
// fixed file names do not clash between tests.
class ApeTagWriterTest : public ::testing::Test {
protected:
    // A WavPack file by FFmpeg, enriched by mutagen, with an ID3v1 tag after the APEv2 one.
    QString richWavPack(bool withId3v1 = true)
    {
        // The order matters: FFmpeg writes the genre, mutagen adds to that tag, and the ID3v1
        // block is appended last because it belongs in the final 128 bytes of a file.
        const QString path = m_home.filePath(QStringLiteral("rich.wv"));
        makeWithFfmpeg(path, {QStringLiteral("-c:a"), QStringLiteral("wavpack"), QStringLiteral("-metadata"), QStringLiteral("genre=Jazz")});
        enrich(path);
        if (withId3v1)
            writeFile(path, readFile(path) + id3v1);
        return path;
    }

    void enrich(const QString& path)
    {
        const QString front = m_home.filePath(QStringLiteral("front.png")), back = m_home.filePath(QStringLiteral("back.jpg"));
        makeImage(front, QStringLiteral("png"));
        makeImage(back, QStringLiteral("mjpeg"));
        // The script takes the front cover as its second argument and the back cover as its third.
        // When the file has no tag yet, loading fails inside the script and it starts a new one.
        const ToolRun enriched = run(debianPython, {QStringLiteral("-c"), QString::fromLatin1(enrichScript), path, front, back});
        ASSERT_EQ(enriched.exitCode, 0) << enriched.err.toStdString();
    }

    // The bytes before the tag: the audio, which no write may touch.
    static QByteArray audioOf(const QByteArray& file)
    {
        // The found start is where the tag's header begins, so first() cuts off header, items and
        // footer together.
        const std::optional<ApeTag::Found> found = ApeTag::find(file);
        EXPECT_TRUE(found);
        return found ? file.first(found->start) : QByteArray();
    }

    static void expectVerified(const QString& path)
    {
        const ToolRun verified = run(QStringLiteral("wvunpack"), {QStringLiteral("-q"), QStringLiteral("-v"), path});
        EXPECT_EQ(verified.exitCode, 0) << "WavPack's own check of every block: " << verified.err.toStdString();
    }

    // Three bytes of marker, thirty of title and 95 zero bytes make the fixed ID3v1 size of 128.
    const QByteArray id3v1 = QByteArray("TAG") + QByteArray("Old ID3v1 Title").leftJustified(30, '\0') + QByteArray(95, '\0');
    TemporaryHome m_home;
};

TEST_F(ApeTagWriterTest, oneChangedFieldKeepsEveryOtherItemTheAudioAndTheId3v1Tag)
{
    const QString path = richWavPack();
    const QByteArray before = readFile(path);
    // Taken before the write, so it later serves as the expected state with a single item
    // replaced.
    QJsonObject expected = mutagenView(path);
    ASSERT_TRUE(expected.contains(QStringLiteral("Cover Art (Back)")));

    // The metadata record holds less than the tag: one artist of two, and the year without month
    // and day. Writing every field of it back would lose the rest, so the writer has to touch just
    // what changed.
    AudioTagMetadata metadata = AudioTagEditorEngine::readMetadata(path);
    EXPECT_EQ(metadata.title, QStringLiteral("Old Title"));
    EXPECT_EQ(metadata.artist, QStringLiteral("First Artist")) << "the first of several values";
    EXPECT_EQ(metadata.year, 2011);
    EXPECT_EQ(metadata.genre, QStringLiteral("Jazz"));
    ASSERT_TRUE(metadata.artworkData);
    metadata.title = QStringLiteral("New Title");
    ASSERT_TRUE(AudioTagEditorEngine::supportsDirectBinaryWrite(path));
    AudioTagEditorEngine::writeMetadata(metadata, path);

    const QByteArray after = readFile(path);
    // Kind 0 is a text item in APEv2. All other entries keep the hashes taken before the write.
    expected.insert(QStringLiteral("Title"), QJsonArray{0, textHash("New Title")});
    EXPECT_EQ(QJsonDocument(mutagenView(path)).toJson().toStdString(), QJsonDocument(expected).toJson().toStdString())
        << "two artists stay two, the date keeps its month, both covers stay";
    EXPECT_EQ(audioOf(after), audioOf(before));
    // The ID3v1 block keeps its own old title: the write neither updates it nor drops it.
    EXPECT_TRUE(after.endsWith(id3v1));
    expectVerified(path);
    EXPECT_EQ(AudioTagEditorEngine::readMetadata(path).title, QStringLiteral("New Title"));
}

TEST_F(ApeTagWriterTest, aLargeNewCoverAndAFileWithoutATagBothWork)
{
    // Noise hardly compresses, so the PNG stays large and the tag has to grow well beyond its old
    // size.
    const QString large = m_home.filePath(QStringLiteral("large.png"));
    const ToolRun made = run(QStringLiteral("ffmpeg"), {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-y"), QStringLiteral("-f"),
                                                        QStringLiteral("lavfi"), QStringLiteral("-i"), QStringLiteral("color=c=gray:s=360x360,noise=alls=100:allf=t"),
                                                        QStringLiteral("-frames:v"), QStringLiteral("1"), large});
    ASSERT_EQ(made.exitCode, 0) << made.err.toStdString();
    const QByteArray picture = readFile(large);

    // WavPack's own encoder writes no tag at all.
    const QString wave = m_home.filePath(QStringLiteral("plain.wav")), bare = m_home.filePath(QStringLiteral("bare.wv"));
    makeWave(wave);
    ASSERT_EQ(run(QStringLiteral("wavpack"), {QStringLiteral("-q"), QStringLiteral("-y"), wave, QStringLiteral("-o"), bare}).exitCode, 0);
    // The first file ends in its APEv2 tag, with no ID3v1 block behind it; the second has no tag
    // to replace. audioOf also expects ApeTag::find to give a result for the second one.
    for (const QString& path : {richWavPack(false), bare}) {
        SCOPED_TRACE(path.toStdString());
        const QByteArray before = readFile(path);
        AudioTagMetadata metadata = AudioTagEditorEngine::readMetadata(path);
        metadata.album = QStringLiteral("Bigger");
        metadata.artworkData = picture;
        metadata.artworkMimeType = QStringLiteral("image/png");
        AudioTagEditorEngine::writeMetadata(metadata, path);

        const QJsonObject view = mutagenView(path);
        // A cover item is a file name, a zero byte and then the picture. The zero is added as a
        // character, since a C string would end at it. For the rich file this also shows that
        // front.png was replaced.
        EXPECT_EQ(view.value(QStringLiteral("Cover Art (Front)")).toArray().at(1).toString(),
                  QString::fromLatin1(sha256(QByteArray("cover.png") + '\0' + picture)));
        EXPECT_EQ(view.value(QStringLiteral("Album")).toArray().at(1).toString(), textHash("Bigger"));
        EXPECT_TRUE(readFile(path).startsWith(audioOf(before)));
        expectVerified(path);
        EXPECT_EQ(AudioTagEditorEngine::readMetadata(path).artworkData, picture);
    }
}

TEST_F(ApeTagWriterTest, aTagThatCannotBeWalkedIsRefusedAndTheFileLeftByteForByte)
{
    const QByteArray good = readFile(richWavPack(false));
    // Without an ID3v1 block the footer is the last thing in the file, so its position follows
    // from the file size.
    const qsizetype footer = good.size() - ApeTag::footerSize;
    // Stores the value in four bytes, lowest first: 3000 is 0x0BB8 and becomes B8 0B 00 00.
    const auto withFooterField = [&](int offset, std::uint32_t value) {
        QByteArray bytes = good;
        for (int i = 0; i < 4; ++i)
            bytes[footer + offset + i] = char(value >> (8 * i) & 0xff);
        return bytes;
    };
    const std::optional<ApeTag::Found> found = ApeTag::find(good);
    ASSERT_TRUE(found);
    QByteArray badKey = good;
    // The header is as long as the footer, and each item opens with four bytes of size and four of
    // flags before its key.
    badKey[found->start + ApeTag::footerSize + 8] = '\x01'; // the first item's key
    // Offsets 8, 12 and 16 in the footer hold the version, the tag size and the item count. A
    // count that is one too high or too low must be noticed even though every item is intact.
    const struct {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        {"one item more than there are", withFooterField(16, static_cast<std::uint32_t>(found->items.size() + 1))},
        {"one item fewer", withFooterField(16, static_cast<std::uint32_t>(found->items.size() - 1))},
        {"a size past the start of the file", withFooterField(12, static_cast<std::uint32_t>(good.size() + 100))},
        {"a size beyond any tag", withFooterField(12, 0xffffffffu)},
        {"an unknown version", withFooterField(8, 3000)},
        {"a key that is not printable", badKey},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = m_home.filePath(QStringLiteral("broken.wv"));
        writeFile(path, c.bytes);
        try {
            AudioTagEditorEngine::writeMetadata({.title = QStringLiteral("Never Written")}, path);
            // ADD_FAILURE lets the loop go on, so the byte comparison below and the remaining
            // cases still run.
            ADD_FAILURE() << "written";
        } catch (const AudioTagError& error) {
            EXPECT_EQ(error.errorCase(), AudioTagError::Case::unreadableApeTag) << error.description().toStdString();
        }
        EXPECT_EQ(readFile(path), c.bytes);
    }
}

TEST_F(ApeTagWriterTest, aMonkeysAudioFileKeepsEverythingBeforeItsTag)
{
    // No encoder for Monkey's Audio is in Debian: the bytes before the tag stand for its frames, which
    // the writer never reads.
    const QString path = m_home.filePath(QStringLiteral("album.ape"));
    // The four letters at the start are what marks the file as Monkey's Audio; the filler only has
    // to come back unchanged.
    const QByteArray frames = QByteArray("MAC ") + QByteArray(50'000, '\x5a');
    writeFile(path, frames);
    enrich(path);
    AudioTagMetadata metadata = AudioTagEditorEngine::readMetadata(path);
    EXPECT_EQ(metadata.album, QStringLiteral("Record"));
    // The enriched tag has no track item, so this write adds one rather than replacing one.
    metadata.trackNumber = 7;
    AudioTagEditorEngine::writeMetadata(metadata, path);
    EXPECT_TRUE(readFile(path).startsWith(frames));
    EXPECT_EQ(mutagenView(path).value(QStringLiteral("Track")).toArray().at(1).toString(), textHash("7"));
    EXPECT_EQ(AudioTagEditorEngine::readMetadata(path).trackNumber, 7);

    // A file that only has the name gets no tag added.
    const QString impostor = m_home.filePath(QStringLiteral("impostor.wv"));
    // The name ends in .wv but the content starts with RIFF, so the refusal has to come from the
    // leading bytes.
    writeFile(impostor, "RIFF and then some");
    try {
        AudioTagEditorEngine::writeMetadata({.title = QStringLiteral("Never Written")}, impostor);
        ADD_FAILURE() << "written";
    } catch (const AudioTagError& error) {
        EXPECT_EQ(error.errorCase(), AudioTagError::Case::notTheNamedFormat);
        EXPECT_EQ(error.description(),
                  QStringLiteral("The file does not begin as a WavPack or Monkey's Audio file does; it was left unchanged."));
    }
    EXPECT_EQ(readFile(impostor), QByteArray("RIFF and then some"));
}

} // namespace
