/*
 * Tests how the tag engine picks a route for a file and what it promises when that route fails.
 * Reads go by extension to a format reader and may fall back to the system reader, ending in empty
 * metadata rather than an exception. Writes are stricter: they report an AudioTagError and leave
 * the file as it was. The fixtures are real MP3 and FLAC files made by encoders, or bytes put
 * together by hand where a test needs an odd tag.
 */
#include "core/tags/AudioTagEditorEngine.h"
#include "kit/files/ZorvFileError.h"
#include "support/AudioFixtureTools.h"
#include "support/FileSizeLimit.h"
#include "support/TagBytes.h"
#include "support/TagMetadataPrinter.h"
#include "support/TemporaryHome.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using namespace AudioFixtureTools;
using namespace TagBytes;

namespace {

// Each test works in its own temporary home, and path() turns a bare name into a file there; it
// does not create the file.
class AudioTagEditorEngineTest : public ::testing::Test {
protected:
    QString path(const QString& name) const { return m_home.filePath(name); }

    TemporaryHome m_home;
};

TEST(AudioTagErrorTest, descriptionsAreTheOnesUsersSee)
{
    const struct {
        AudioTagError error;
        QString description;
    } cases[] = {
        {AudioTagError::unsupportedWriteFormat(QStringLiteral("ogg")),
         QStringLiteral("Direct binary tag writing is supported for MP3 (ID3v2.3) and FLAC (Vorbis Comment). "
                        "Format '.ogg' will update library catalog only.")},
        {AudioTagError::fileReadFailed(QStringLiteral("gone")), QStringLiteral("Could not read audio file: gone")},
        {AudioTagError::fileWriteFailed(QStringLiteral("full")),
         QStringLiteral("Could not write metadata atomically: full")},
        {AudioTagError::destinationAlreadyExists(QStringLiteral("01 - A.mp3")),
         QStringLiteral("A file named '01 - A.mp3' already exists in this folder.")},
        {AudioTagError::invalidFLACHeader(), QStringLiteral("File does not begin with a valid FLAC ('fLaC') signature.")},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.error.description(), c.description);
        // what() must carry the same text as UTF-8, so code that catches a plain exception shows
        // users the same message.
        EXPECT_EQ(QString::fromUtf8(c.error.what()), c.description);
    }
}

