/*
 * Runs the scan and duplicates commands as processes of their own over short tones made with
 * ffmpeg, and reads tracks and groups as JSON lines from standard output and the summary of a save
 * from standard error. The first fixture just makes files. The second builds on it: it saves a
 * scanned library, adds a listener's data through MusicLibraryStore and keeps a copy, against
 * which the tests compare what a later scan leaves on disk. The last two tests hold the library's
 * writer lock in the test process itself, to see how a scan behaves while somebody else has it.
 */
#include "cli/CliRunner.h"
#include "core/library/LibraryFileCodec.h"
#include "core/library/LibraryWriterLock.h"
#include "core/library/MusicLibraryStore.h"
#include "support/EnvironmentOverride.h"
#include "support/ExternalTool.h"
#include "support/TemporaryHome.h"
#include "support/TrackFixtures.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QCoreApplication>
#include <QProcess>
#include <QUrl>

#include <chrono>
#include <thread>

#include <gtest/gtest.h>

namespace {

class ScanCommandTest : public ::testing::Test {
protected:
    // ffmpeg does not overwrite an existing file without being told to, so a test that remakes a
    // file has to remove it first.
    QString tone(const QString& relativePath, double seconds, const QStringList& tags = {})
    {
        const QString path = m_home.filePath(relativePath);
        // ffmpeg does not create missing folders.
        QDir().mkpath(QFileInfo(path).path());
        QStringList arguments = {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-f"), QStringLiteral("lavfi"),
                                 QStringLiteral("-i"), QStringLiteral("sine=duration=%1").arg(seconds)};
        // ffmpeg applies options to the next file named, so the tags must stand between the input
        // and the output path. The extension of the path picks the format.
        arguments << tags << path;
        EXPECT_EQ(runExternalTool(QStringLiteral("ffmpeg"), arguments).exitCode, 0);
        return path;
    }

