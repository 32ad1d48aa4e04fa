/*
 * Tests writing and reading tags in DSF files, going through AudioTagEditorEngine as a caller
 * would. One test tags a bare file, lets mutagen add frames of its own, then changes a single
 * field and compares what mutagen sees before and after. The other writes files whose sizes and
 * pointers disagree and expects an AudioTagError with the bytes unchanged. Both start from the
 * generated audio in m_audio and reach the 64-bit header numbers by offset, reading them with
 * headerField or planting them with withField.
 */
#include "core/tags/dsf/DsfTag.h"

#include "core/audio/file/AudioFile.h"
#include "core/tags/AudioTagEditorEngine.h"
#include "core/tags/AudioTagError.h"
#include "support/AudioFixtureTools.h"
#include "support/DsdFixtures.h"
#include "support/TemporaryHome.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

using namespace AudioFixtureTools;

namespace {

const QString debianPython = QStringLiteral("/usr/bin/python3");

// The ID3 frames mutagen reads from a DSF file, as text, and the header fields it checks.
const char* const dumpScript = R"(
import sys, json
from mutagen.dsf import DSF
f = DSF(sys.argv[1])
print(json.dumps({'frames': {k: str(v) for k, v in (f.tags or {}).items()}, 'length': round(f.info.length, 3)}, sort_keys=True))
)";

// A gain and a composer, as another program leaves them.
const char* const enrichScript = R"(
import sys
from mutagen.dsf import DSF
from mutagen.id3 import TXXX, TCOM
f = DSF(sys.argv[1])
f.tags.add(TXXX(encoding=3, desc='REPLAYGAIN_TRACK_GAIN', text=['-7.50 dB']))
f.tags.add(TCOM(encoding=3, text=['Ümit Çağ']))
f.save()
)";

// Python run with "-c" finds the path in sys.argv[1]. A failed run is recorded with EXPECT, since
// ASSERT cannot be used in a function that returns a value; output that is not JSON then gives an
// empty object.
QJsonObject mutagenView(const QString& path)
{
    const ToolRun dump = run(debianPython, {QStringLiteral("-c"), QString::fromLatin1(dumpScript), path});
    EXPECT_EQ(dump.exitCode, 0) << dump.err.toStdString();
    return QJsonDocument::fromJson(dump.out).object();
}

std::uint64_t headerField(const QByteArray& file, int offset)
{
    std::uint64_t value = 0;
    // The lowest byte is stored first, so the loop begins at the highest: 2C 01 followed by six
    // zero bytes becomes 0x012C, or 300. The cast stops a byte of 0x80 or more from being
    // sign-extended over the others.
    for (int i = 7; i >= 0; --i)
        value = value << 8 | static_cast<unsigned char>(file[offset + i]);
    return value;
}

class DsfTagTest : public ::testing::Test {
protected:
    TemporaryHome m_home;
    const QByteArray m_audio = dsfFile(2'822'400, 2, 2'822'400 / 4, 1000);
};