// JPEG is the answer for whatever is not PNG, not the result of a check: a GIF, empty data and a
// PNG signature cut to seven of its eight bytes all give image/jpeg.
TEST(AudioTagEditorEngineRulesTest, imageTypeIsPngOnlyForTheFullSignature)
{
    const struct {
        QByteArray bytes;
        const char* mimeType;
    } cases[] = {
        {QByteArray("\x89PNG\r\n\x1A\n", 8), "image/png"},
        {QByteArray("\x89PNG\r\n\x1A", 7), "image/jpeg"},
        {QByteArray("\xFF\xD8\xFF\xE0JFIF", 8), "image/jpeg"},
        {QByteArray("GIF89a.."), "image/jpeg"},
        {QByteArray(), "image/jpeg"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(AudioTagEditorEngine::detectImageMimeType(c.bytes), QString::fromLatin1(c.mimeType)) << c.bytes.toHex().toStdString();
}

TEST(AudioTagEditorEngineRulesTest, directWritesForMp3FlacOggWavPackMonkeysAudioAndDsfInAnyCase)
{
    // Just the last suffix counts, so a.mp3.wav is refused. A name without a dot and a name that
    // is nothing but .mp3 have no usable extension and are refused too.
    const struct {
        const char* path;
        bool supported;
    } cases[] = {{"/m/SONG.MP3", true}, {"/m/a.flac", true},  {"/m/a.Flac", true},       {"/m/a.m4a", false},
                 {"/m/a.ogg", true},    {"/m/a.OPUS", true},  {"/m/a.oga", true},        {"/m/a.wv", true},
                 {"/m/a.APE", true},    {"/m/a.tta", false},  {"/m/a.dff", false},
                 {"/m/a.dsf", true} ,   {"/m/mp3", false},    {"/m/a.mp3.wav", false},   {"/m/.mp3", false}};
    for (const auto& c : cases)
        EXPECT_EQ(AudioTagEditorEngine::supportsDirectBinaryWrite(QString::fromLatin1(c.path)), c.supported) << c.path;
}

TEST_F(AudioTagEditorEngineTest, readerIsChosenByExtensionInLowerCase)
{
    // Album artist and disc number come only from the MP3 and FLAC readers, never from the system reader.
    const AudioTagMetadata record{.title = QStringLiteral("T"), .albumArtist = QStringLiteral("AA"), .discNumber = 3};
    const QString mp3 = path(QStringLiteral("SONG.MP3"));
    makeMp3(mp3);
    AudioTagEditorEngine::writeMetadata(record, mp3);
    EXPECT_EQ(readFile(mp3).left(4), QByteArray("ID3\x03", 4)) << "written by the ID3v2.3 writer";
    // The whole record is compared, so the fields left unset must come back unset as well.
    EXPECT_EQ(AudioTagEditorEngine::readMetadata(mp3), record);

    const QString flac = path(QStringLiteral("Song.FLAC"));
    makeFlac(flac);
    AudioTagEditorEngine::writeMetadata(record, flac);
    EXPECT_EQ(AudioTagEditorEngine::readMetadata(flac), record);
}

TEST_F(AudioTagEditorEngineTest, mp3WithoutReadableId3v2TagIsEmptyWithoutAskingTheSystemReader)
{
    // lame's ID3v1 tag is visible to the system reader; the MP3 route must not consult it.
    const QString v1Only = path(QStringLiteral("v1.mp3"));
    makeMp3(v1Only, {QStringLiteral("--id3v1-only"), QStringLiteral("--tt"), QStringLiteral("Version One")});
    // Proves the premise first: the system reader does see this title. Without that, the empty
    // result below would say nothing about the route taken.
    ASSERT_EQ(AudioTagEditorEngine::readAVAssetMetadata(v1Only).title, QStringLiteral("Version One"));
    EXPECT_TRUE(AudioTagEditorEngine::readMetadata(v1Only).isEmpty());

    // Major version 5 is not one the MP3 reader accepts. The result is empty although the appended
    // file holds an ID3v1 title.
    const QString v25 = path(QStringLiteral("v25.mp3"));
    writeFile(v25, QByteArray("ID3\x05\0\0", 6) + synchsafe(16) + "TIT2" + QByteArray("\0\0\0\x06\0\0\0Old!!", 16)
                       + readFile(v1Only));
    EXPECT_TRUE(AudioTagEditorEngine::readMetadata(v25).isEmpty());

    // Version 2.2 frames have a three-letter name, a three-byte size and no flags. The size 6
    // covers the encoding byte and five letters, and the tag size 12 is 3 + 3 + 6. This older form
    // is read, and its title is preferred to the ID3v1 one.
    const QString v22 = path(QStringLiteral("v22.mp3"));
    writeFile(v22, QByteArray("ID3\x02\0\0", 6) + synchsafe(12) + "TT2" + QByteArray("\0\0\x06\0Old!!", 9)
                       + readFile(v1Only));
    EXPECT_EQ(AudioTagEditorEngine::readMetadata(v22), AudioTagMetadata{.title = QStringLiteral("Old!!")});
}

TEST_F(AudioTagEditorEngineTest, failingFormatReadersFallBackToTheSystemReader)
{
    const QString mp3 = path(QStringLiteral("really-an-mp3.flac"));
    // The encoder writes under an .mp3 name first, and the rename then gives the file its
    // misleading extension.
    makeMp3(mp3 + QStringLiteral(".mp3"), {QStringLiteral("--tt"), QStringLiteral("Disguised"), QStringLiteral("--add-id3v2")});
    QFile::rename(mp3 + QStringLiteral(".mp3"), mp3);
    // Called directly, the FLAC reader throws; readMetadata takes the same failure as a cue to ask
    // the system reader, which finds the MP3 title.
    EXPECT_THROW(AudioTagEditorEngine::readFLACMetadata(mp3), AudioTagError);
    EXPECT_EQ(AudioTagEditorEngine::readMetadata(mp3).title, QStringLiteral("Disguised"));

    EXPECT_THROW(AudioTagEditorEngine::readID3v2Metadata(path(QStringLiteral("missing.mp3"))), ZorvFileError);
    // A missing file fails in the format reader and in the system reader alike, and still ends as
    // empty metadata instead of an exception.
    for (const char* missing : {"missing.mp3", "missing.flac", "missing.m4a"})
        EXPECT_TRUE(AudioTagEditorEngine::readMetadata(path(QString::fromLatin1(missing))).isEmpty()) << missing;
}

TEST_F(AudioTagEditorEngineTest, otherFormatsAreNotWrittenAndStayUntouched)
{
    const QString tta = path(QStringLiteral("track.tta"));
    writeFile(tta, "TTA1 not really");
    try {
        AudioTagEditorEngine::writeMetadata({.title = QStringLiteral("x")}, tta);
        FAIL() << "a TTA file was written";
    } catch (const AudioTagError& error) {
        // The case is checked besides the text, because callers can tell by it that the format is
        // unsupported and not that the write broke down.
        EXPECT_EQ(error.errorCase(), AudioTagError::Case::unsupportedWriteFormat);
        EXPECT_EQ(error.description(),
                  QStringLiteral("Direct binary tag writing is supported for MP3 (ID3v2.3) and FLAC (Vorbis Comment). "
                                 "Format '.tta' will update library catalog only."));
    }
    EXPECT_EQ(readFile(tta), QByteArray("TTA1 not really"));
}

TEST_F(AudioTagEditorEngineTest, writesKeepTheFilePermissions)
{
    for (const QString& name : {QStringLiteral("p.mp3"), QStringLiteral("p.flac")}) {
        const QString file = path(name);
        name.endsWith(QStringLiteral("mp3")) ? makeMp3(file) : makeFlac(file);
        // Group read is the telling bit: a replacement file created for its owner alone would lose
        // it.
        const auto permissions = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup;
        ASSERT_TRUE(QFile::setPermissions(file, permissions));
        AudioTagEditorEngine::writeMetadata({.title = QStringLiteral("Kept")}, file);
        // Qt also reports the current user's rights, in the 0x0700 bits, which the value set above
        // does not contain. The mask drops them: 0x6040 for owner read and write plus group read
        // is compared with 0x6040.
        const auto ownerGroupOther = QFileDevice::Permissions::fromInt(0x7077);
        EXPECT_EQ(QFile::permissions(file) & ownerGroupOther, permissions) << name.toStdString();
        EXPECT_EQ(AudioTagEditorEngine::readMetadata(file).title, QStringLiteral("Kept"));
    }
}

TEST_F(AudioTagEditorEngineTest, failedWritesLeaveTheFileByteForByte)
{
    for (const QString& name : {QStringLiteral("f.mp3"), QStringLiteral("f.flac")}) {
        const QString file = path(name);
        name.endsWith(QStringLiteral("mp3")) ? makeMp3(file) : makeFlac(file);
        const QByteArray before = readFile(file);
        try {
            // The limit object lives inside the try block, so it is gone before the handler runs
            // and before the next round makes its file.
            const FileSizeLimit limit(1024); // far below the size of the new file
            AudioTagEditorEngine::writeMetadata({.title = QStringLiteral("Lost")}, file);
            ADD_FAILURE() << "the write past the size limit succeeded";
        } catch (const AudioTagError& error) {
            EXPECT_EQ(error.errorCase(), AudioTagError::Case::fileWriteFailed) << error.description().toStdString();
            EXPECT_TRUE(error.description().startsWith(QStringLiteral("Could not write metadata atomically: ")));
        }
        EXPECT_EQ(readFile(file), before) << name.toStdString();
        // The first round leaves f.mp3 alone in the directory, and the second finds f.mp3 and
        // f.flac. Hidden files are counted too, since a temporary file may start with a dot.
        EXPECT_EQ(QDir(m_home.path()).entryList(QDir::Files | QDir::Hidden).size(), name.endsWith(QStringLiteral("mp3")) ? 1 : 2)
            << "no temporary file is left behind";
    }
}

TEST_F(AudioTagEditorEngineTest, unreadableFilesFailWithTheirReason)
{
    // The reason is the system's own text for a missing file, passed on behind the fixed prefix.
    // The failure counts as a read failure because the old content has to be read before anything
    // is written.
    const struct {
        QString path;
        const char* reason;
    } cases[] = {
        {path(QStringLiteral("missing.mp3")), "No such file or directory"},
        {path(QStringLiteral("missing.flac")), "No such file or directory"},
    };
    for (const auto& c : cases) {
        try {
            AudioTagEditorEngine::writeMetadata({}, c.path);
            ADD_FAILURE() << "a missing file was written";
        } catch (const AudioTagError& error) {
            EXPECT_EQ(error.errorCase(), AudioTagError::Case::fileReadFailed);
            EXPECT_TRUE(error.description().startsWith(QStringLiteral("Could not read audio file: ")));
            EXPECT_TRUE(error.description().contains(QString::fromLatin1(c.reason))) << error.description().toStdString();
        }
        // The failed write must not leave a new file under the missing name.
        EXPECT_FALSE(QFile::exists(c.path));
    }
}

} // namespace
