/*
 * Checks the scan and duplicates commands through their exit codes, error text and JSON lines.
 * ffmpeg makes small tagged files in a temporary home, and the commands run on that folder, on a
 * library saved by an earlier scan, or on both. Results of separate runs are compared as whole
 * records, which shows that stored data is reused and not made anew.
 */
#include "cli/CliRunner.h"
#include "support/ExternalTool.h"
#include "support/TemporaryHome.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

class ScanCommandTest : public ::testing::Test {
protected:
    // The file suffix decides the format that ffmpeg writes. Tags are passed as ready ffmpeg
    // arguments, such as "-metadata", "title=Bee".
    QString tone(const QString& relativePath, double seconds, const QStringList& tags = {})
    {
        const QString path = m_home.filePath(relativePath);
        // ffmpeg does not create missing folders, so the parent has to exist first.
        QDir().mkpath(QFileInfo(path).path());
        QStringList arguments = {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-f"), QStringLiteral("lavfi"),
                                 QStringLiteral("-i"), QStringLiteral("sine=duration=%1").arg(seconds)};
        // The tags stand between the input and the output path, because ffmpeg applies options to
        // the file that follows them.
        arguments << tags << path;
        EXPECT_EQ(runExternalTool(QStringLiteral("ffmpeg"), arguments).exitCode, 0);
        return path;
    }

    // A byte-identical copy in a subfolder, and a remastered song with a featured guest next to the original.
    QString duplicatesFolder()
    {
        // A plain file copy keeps bytes and tags alike, so this pair matches by content hash and
        // also by metadata.
        const QString original = tone(QStringLiteral("Dups/one.flac"), 1, {QStringLiteral("-metadata"), QStringLiteral("title=Copy")});
        QDir().mkpath(m_home.filePath(QStringLiteral("Dups/sub")));
        EXPECT_TRUE(QFile::copy(original, m_home.filePath(QStringLiteral("Dups/sub/one again.flac"))));
        // This pair differs in format, in length (2 s and 3 s) and in the extra words in title and
        // artist, so only a loose comparison of the tags can bring it together.
        const QStringList song = {QStringLiteral("-metadata"), QStringLiteral("title=Song (Remastered 2011)"),
                                  QStringLiteral("-metadata"), QStringLiteral("artist=Artist feat. Guest")};
        tone(QStringLiteral("Dups/song.mp3"), 2, song);
        tone(QStringLiteral("Dups/song.flac"), 3, {QStringLiteral("-metadata"), QStringLiteral("title=Song"),
                                                  QStringLiteral("-metadata"), QStringLiteral("artist=Artist")});
        return m_home.filePath(QStringLiteral("Dups"));
    }

    TemporaryHome m_home;
};

TEST_F(ScanCommandTest, printsTracksAndSavesThemLikeARescan)
{
    tone(QStringLiteral("Music/a.flac"), 1);
    tone(QStringLiteral("Music/b.mp3"), 1, {QStringLiteral("-metadata"), QStringLiteral("title=Bee")});
    const QString folder = m_home.filePath(QStringLiteral("Music"));
    const QString library = m_home.filePath(QStringLiteral("lib"));
    QDir().mkpath(library);

    const ExternalToolRun first = runCli({QStringLiteral("scan"), QStringLiteral("--library-dir"), library, QStringLiteral("--save"), folder});
    ASSERT_EQ(first.exitCode, 0) << first.err.toStdString();
    const QList<QJsonObject> tracks = cliJsonLines(first.out);
    ASSERT_EQ(tracks.size(), 2);
    for (const QJsonObject& track : tracks) {
        EXPECT_TRUE(track.value(QStringLiteral("url")).toString().startsWith(QStringLiteral("file://")));
        EXPECT_TRUE(track.contains(QStringLiteral("codec")));
        EXPECT_TRUE(track.contains(QStringLiteral("dateAdded")));
    }
    EXPECT_TRUE(first.err.isEmpty()) << "no progress line when stderr is not a terminal";

    // Reads the count back from the library folder, which proves that --save wrote the tracks.
    const ExternalToolRun stats = runCli({QStringLiteral("library"), QStringLiteral("stats"), QStringLiteral("--library-dir"), library});
    EXPECT_EQ(QJsonDocument::fromJson(stats.out.toUtf8()).object().value(QStringLiteral("tracks")).toInt(), 2);

    // A second scan reuses the stored records: the same identities come back.
    const ExternalToolRun second = runCli({QStringLiteral("scan"), QStringLiteral("--library-dir"), library, folder});
    ASSERT_EQ(second.exitCode, 0);
    // Whole records are compared, dateAdded included, so a track that was added afresh would
    // differ.
    EXPECT_EQ(cliJsonLines(second.out), tracks);
}

TEST_F(ScanCommandTest, relativeFoldersGiveAbsoluteLocations)
{
    tone(QStringLiteral("Music/a.flac"), 1);
    const QString previous = QDir::currentPath();
    // runCli takes no working directory, so the test's own is changed for the call. It is put back
    // before the next ASSERT can leave the test, since later tests share it.
    ASSERT_TRUE(QDir::setCurrent(m_home.path()));
    const ExternalToolRun run = runCli({QStringLiteral("scan"), QStringLiteral("Music")});
    QDir::setCurrent(previous);
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QList<QJsonObject> tracks = cliJsonLines(run.out);
    ASSERT_EQ(tracks.size(), 1);
    EXPECT_EQ(tracks[0].value(QStringLiteral("url")).toString(),
              QUrl::fromLocalFile(m_home.filePath(QStringLiteral("Music/a.flac"))).toString());
}