    // A byte-identical copy in a subfolder, and a remastered song with a featured guest next to the original.
    QString duplicatesFolder()
    {
        // Copied as a file below and not encoded twice, so that the bytes are certain to match.
        const QString original = tone(QStringLiteral("Dups/one.flac"), 1, {QStringLiteral("-metadata"), QStringLiteral("title=Copy")});
        QDir().mkpath(m_home.filePath(QStringLiteral("Dups/sub")));
        EXPECT_TRUE(QFile::copy(original, m_home.filePath(QStringLiteral("Dups/sub/one again.flac"))));
        // The two songs differ in format and so in bytes; they can be paired by their tags alone.
        // They last 2 s and 3 s, which the tests use by searching with a tolerance on either side
        // of that one second.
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

    // The library folder is still empty here, so both files count as added.
    const ExternalToolRun first = runCli({QStringLiteral("scan"), QStringLiteral("--library-dir"), library, QStringLiteral("--save"), folder});
    ASSERT_EQ(first.exitCode, 0) << first.err.toStdString();
    const QList<QJsonObject> tracks = cliJsonLines(first.out);
    ASSERT_EQ(tracks.size(), 2);
    for (const QJsonObject& track : tracks) {
        EXPECT_TRUE(track.value(QStringLiteral("url")).toString().startsWith(QStringLiteral("file://")));
        EXPECT_TRUE(track.contains(QStringLiteral("codec")));
        EXPECT_TRUE(track.contains(QStringLiteral("dateAdded")));
    }
    EXPECT_FALSE(first.err.contains(QStringLiteral("Scanning"))) << "no progress line when stderr is not a terminal";
    EXPECT_EQ(first.err, QStringLiteral("Library saved: 2 added, 0 updated, 0 removed, 0 kept.\n"));

    // Reads the count back through another command, which shows that the tracks reached the disk
    // and not just the output.
    const ExternalToolRun stats = runCli({QStringLiteral("library"), QStringLiteral("stats"), QStringLiteral("--library-dir"), library});
    EXPECT_EQ(QJsonDocument::fromJson(stats.out.toUtf8()).object().value(QStringLiteral("tracks")).toInt(), 2);

    // A second scan reuses the stored records: the same identities come back.
    const ExternalToolRun second = runCli({QStringLiteral("scan"), QStringLiteral("--library-dir"), library, folder});
    ASSERT_EQ(second.exitCode, 0);
    // Whole objects are compared, in order, so a dateAdded set anew by the second scan would fail.
    EXPECT_EQ(cliJsonLines(second.out), tracks);
}

TEST_F(ScanCommandTest, relativeFoldersGiveAbsoluteLocations)
{
    tone(QStringLiteral("Music/a.flac"), 1);
    const QString previous = QDir::currentPath();
    // The child process inherits the working directory, which is what gives "Music" its meaning.
    ASSERT_TRUE(QDir::setCurrent(m_home.path()));
    const ExternalToolRun run = runCli({QStringLiteral("scan"), QStringLiteral("Music")});
    // Put back before the first check on the result: a failed ASSERT leaves the test at once, and
    // later tests would then run in a folder that is gone.
    QDir::setCurrent(previous);
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QList<QJsonObject> tracks = cliJsonLines(run.out);
    ASSERT_EQ(tracks.size(), 1);
    EXPECT_EQ(tracks[0].value(QStringLiteral("url")).toString(),
              QUrl::fromLocalFile(m_home.filePath(QStringLiteral("Music/a.flac"))).toString());
}

TEST_F(ScanCommandTest, unavailableFoldersAreReported)
{
    const ExternalToolRun run = runCli({QStringLiteral("scan"), m_home.filePath(QStringLiteral("unplugged"))});
    // A folder that cannot be found is reported and is no failure; giving no folder at all is a
    // usage mistake and exits with 2, as the last check shows.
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
    // One exact group, one fuzzy group and the summary. The two copies also share their tags, yet
    // they are not reported a second time as a fuzzy group.
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines[0].value(QStringLiteral("kind")), QStringLiteral("exactSHA256"));
    EXPECT_EQ(lines[1].value(QStringLiteral("kind")), QStringLiteral("metadataFuzzy"));
    EXPECT_EQ(lines[1].value(QStringLiteral("recommended")), m_home.filePath(QStringLiteral("Dups/song.flac")));
    // The remaster note and the featured guest are gone from the text: "Song (Remastered 2011)" by
    // "Artist feat. Guest" and "Song" by "Artist" meet as the same song. The escapes are an en
    // dash and a plus-minus sign, and 3 s is the tolerance when none is given.
    EXPECT_EQ(lines[1].value(QStringLiteral("matchReason")), QStringLiteral("Artist \u2013 Song (\u00B13s)"));
    const QJsonObject summary = lines[2].value(QStringLiteral("summary")).toObject();
    EXPECT_EQ(summary.value(QStringLiteral("tracks")).toInt(), 4);
    EXPECT_EQ(summary.value(QStringLiteral("exactGroups")).toInt(), 1);
    EXPECT_EQ(summary.value(QStringLiteral("fuzzyGroups")).toInt(), 1);
    // One track per group is kept, so two groups of two leave two of the four redundant.
    EXPECT_EQ(summary.value(QStringLiteral("redundantTracks")).toInt(), 2);

    // Without hashing, the copies can be found by their tags alone, and their lengths do not
    // differ. The songs are 1 s apart, which is more than 0.5.
    const ExternalToolRun strict = runCli({QStringLiteral("duplicates"), QStringLiteral("--tolerance"), QStringLiteral("0.5"),
                                           QStringLiteral("--no-hash"), folder});
    const QList<QJsonObject> strictLines = cliJsonLines(strict.out);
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
    // The reference for the comparisons below, taken while the files are still complete.
    const ExternalToolRun scanned = runCli({QStringLiteral("duplicates"), folder});
    ASSERT_EQ(scanned.exitCode, 0) << scanned.err.toStdString();

    // The stored records alone give the same groups; with folders as well, the scan reuses them.
    const ExternalToolRun stored = runCli({QStringLiteral("duplicates"), QStringLiteral("--library-dir"), library});
    ASSERT_EQ(stored.exitCode, 0) << stored.err.toStdString();
    // Compares the lines whole, summary included, so the groups, their order and the counts must
    // agree.
    EXPECT_EQ(cliJsonLines(stored.out), cliJsonLines(scanned.out));
    const ExternalToolRun both = runCli({QStringLiteral("duplicates"), QStringLiteral("--library-dir"), library, folder});
    EXPECT_EQ(cliJsonLines(both.out), cliJsonLines(scanned.out));

    // A file gone since the library was stored takes no part in the exact pass.
    ASSERT_TRUE(QFile::remove(m_home.filePath(QStringLiteral("Dups/sub/one again.flac"))));
    const QList<QJsonObject> afterRemoval =
        cliJsonLines(runCli({QStringLiteral("duplicates"), QStringLiteral("--library-dir"), library}).out);
    // last() needs at least one line, so an empty output has to stop the test here.
    ASSERT_FALSE(afterRemoval.isEmpty());
    // The summary is the last line. The stored library still lists the removed file, but there are
    // no bytes left to compare, so the pair is no exact group any more.
    EXPECT_EQ(afterRemoval.last().value(QStringLiteral("summary")).toObject().value(QStringLiteral("exactGroups")).toInt(), 0);

