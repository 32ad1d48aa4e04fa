/*
 * Runs the command-line tool as a separate process and checks its exit code, output and error
 * text. Success gives 0, a library that can't be read gives 1, and a mistake in the arguments
 * gives 2 along with the usage text. Libraries are written by the test through the store's own
 * code and then read by the tool, so both sides have to agree on the file format.
 */
#include "cli/CliRunner.h"
#include "core/library/LibraryFileCodec.h"
#include "core/library/MusicLibraryStore.h"
#include "support/TemporaryHome.h"
#include "support/TrackFixtures.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

#include <gtest/gtest.h>

namespace {

class CommandLineToolTest : public ::testing::Test {
protected:
    // A stored library with a mix of formats: 2 hi-res lossless, 1 plain lossless, 2 lossy; 3 playlists.
    QString prepareLibrary(const QString& folder)
    {
        MusicLibrarySnapshot library;
        // The 24-bit WAV at 48000 Hz counts as hi-res although its rate is modest. The AAC track
        // has 96000 Hz and 24 bits but is lossy, so it must be left out of the hi-res count.
        library.tracks = {qualityTrack(AudioCodecKind::flac, 96000, 24), qualityTrack(AudioCodecKind::wav, 48000, 24),
                          qualityTrack(AudioCodecKind::aiff, 44100, 16), qualityTrack(AudioCodecKind::mp3, 44100, 0, 320),
                          qualityTrack(AudioCodecKind::aac, 96000, 24, 256)};
        for (int i = 0; i < 3; ++i)
            library.playlists.append(samplePlaylist(i, {}));
        MusicLibraryStore(folder).saveLibrary(library);
        return folder;
    }

    TemporaryHome m_home;
};

TEST_F(CommandLineToolTest, versionAndHelpSucceed)
{
    const ExternalToolRun version = runCli({QStringLiteral("--version")});
    EXPECT_EQ(version.exitCode, 0);
    // The whole output is compared, including the line break, and the version comes from the
    // build.
    EXPECT_EQ(version.out, QStringLiteral("zorvmusic-cli %1\n").arg(QStringLiteral(ZORV_VERSION)));

    for (const QStringList& help : {QStringList{QStringLiteral("--help")},
                                    QStringList{QStringLiteral("library"), QStringLiteral("stats"), QStringLiteral("--help")}}) {
        const ExternalToolRun run = runCli(help);
        EXPECT_EQ(run.exitCode, 0);
        EXPECT_TRUE(run.out.contains(QStringLiteral("library stats [--library-dir DIR]"))) << run.out.toStdString();
        // Help that was asked for is a normal result, so it goes to the standard output and leaves
        // the error stream empty.
        EXPECT_TRUE(run.err.isEmpty());
    }
}

TEST_F(CommandLineToolTest, usageMistakesExitWithTwoAndShowUsage)
{
    // The word library alone is reported as an unknown command because it needs a second word such
    // as stats. An unknown option is named without its dashes, while a missing value is reported
    // with them.
    const struct {
        QStringList arguments;
        const char* message;
    } cases[] = {
        {{}, "No command given."},
        {{QStringLiteral("dance")}, "Unknown command: dance"},
        {{QStringLiteral("library")}, "Unknown command: library"},
        {{QStringLiteral("library"), QStringLiteral("stats"), QStringLiteral("--bogus")}, "Unknown option 'bogus'."},
        {{QStringLiteral("library"), QStringLiteral("stats"), QStringLiteral("--library-dir")}, "Missing value after '--library-dir'."},
        {{QStringLiteral("library"), QStringLiteral("stats"), QStringLiteral("extra")}, "Unexpected argument: extra"},
    };
    for (const auto& c : cases) {
        const ExternalToolRun run = runCli(c.arguments);
        EXPECT_EQ(run.exitCode, 2) << c.message;
        // The specific message has to come first, with the usage text somewhere after it.
        EXPECT_TRUE(run.err.startsWith(QString::fromUtf8(c.message))) << run.err.toStdString();
        EXPECT_TRUE(run.err.contains(QStringLiteral("Usage: zorvmusic-cli"))) << run.err.toStdString();
        EXPECT_TRUE(run.out.isEmpty());
    }
}

TEST_F(CommandLineToolTest, libraryStatsCountsTheStoredLibrary)
{
    const QString folder = prepareLibrary(m_home.filePath(QStringLiteral("library")));
    const ExternalToolRun run = runCli({QStringLiteral("library"), QStringLiteral("stats"), QStringLiteral("--library-dir"), folder});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    // Compared as text and not as parsed JSON, so the order of the keys, the lack of spaces and
    // the final line break are fixed too.
    EXPECT_EQ(run.out, QStringLiteral("{\"tracks\":5,\"playlists\":3,\"lossless\":3,\"hiRes\":2}\n"));
}

TEST_F(CommandLineToolTest, libraryStatsReadsTheUsersLibraryByDefault)
{
    // With no library stored yet, the default location gives zeros and success. A missing folder
    // named with --library-dir is an error instead, as the last test shows.
    const ExternalToolRun empty = runCli({QStringLiteral("library"), QStringLiteral("stats")});
    ASSERT_EQ(empty.exitCode, 0) << empty.err.toStdString();
    EXPECT_EQ(QJsonDocument::fromJson(empty.out.toUtf8()).object(),
              (QJsonObject{{QStringLiteral("tracks"), 0}, {QStringLiteral("playlists"), 0},
                           {QStringLiteral("lossless"), 0}, {QStringLiteral("hiRes"), 0}}));

    // The test and the tool work out the default folder separately; they agree because the tool
    // inherits the temporary home.
    prepareLibrary(MusicLibraryStore::defaultBaseDirectory());
    const ExternalToolRun stored = runCli({QStringLiteral("library"), QStringLiteral("stats")});
    EXPECT_EQ(QJsonDocument::fromJson(stored.out.toUtf8()).object().value(QStringLiteral("tracks")), 5);
}

TEST_F(CommandLineToolTest, libraryStatsFailuresExitWithOneAndTheirDescription)
{
    const QString damaged = m_home.filePath(QStringLiteral("damaged"));
    QDir().mkpath(damaged);
    QFile file(damaged + QStringLiteral("/library.json"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // This is valid JSON, so the failure comes from the content: the playlist has no id. The
    // message counts playlists from 1.
    file.write(R"({"tracks": [], "playlists": [{"name": "Road"}]})");
    // Closing writes out the buffered text before the tool, a different process, opens the file.
    file.close();

    const struct {
        QString folder;
        QString description;
    } cases[] = {
        {m_home.filePath(QStringLiteral("missing")),
         QStringLiteral("The library folder “%1” does not exist.\n").arg(m_home.filePath(QStringLiteral("missing")))},
        {damaged, QStringLiteral("The library file “%1/library.json” cannot be read: playlist 1: \"id\" is missing.\n")
                      .arg(damaged)},
    };
    for (const auto& c : cases) {
        const ExternalToolRun run = runCli({QStringLiteral("library"), QStringLiteral("stats"), QStringLiteral("--library-dir"), c.folder});
        EXPECT_EQ(run.exitCode, 1);
        // The error text must be the description and nothing more, so these failures don't print
        // the usage text.
        EXPECT_EQ(run.err, c.description);
        EXPECT_TRUE(run.out.isEmpty());
    }
}

} // namespace
