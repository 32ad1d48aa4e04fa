#include "core/tags/AudioTagEditorEngine.h"
#include "support/AudioFixtureTools.h"
#include "support/TagMetadataPrinter.h"
#include "support/TemporaryHome.h"

#include <QDir>

#include <gtest/gtest.h>

using namespace AudioFixtureTools;

// Inputs that once broke a reader or writer, kept in fixtures/ under names that say what they show.
// Every one must survive the round trip the fuzz targets check (read, write what was read, read again)
// and the file must never be made worse; some also have an exact expectation below.

namespace {

const QString fixtures = QStringLiteral(ZORV_TAG_FIXTURES_DIR);

QStringList fixtureNames(const QStringList& suffixes)
{
    QStringList patterns;
    for (const QString& suffix : suffixes)
        patterns.append(QStringLiteral("*.") + suffix);
    return QDir(fixtures).entryList(patterns, QDir::Files, QDir::Name);
}

AudioTagMetadata withoutEmptyTexts(AudioTagMetadata metadata)
{
    for (std::optional<QString>* text : {&metadata.title, &metadata.artist, &metadata.album, &metadata.albumArtist,
                                         &metadata.genre, &metadata.comment}) {
        if (*text && (*text)->isEmpty())
            text->reset();
    }
    return metadata;
}

TEST(RegressionFixturesTest, flacFixturesSurviveAReadWriteRead)
{
    const QStringList names = fixtureNames({QStringLiteral("flac")});
    ASSERT_FALSE(names.isEmpty());
    for (const QString& name : names) {
        TemporaryHome home;
        const QString copy = home.filePath(name);
        const QByteArray original = readFile(fixtures + u'/' + name);
        writeFile(copy, original);
        AudioTagMetadata read;
        try {
            read = AudioTagEditorEngine::readFLACMetadata(copy);
        } catch (const AudioTagError&) {
            EXPECT_THROW(AudioTagEditorEngine::writeFLACMetadata({}, copy), AudioTagError) << name.toStdString();
            EXPECT_EQ(readFile(copy), original) << name.toStdString();
            continue;
        }
        EXPECT_EQ(AudioTagEditorEngine::parseFLACMetadata(original), read) << name.toStdString();
        try {
            AudioTagEditorEngine::writeFLACMetadata(read, copy);
            EXPECT_EQ(withoutEmptyTexts(AudioTagEditorEngine::readFLACMetadata(copy)), withoutEmptyTexts(read))
                << name.toStdString();
        } catch (const AudioTagError& error) {
            EXPECT_EQ(error.errorCase(), AudioTagError::Case::invalidFLACHeader) << name.toStdString();
            EXPECT_EQ(readFile(copy), original) << name.toStdString();
        }
    }
}

TEST(RegressionFixturesTest, id3FixturesSurviveAReadWriteRead)
{
    const QStringList names = fixtureNames({QStringLiteral("id3"), QStringLiteral("mp3")});
    ASSERT_FALSE(names.isEmpty());
    for (const QString& name : names) {
        TemporaryHome home;
        const QString copy = home.filePath(name + QStringLiteral(".mp3"));
        const QByteArray original = readFile(fixtures + u'/' + name);
        writeFile(copy, original);
        const QStringList exiftoolBefore = exiftoolId3v2Tags(copy);
        const AudioTagMetadata read = AudioTagEditorEngine::readID3v2Metadata(copy);
        try {
            AudioTagEditorEngine::writeID3v23(read, copy);
        } catch (const AudioTagError& error) {
            // A tag that cannot be walked to its end is refused, and the file stays as it was.
            EXPECT_EQ(error.errorCase(), AudioTagError::Case::unreadableID3v2Tag) << name.toStdString();
            EXPECT_EQ(readFile(copy), original) << name.toStdString();
            continue;
        }
        EXPECT_EQ(AudioTagEditorEngine::readID3v2Metadata(copy), read) << name.toStdString();
        if (original[3] != 2) { // ID3v2.2 frames come back under their ID3v2.3 names
            EXPECT_EQ(exiftoolId3v2Tags(copy), exiftoolBefore) << name.toStdString();
        }
    }
}

TEST(RegressionFixturesTest, namedFixturesReadAsExpected)
{
    const struct {
        const char* name;
        AudioTagMetadata beforeWrite;
        AudioTagMetadata written;
        AudioTagMetadata afterWrite;
    } cases[] = {
        // The last PICTURE block is empty: the earlier one is shown and must not be lost by a write.
        {"damaged-later-picture.flac",
         {.title = QStringLiteral("Shown cover"), .artworkData = QByteArray("\xFF\xD8\xFF\xE0 shown cover"),
          .artworkMimeType = QStringLiteral("image/jpeg")},
         {.title = QStringLiteral("Renamed")},
         {.title = QStringLiteral("Renamed"), .artworkData = QByteArray("\xFF\xD8\xFF\xE0 shown cover"),
          .artworkMimeType = QStringLiteral("image/jpeg")}},
        // DESCRIPTION is read as the comment; an edited comment must not be undone by it.
        {"description-after-comment.flac", {.comment = QStringLiteral("old player note")},
         {.comment = QStringLiteral("edited")}, {.comment = QStringLiteral("edited")}},
    };
    for (const auto& c : cases) {
        TemporaryHome home;
        const QString copy = home.filePath(QString::fromLatin1(c.name));
        writeFile(copy, readFile(fixtures + u'/' + QString::fromLatin1(c.name)));
        EXPECT_EQ(AudioTagEditorEngine::readMetadata(copy), c.beforeWrite) << c.name;
        AudioTagEditorEngine::writeMetadata(c.written, copy);
        EXPECT_EQ(AudioTagEditorEngine::readMetadata(copy), c.afterWrite) << c.name;
    }
}

TEST(RegressionFixturesTest, anApeTagAddedAfterAudioThatReadsTagIsFoundAgain)
{
    // 128 bytes before the end of the tag the writer appends, the audio happens to read "TAG": taken for
    // an ID3v1 tag, it hid the new APEv2 tag from the reader.
    TemporaryHome home;
    const QString path = home.filePath(QStringLiteral("copy.wv"));
    const QByteArray original = readFile(fixtures + QStringLiteral("/audio-that-reads-TAG-where-a-new-ape-tag-ends.wv"));
    writeFile(path, original);
    AudioTagEditorEngine::writeMetadata({.title = QStringLiteral("Fuzzed")}, path);
    EXPECT_EQ(AudioTagEditorEngine::readMetadata(path).title, QStringLiteral("Fuzzed"));
    EXPECT_TRUE(readFile(path).startsWith(original));
}

} // namespace