TEST_F(DsfTagTest, aTagIsAddedAfterTheAudioAndLaterFieldsChangeAloneWithTheHeaderKeptTrue)
{
    const QString path = m_home.filePath(QStringLiteral("tone.dsf"));
    writeFile(path, m_audio);
    ASSERT_TRUE(AudioTagEditorEngine::supportsDirectBinaryWrite(path));
    EXPECT_TRUE(AudioTagEditorEngine::readMetadata(path).isEmpty());

    AudioTagEditorEngine::writeMetadata({.title = QStringLiteral("Başlık"), .artist = QStringLiteral("Band"), .year = 2020}, path);
    QByteArray file = readFile(path);
    EXPECT_EQ(headerField(file, 12), static_cast<std::uint64_t>(file.size())) << "the total size";
    EXPECT_EQ(headerField(file, 20), static_cast<std::uint64_t>(m_audio.size())) << "the tag starts where the audio ended";
    // The two fields that may change lie at 12 to 19 and 20 to 27, so from byte 28 on the old file
    // must reappear exactly.
    EXPECT_EQ(file.mid(28, m_audio.size() - 28), m_audio.mid(28)) << "the chunks after the header, byte for byte";

    const ToolRun enriched = run(debianPython, {QStringLiteral("-c"), QString::fromLatin1(enrichScript), path});
    ASSERT_EQ(enriched.exitCode, 0) << enriched.err.toStdString();
    // Taken after mutagen's additions and before the second write, so that the album is the one
    // difference allowed between the two views.
    QJsonObject expected = mutagenView(path);

    AudioTagMetadata metadata = AudioTagEditorEngine::readMetadata(path);
    EXPECT_EQ(metadata.title, QStringLiteral("Başlık"));
    EXPECT_EQ(metadata.year, 2020);
    metadata.album = QStringLiteral("Record");
    AudioTagEditorEngine::writeMetadata(metadata, path);

    QJsonObject frames = expected.value(QStringLiteral("frames")).toObject();
    frames.insert(QStringLiteral("TALB"), QStringLiteral("Record"));
    expected.insert(QStringLiteral("frames"), frames);
    EXPECT_EQ(QJsonDocument(mutagenView(path)).toJson().toStdString(), QJsonDocument(expected).toJson().toStdString())
        << "the gain and the composer stay";
    file = readFile(path);
    EXPECT_EQ(headerField(file, 12), static_cast<std::uint64_t>(file.size()));
    EXPECT_EQ(file.mid(28, m_audio.size() - 28), m_audio.mid(28));
    const AudioFile audio(path);
    // 2,822,400 / 4 is 705,600, and divided by 32 that gives 22,050. The tag behind the audio must
    // not be counted as sound.
    EXPECT_EQ(audio.length(), 2'822'400 / 4 / 32) << "the audio plays as long as before";
}

TEST_F(DsfTagTest, chunksThatDoNotAddUpAreRefusedAndLeftByteForByte)
{
    // The reverse of headerField: 300 is stored as 2C 01 and six zero bytes. The array is taken by
    // value, so m_audio stays intact for the next case.
    const auto withField = [](QByteArray bytes, int offset, std::uint64_t value) {
        for (int i = 0; i < 8; ++i)
            bytes[offset + i] = char(value >> (8 * i) & 0xff);
        return bytes;
    };
    // Its total size says the truth; only the pointer to what follows the audio is missing.
    const QByteArray trailing = withField(m_audio + QByteArray(64, 'x'), 12, m_audio.size() + 64);
    // Each case breaks one rule. For the data chunk, the 28-byte header and the 52-byte format
    // chunk put its start at 80 and its size at 84, so a size equal to the whole file runs 80
    // bytes past the end.
    const struct {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        {"a total size that is not the file's", withField(m_audio, 12, m_audio.size() + 10)},
        {"a tag pointer into the audio", withField(m_audio, 20, 200)},
        {"a tag pointer past the end", withField(m_audio, 20, m_audio.size() + 50)},
        {"bytes after the audio that no pointer names", trailing},
        {"a pointer to bytes that are no tag", withField(trailing, 20, m_audio.size())},
        {"a data chunk longer than the file", withField(m_audio, 84, m_audio.size())},
        {"no DSF at all", QByteArray("RIFF") + QByteArray(200, '\0')},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray& bytes = c.bytes;
        const QString path = m_home.filePath(QStringLiteral("broken.dsf"));
        writeFile(path, bytes);
        try {
            AudioTagEditorEngine::writeMetadata({.title = QStringLiteral("Never Written")}, path);
            ADD_FAILURE() << "written";
        } catch (const AudioTagError& error) {
            EXPECT_EQ(error.errorCase(), AudioTagError::Case::notTheNamedFormat) << error.description().toStdString();
        }
        EXPECT_EQ(readFile(path), bytes);
    }
}

} // namespace