    const ExternalToolRun neither = runCli({QStringLiteral("duplicates")});
    EXPECT_EQ(neither.exitCode, 2);
    EXPECT_TRUE(neither.err.contains(QStringLiteral("No folder given."))) << neither.err.toStdString();
    // Replaces the stored library with text that is not JSON: the command must fail with 1 and not
    // take it for an empty library.
    QFile broken(library + QStringLiteral("/library.json"));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly | QIODevice::Truncate));
    broken.write("{ not json");
    broken.close();
    EXPECT_EQ(runCli({QStringLiteral("duplicates"), QStringLiteral("--library-dir"), library}).exitCode, 1);
}

// A library as a listener has it: two tracks from ~/Music with plays, a favourite, a rating, lyrics
// and a playlist, saved by the studio's store.
class LibraryWritingScanTest : public ScanCommandTest {
protected:
    // The tool makes the records, then the store is used to add what a scan cannot know. The
    // checks are fatal because gtest skips the test body after a fatal failure here, and the tests
    // index the two tracks directly.
    void SetUp() override
    {
        tone(QStringLiteral("Music/a.flac"), 1);
        tone(QStringLiteral("Music/b.mp3"), 1);
        const ExternalToolRun first = runCli({QStringLiteral("scan"), QStringLiteral("--library-dir"), m_library,
                                              QStringLiteral("--save"), m_home.filePath(QStringLiteral("Music"))});
        ASSERT_EQ(first.exitCode, 0) << first.err.toStdString();
        MusicLibrarySnapshot library = store().loadLibrary();
        ASSERT_EQ(library.tracks.size(), 2);
        for (qsizetype i = 0; i < library.tracks.size(); ++i) {
            AudioTrack& track = library.tracks[i];
            // Different for each track, so mixed-up records show: 60 and 61 plays, together the
            // 121 that the replace test expects. The first track alone is a favourite.
            track.playCount = 60 + int(i);
            track.isFavorite = i == 0;
            track.rating = 4;
            track.lyricsPath = m_home.filePath(QStringLiteral("lyrics %1.lrc").arg(i));
            // Fixed moments long past, so a scan that put in the current time would be noticed.
            track.dateAdded = QDateTime::fromSecsSinceEpoch(1'600'000'000 + i, Qt::UTC);
        }
        library.playlists = {samplePlaylist(0, {library.tracks[0].url.toLocalFile()})};
        store().saveLibrary(library);
        // The library as it was handed to the store; comparing a later load with it also covers
        // the way through the file.
        m_before = library;
    }

    MusicLibraryStore& store() { return m_store; }
    // The extra arguments go last: folders, or further options followed by folders.
    QStringList scanSave(const QStringList& extra) const
    {
        return QStringList{QStringLiteral("scan"), QStringLiteral("--library-dir"), m_library, QStringLiteral("--save")} + extra;
    }

    // Depends on m_home, which exists by now because the base class is built first. It must stay
    // above m_store, since members are initialised in the order of their declaration and the store
    // takes this path.
    const QString m_library = m_home.filePath(QStringLiteral("lib"));
    MusicLibraryStore m_store{m_library};
    MusicLibrarySnapshot m_before;
};

TEST_F(LibraryWritingScanTest, savingTheScanOfAnotherFolderKeepsEveryTrackWhole)
{
    tone(QStringLiteral("Downloads/new-album/c.flac"), 1);
    const ExternalToolRun run = runCli(scanSave({m_home.filePath(QStringLiteral("Downloads/new-album"))}));
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    // The two tracks from Music lie outside the scanned folder, so they count as kept and not as
    // removed.
    EXPECT_EQ(run.err, QStringLiteral("Library saved: 1 added, 0 updated, 0 removed, 2 kept.\n"));

    const MusicLibrarySnapshot after = store().loadLibrary();
    ASSERT_EQ(after.tracks.size(), 3);
    // The new track comes after the old ones, so the first two can be compared whole with the
    // copy.
    EXPECT_EQ(after.tracks.mid(0, 2), m_before.tracks) << "ids, plays, favourite, rating, lyrics and dates as they were";
    EXPECT_EQ(after.tracks[2].url, QUrl::fromLocalFile(m_home.filePath(QStringLiteral("Downloads/new-album/c.flac"))));
    EXPECT_EQ(after.playlists, m_before.playlists);
    EXPECT_FALSE(QFile::exists(store().previousLibraryFilePath())) << "a merge replaces nothing";
}

TEST_F(LibraryWritingScanTest, aRescanOfTheFolderUpdatesItsFilesAndDropsOnlyTheOneThatIsGone)
{
    ASSERT_TRUE(QFile::remove(m_home.filePath(QStringLiteral("Music/b.mp3"))));
    // Made anew, longer: a changed file keeps what the user gave it.
    ASSERT_TRUE(QFile::remove(m_home.filePath(QStringLiteral("Music/a.flac"))));
    // Two seconds where the first file had one, so that the new length shows the file was read
    // again.
    tone(QStringLiteral("Music/a.flac"), 2);
    const ExternalToolRun run = runCli(scanSave({m_home.filePath(QStringLiteral("Music"))}));
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    // Both old tracks lie inside the scanned folder: a was changed and counts as updated, b is
    // missing and counts as removed, and nothing is left to be kept.
    EXPECT_EQ(run.err, QStringLiteral("Library saved: 0 added, 1 updated, 1 removed, 0 kept.\n"));
    const MusicLibrarySnapshot after = store().loadLibrary();
    ASSERT_EQ(after.tracks.size(), 1);
    const AudioTrack& was = m_before.tracks[0];
    const AudioTrack& now = after.tracks[0];
    // The old record is carried over: identity, plays, favourite, rating, lyrics and date stay,
    // while the duration checked last comes from the new file.
    EXPECT_EQ(now.id, was.id);
    EXPECT_EQ(now.playCount, was.playCount);
    EXPECT_EQ(now.isFavorite, was.isFavorite);
    EXPECT_EQ(now.rating, was.rating);
    EXPECT_EQ(now.lyricsPath, was.lyricsPath);
    EXPECT_EQ(now.dateAdded, was.dateAdded);
    EXPECT_NEAR(now.duration, 2.0, 0.05) << "read again from the file";
}

TEST_F(LibraryWritingScanTest, replaceDropsWhatTheScanDidNotFindSaysWhatAndKeepsTheLibraryBefore)
{
    // The raw bytes, taken before any command runs, so that the backup can be held to an exact
    // copy and not just to equal content. A failed read gives an empty array, which the comparison
    // at the end would show.
    const QByteArray before = [&] {
        QFile file(store().libraryFilePath());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }();
    tone(QStringLiteral("Downloads/new-album/c.flac"), 1);
    const QString album = m_home.filePath(QStringLiteral("Downloads/new-album"));
    // Refused as a usage mistake, so the library file is still the one read above when the real
    // run starts.
    EXPECT_EQ(runCli({QStringLiteral("scan"), QStringLiteral("--replace"), album}).exitCode, 2) << "--replace needs --save";

    const ExternalToolRun run = runCli(scanSave({QStringLiteral("--replace"), album}));
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    // 60 plus 61 plays, and the one favourite.
    EXPECT_TRUE(run.err.contains(QStringLiteral("dropped 2 tracks that the scan did not find (121 plays, 1 favourites)")))
        << run.err.toStdString();
    // The message has to say where the old library went and name each dropped file, so that the
    // user can undo the step.
    EXPECT_TRUE(run.err.contains(store().previousLibraryFilePath())) << run.err.toStdString();
    for (const AudioTrack& dropped : m_before.tracks)
        EXPECT_TRUE(run.err.contains(QStringLiteral("Dropped: ") + dropped.url.toLocalFile())) << run.err.toStdString();

    EXPECT_EQ(store().loadLibrary().tracks.size(), 1);
    QFile previous(store().previousLibraryFilePath());
    ASSERT_TRUE(previous.open(QIODevice::ReadOnly));
    EXPECT_EQ(previous.readAll(), before) << "undone by hand by putting it back";
}

TEST_F(LibraryWritingScanTest, twoWritersAtOnceTakeTurnsAndBothResultsStay)
{
    tone(QStringLiteral("X/x.flac"), 1);
    tone(QStringLiteral("Y/y.flac"), 1);
    // Held here first, so that both writers are surely waiting at the same time.
    LibraryWriterLock::Attempt held = LibraryWriterLock::tryAcquire(
        m_library, LibraryWriterLock::Holder::thisProcess(QString::fromLatin1(LibraryWriterLock::Holder::cliProgram)));
    ASSERT_TRUE(held.lock);
    // Started directly, as both writers must run at the same time.
    QProcess writers[2];
    const QString folders[2] = {m_home.filePath(QStringLiteral("X")), m_home.filePath(QStringLiteral("Y"))};
    QString errors[2];
    for (int i = 0; i < 2; ++i)
        writers[i].start(QStringLiteral(ZORV_CLI_PATH), scanSave({folders[i]}));
    // A steady clock, so a change of the system time neither cuts the wait short nor stretches it.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!(errors[0].contains(u"Waiting for") && errors[1].contains(u"Waiting for"))
           && std::chrono::steady_clock::now() < deadline) {
        for (int i = 0; i < 2; ++i) {
            // Mainly the pause between two looks: it waits for standard output, while the text
            // wanted here comes on standard error and is fetched by the next line in any case.
            writers[i].waitForReadyRead(50);
            // Appended, because a message may arrive in pieces.
            errors[i] += QString::fromUtf8(writers[i].readAllStandardError());
        }
    }
    // The lock is held by this test process, but under the command-line program's name, so that is
    // the name the waiting writer prints.
    ASSERT_TRUE(errors[0].contains(u"Waiting for zorvmusic-cli (process")) << errors[0].toStdString();
    ASSERT_TRUE(errors[1].contains(u"Waiting for")) << errors[1].toStdString();
    EXPECT_EQ(store().loadLibrary().tracks, m_before.tracks) << "nobody wrote while the lock was held";