// A folder that is missing is only a warning, and the run still ends with 0. Giving no folder at
// all is a usage mistake and ends with 2.
TEST_F(ScanCommandTest, unavailableFoldersAreReported)
{
    const ExternalToolRun run = runCli({QStringLiteral("scan"), m_home.filePath(QStringLiteral("unplugged"))});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_TRUE(run.out.isEmpty());
    EXPECT_TRUE(run.err.contains(QStringLiteral("is not available; its known tracks are kept"))) << run.err.toStdString();
    EXPECT_EQ(runCli({QStringLiteral("scan")}).exitCode, 2);
}

TEST_F(ScanCommandTest, duplicatesPrintsGroupsAndASummary)
{
    const QString folder = duplicatesFolder();

    const ExternalToolRun run = runCli({QStringLiteral("duplicates"), folder});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QList<QJsonObject> lines = cliJsonLines(run.out);
    // One line for the exact pair, one for the fuzzy pair and a summary at the end. The copies
    // share their tags too, but are not listed a second time as a fuzzy group.
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines[0].value(QStringLiteral("kind")), QStringLiteral("exactSHA256"));
    EXPECT_EQ(lines[1].value(QStringLiteral("kind")), QStringLiteral("metadataFuzzy"));
    EXPECT_EQ(lines[1].value(QStringLiteral("recommended")), m_home.filePath(QStringLiteral("Dups/song.flac")));
    // The remaster note and the featured guest are gone from the reason, which shows the names
    // that the two songs were matched on.
    EXPECT_EQ(lines[1].value(QStringLiteral("matchReason")), QStringLiteral("Artist \u2013 Song (\u00B13s)"));
    const QJsonObject summary = lines[2].value(QStringLiteral("summary")).toObject();
    EXPECT_EQ(summary.value(QStringLiteral("tracks")).toInt(), 4);
    EXPECT_EQ(summary.value(QStringLiteral("exactGroups")).toInt(), 1);
    EXPECT_EQ(summary.value(QStringLiteral("fuzzyGroups")).toInt(), 1);
    // Each of the two groups has two tracks and keeps one, so 1 + 1 are redundant.
    EXPECT_EQ(summary.value(QStringLiteral("redundantTracks")).toInt(), 2);

    // The songs are 1 s apart, more than the 0.5 s allowed here. Without hashing, the copies can
    // only be found through their tags.
    const ExternalToolRun strict = runCli({QStringLiteral("duplicates"), QStringLiteral("--tolerance"), QStringLiteral("0.5"),
                                           QStringLiteral("--no-hash"), folder});
    const QList<QJsonObject> strictLines = cliJsonLines(strict.out);
    // One group and the summary make two lines.
    ASSERT_EQ(strictLines.size(), 2) << "the copies share their tags: one fuzzy group; the songs are too far apart";
    EXPECT_EQ(strictLines[0].value(QStringLiteral("kind")), QStringLiteral("metadataFuzzy"));

    EXPECT_EQ(runCli({QStringLiteral("duplicates"), QStringLiteral("--tolerance"), QStringLiteral("soon"), folder}).exitCode, 2);
}

TEST_F(ScanCommandTest, duplicatesSearchesTheStoredLibraryWithoutFolders)
{
    const QString folder = duplicatesFolder();
    const QString library = m_home.filePath(QStringLiteral("lib"));
    QDir().mkpath(library);
    ASSERT_EQ(runCli({QStringLiteral("scan"), QStringLiteral("--library-dir"), library, QStringLiteral("--save"), folder}).exitCode, 0);
    // This run without a library is the yardstick for the two stored variants below.
    const ExternalToolRun scanned = runCli({QStringLiteral("duplicates"), folder});
    ASSERT_EQ(scanned.exitCode, 0) << scanned.err.toStdString();

    // The stored records alone give the same groups; with folders as well, the scan reuses them.
    const ExternalToolRun stored = runCli({QStringLiteral("duplicates"), QStringLiteral("--library-dir"), library});
    ASSERT_EQ(stored.exitCode, 0) << stored.err.toStdString();
    EXPECT_EQ(cliJsonLines(stored.out), cliJsonLines(scanned.out));
    const ExternalToolRun both = runCli({QStringLiteral("duplicates"), QStringLiteral("--library-dir"), library, folder});
    EXPECT_EQ(cliJsonLines(both.out), cliJsonLines(scanned.out));

    // A file gone since the library was stored takes no part in the exact pass.
    ASSERT_TRUE(QFile::remove(m_home.filePath(QStringLiteral("Dups/sub/one again.flac"))));
    // The library is not scanned again, so it still lists the removed file.
    const QList<QJsonObject> afterRemoval =
        cliJsonLines(runCli({QStringLiteral("duplicates"), QStringLiteral("--library-dir"), library}).out);
    // Guards the last() call below, which needs a list that is not empty.
    ASSERT_FALSE(afterRemoval.isEmpty());
    // Only one of the two copies is left to hash, and a single file makes no group.
    EXPECT_EQ(afterRemoval.last().value(QStringLiteral("summary")).toObject().value(QStringLiteral("exactGroups")).toInt(), 0);

    const ExternalToolRun neither = runCli({QStringLiteral("duplicates")});
    EXPECT_EQ(neither.exitCode, 2);
    EXPECT_TRUE(neither.err.contains(QStringLiteral("No folder given."))) << neither.err.toStdString();
    // Overwrites the stored library, so this has to stay after the checks that read it.
    QFile broken(library + QStringLiteral("/library.json"));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly | QIODevice::Truncate));
    broken.write("{ not json");
    broken.close();
    // The arguments are valid and only the stored data cannot be read, hence exit code 1 and not
    // 2.
    EXPECT_EQ(runCli({QStringLiteral("duplicates"), QStringLiteral("--library-dir"), library}).exitCode, 1);
}

} // namespace