    // Must come before the waits below: until the lock is free, neither writer can finish.
    held.lock.reset();
    for (QProcess& writer : writers) {
        ASSERT_TRUE(writer.waitForFinished(60'000));
        EXPECT_EQ(writer.exitCode(), 0) << writer.readAllStandardError().toStdString();
    }
    const MusicLibrarySnapshot after = store().loadLibrary();
    // The second writer has to merge into what the first one saved. If it used a library read
    // before it got the lock, the first writer's track would be lost and the count would be 3.
    EXPECT_EQ(after.tracks.size(), 4) << "the first two, X's and Y's";
    EXPECT_EQ(after.tracks.mid(0, 2), m_before.tracks);
    QStringList names;
    for (const AudioTrack& track : after.tracks.mid(2))
        names.append(QFileInfo(track.url.toLocalFile()).fileName());
    // Which writer goes first is open, so the names are sorted before they are compared.
    names.sort();
    EXPECT_EQ(names, (QStringList{QStringLiteral("x.flac"), QStringLiteral("y.flac")}));
}

TEST_F(LibraryWritingScanTest, aStudioThatCannotBeReachedIsNamedAndTheFileIsLeftAlone)
{
    // No session bus for the tool: it must not reach the real one, and the studio is not on it.
    const EnvironmentOverride noBus("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/zorvmusic-test-bus");
    tone(QStringLiteral("Downloads/new-album/c.flac"), 1);
    // A holder that gives no bus name, and one whose name nobody answers to; both must end in the
    // same way.
    for (const QString& busName : {QString(), QStringLiteral(":1.4242")}) {
        SCOPED_TRACE(busName.toStdString());
        const LibraryWriterLock::Holder studio =
            LibraryWriterLock::Holder::thisProcess(QString::fromLatin1(LibraryWriterLock::Holder::studioProgram), busName);
        // Lives for one pass of the loop, so the lock is free again when the next holder asks for
        // it.
        const LibraryWriterLock::Attempt held = LibraryWriterLock::tryAcquire(m_library, studio);
        ASSERT_TRUE(held.lock);
        // The lock stays held for the whole run. Unlike in the test before, where the holder is
        // another command-line run, the scan must not wait for it to be freed but give up.
        const ExternalToolRun run = runCli(scanSave({m_home.filePath(QStringLiteral("Downloads/new-album"))}));
        EXPECT_EQ(run.exitCode, 1);
        // The process id is the test's own, because the holder was made with thisProcess().
        EXPECT_TRUE(run.err.contains(QStringLiteral("is in use by ZorvMusic (process %1)").arg(QCoreApplication::applicationPid())))
            << run.err.toStdString();
        EXPECT_EQ(run.err.count(u'\n'), 1) << "one sentence: " << run.err.toStdString();
        // Compares the whole snapshot, so the tracks and the playlists must both be untouched.
        EXPECT_EQ(store().loadLibrary(), m_before);
    }
}

} // namespace
