/*
 * Runs the lyrics, playlist and demo commands on small files in a temporary home and checks what
 * they print, what they write and how they fail. Exit code 1 means the work could not be done, 2
 * that the arguments were wrong. Lyrics and playlist inputs are written byte by byte, so that
 * offsets, line endings and encodings are known exactly. For playlist export, ffmpeg makes real
 * MP3s and mpg123 reads the result, so the list is also judged by a program other than the tool;
 * importing it again closes the circle.
 */
#include "core/demo/DemoTrackSynthesizer.h"
#include "cli/CliRunner.h"
#include "support/ExternalTool.h"
#include "support/TemporaryHome.h"
#include "support/FileFixtures.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

#include <gtest/gtest.h>

namespace {

class LyricsPlaylistDemoCommandTest : public ::testing::Test {
protected:
    QString write(const QString& name, const QByteArray& bytes)
    {
        return writeFixtureFile(m_home.filePath(name), bytes);
    }

    TemporaryHome m_home;
};

TEST_F(LyricsPlaylistDemoCommandTest, lyricsShowPrintsTheParsedLyrics)
{
    // The offset of 250 milliseconds is added to each time: 0.50 becomes 0.75, 1.00 becomes 1.25
    // and 2.00 becomes 2.25. The line with two time tags gives two entries, and the entries are
    // sorted by time, hence “two”, “one”, “two”.
    const QString lrc = write(QStringLiteral("song.lrc"), "[ti:Song]\n[offset:250]\n[00:01.00]one\n[00:00.50][00:02.00]two\n");
    // The audio file's content does not matter: its lyrics are found through song.lrc beside it.
    // Both arguments must therefore give the same answer, with the .lrc file as the source.
    const QString audio = write(QStringLiteral("song.flac"), "not really audio");
    for (const QString& file : {lrc, audio}) {
        const ExternalToolRun run = runCli({QStringLiteral("lyrics"), QStringLiteral("show"), file});
        ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
        EXPECT_EQ(run.out.count(u'\n'), 1) << "one compact JSON line";
        const QJsonObject lyrics = QJsonDocument::fromJson(run.out.toUtf8()).object();
        EXPECT_EQ(lyrics.value(QStringLiteral("title")), QStringLiteral("Song"));
        // A tag that the file lacks is left out of the object, not printed as an empty string.
        EXPECT_FALSE(lyrics.contains(QStringLiteral("artist")));
        EXPECT_EQ(lyrics.value(QStringLiteral("offsetSeconds")).toDouble(), 0.25);
        EXPECT_EQ(lyrics.value(QStringLiteral("sourceURL")), QUrl::fromLocalFile(lrc).toString());
        const QJsonArray lines = lyrics.value(QStringLiteral("lines")).toArray();
        ASSERT_EQ(lines.size(), 3);
        const double times[] = {0.75, 1.25, 2.25};
        const char* texts[] = {"two", "one", "two"};
        for (int i = 0; i < 3; ++i) {
            EXPECT_DOUBLE_EQ(lines[i].toObject().value(QStringLiteral("timestamp")).toDouble(), times[i]);
            EXPECT_EQ(lines[i].toObject().value(QStringLiteral("text")).toString(), QString::fromUtf8(texts[i]));
            // The id's value is not compared; it only has to be readable as a UUID that is not
            // null.
            EXPECT_FALSE(QUuid::fromString(lines[i].toObject().value(QStringLiteral("id")).toString()).isNull());
        }
    }
}

TEST_F(LyricsPlaylistDemoCommandTest, lyricsAtPrintsTheActiveLine)
{
    const QString lrc = write(QStringLiteral("a.lrc"), "[00:10.00]first\n[00:20.00]second\n");
    // A line is active from its own time, inclusive, until the next one starts: 10 already gives
    // the first line and 19.99 still does. The last line stays active without end, as 1000 shows.
    // Before the first line the index is -1 and no line is printed.
    const struct {
        const char* seconds;
        int index;
        const char* text;
    } cases[] = {{"5", -1, nullptr}, {"10", 0, "first"}, {"19.99", 0, "first"}, {"1000", 1, "second"}};
    for (const auto& c : cases) {
        const ExternalToolRun run = runCli({QStringLiteral("lyrics"), QStringLiteral("at"), lrc, QString::fromLatin1(c.seconds)});
        ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
        const QJsonObject answer = QJsonDocument::fromJson(run.out.toUtf8()).object();
        EXPECT_EQ(answer.value(QStringLiteral("index")).toInt(), c.index) << c.seconds;
        if (c.text)
            EXPECT_EQ(answer.value(QStringLiteral("line")).toObject().value(QStringLiteral("text")).toString(),
                      QString::fromUtf8(c.text));
        else
            EXPECT_FALSE(answer.contains(QStringLiteral("line")));
    }
}

TEST_F(LyricsPlaylistDemoCommandTest, lyricsMistakesAndFailures)
{
    const QString lrc = write(QStringLiteral("a.lrc"), "[00:10.00]first\n");
    // The byte 0xF6 is “ö” in Latin-1 and can't occur in valid UTF-8, so the tool must refuse the
    // file instead of printing damaged text.
    const QString latin1 = write(QStringLiteral("b.lrc"), "[00:10.00]s\xF6z\n");
    // An audio file with no .lrc of the same name beside it.
    const QString lonely = write(QStringLiteral("lonely.mp3"), "x");
    const struct {
        QStringList arguments;
        int exitCode;
        QString errorStart;
    } cases[] = {
        {{QStringLiteral("lyrics"), QStringLiteral("at"), lrc, QStringLiteral("soon")}, 2, QStringLiteral("Not a time in seconds: soon")},
        {{QStringLiteral("lyrics"), QStringLiteral("show")}, 2, QStringLiteral("Missing argument.")},
        {{QStringLiteral("lyrics"), QStringLiteral("show"), lrc, lrc}, 2, QStringLiteral("Unexpected argument")},
        {{QStringLiteral("lyrics"), QStringLiteral("show"), latin1}, 1, QStringLiteral("The lyrics file “%1” is not UTF-8 text.").arg(latin1)},
        {{QStringLiteral("lyrics"), QStringLiteral("show"), lonely}, 1, QStringLiteral("No readable .lrc lyrics file lies beside")},
        {{QStringLiteral("lyrics"), QStringLiteral("show"), m_home.filePath(QStringLiteral("gone.lrc"))}, 1, QStringLiteral("The file “")},
    };
    for (const auto& c : cases) {
        const ExternalToolRun run = runCli(c.arguments);
        EXPECT_EQ(run.exitCode, c.exitCode) << c.arguments.join(u' ').toStdString();
        // Only the start is compared, because some of these messages go on with a path or further
        // detail.
        EXPECT_TRUE(run.err.startsWith(c.errorStart)) << run.err.toStdString();
        EXPECT_TRUE(run.out.isEmpty());
    }
}

TEST_F(LyricsPlaylistDemoCommandTest, playlistImportPrintsAbsolutePaths)
{
    // Covers the kinds of entry side by side. Lines that start with # are skipped, Windows line
    // ends are removed, %20 in the file URL becomes a blank, and an absolute path stays as it is.
    // The relative entry counts from the playlist's folder: Lists/../Other/song.mp3 becomes
    // Other/song.mp3 in the home. The test creates none of these songs, so import must not require
    // them to exist.
    const QString playlist = write(QStringLiteral("Lists/mix.m3u"),
                                   "#EXTM3U\r\n#EXTINF:1,x\r\nfile:///Music/A%20B.flac\r\n../Other/song.mp3\r\n/abs/z.wav\r\n");
    const ExternalToolRun run = runCli({QStringLiteral("playlist"), QStringLiteral("import"), playlist});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(run.out, QStringLiteral("/Music/A B.flac\n%1\n/abs/z.wav\n").arg(m_home.filePath(QStringLiteral("Other/song.mp3"))));

    const ExternalToolRun missing = runCli({QStringLiteral("playlist"), QStringLiteral("import"), m_home.filePath(QStringLiteral("no.m3u"))});
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_TRUE(missing.err.contains(QStringLiteral("no.m3u"))) << missing.err.toStdString();
}

TEST_F(LyricsPlaylistDemoCommandTest, exportedPlaylistOpensInAnotherPlayerAndReimports)
{
    // Two MP3s made by an independent encoder: one tagged, inside the export folder; one untagged with a
    // blank in its name.
    const QString folder = m_home.filePath(QStringLiteral("export"));
    // The two files differ in each point the export has to decide. The tagged one is listed as
    // “Ada - Intro”, the untagged one by its file name without the ending. The one inside the
    // export folder gets a relative path, the other an absolute one. The length is written in
    // whole seconds: 3.4 becomes 3.
    const struct {
        QString path;
        QStringList tags;
        const char* duration;
    } files[] = {
        {folder + QStringLiteral("/Album/intro.mp3"),
         {QStringLiteral("-metadata"), QStringLiteral("title=Intro"), QStringLiteral("-metadata"), QStringLiteral("artist=Ada")},
         "3.4"},
        {m_home.filePath(QStringLiteral("elsewhere/the outro.mp3")), {}, "1"},
    };
    for (const auto& file : files) {
        QDir().mkpath(QFileInfo(file.path).path());
        QStringList arguments = {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-f"), QStringLiteral("lavfi"),
                                 QStringLiteral("-i"), QStringLiteral("sine=frequency=440:duration=%1").arg(QString::fromLatin1(file.duration)),
                                 QStringLiteral("-c:a"), QStringLiteral("libmp3lame")};
        // ffmpeg applies options to the file named after them, so the tags must stand before the
        // output path.
        arguments << file.tags << file.path;
        ASSERT_EQ(runExternalTool(QStringLiteral("ffmpeg"), arguments).exitCode, 0);
    }

    const QString playlist = folder + QStringLiteral("/mix.m3u8");
    const ExternalToolRun run = runCli({QStringLiteral("playlist"), QStringLiteral("export"), QStringLiteral("--out"), playlist,
                                        QStringLiteral("--relative-to"), folder, files[0].path, files[1].path});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    // The command prints the path of the playlist it wrote, so a script can pick it up.
    EXPECT_EQ(run.out, playlist + u'\n');
    QFile written(playlist);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    // The whole file is compared, so the order of the entries, the plain line feeds and the final
    // line break are fixed too.
    EXPECT_EQ(QString::fromUtf8(written.readAll()),
              QStringLiteral("#EXTM3U\n#EXTINF:3,Ada - Intro\nAlbum/intro.mp3\n#EXTINF:1,the outro\n%1\n").arg(files[1].path));

    // mpg123 reads the list on its own and decodes every entry.
    QProcess player;
    player.setWorkingDirectory(folder);
    // The -t option makes mpg123 decode without playing, so no sound device is needed; -@ names
    // the list to read.
    player.start(QStringLiteral("mpg123"), {QStringLiteral("-t"), QStringLiteral("-@"), playlist});
    ASSERT_TRUE(player.waitForFinished(60'000));
    // mpg123 reports on standard error what it plays. The log is read only after the process has
    // ended, so it is complete.
    const QString playerLog = QString::fromUtf8(player.readAllStandardError());
    EXPECT_EQ(player.exitCode(), 0) << playerLog.toStdString();
    // “1 of 2” also shows that the player does not take the lines starting with # for entries.
    EXPECT_TRUE(playerLog.contains(QStringLiteral("Playing MPEG stream 1 of 2: intro.mp3"))) << playerLog.toStdString();
    EXPECT_TRUE(playerLog.contains(QStringLiteral("Playing MPEG stream 2 of 2: the outro.mp3"))) << playerLog.toStdString();

    const ExternalToolRun reimport = runCli({QStringLiteral("playlist"), QStringLiteral("import"), playlist});
    // Importing turns the relative entry into a full path again, so both original paths come back
    // in their order.
    EXPECT_EQ(reimport.out, files[0].path + u'\n' + files[1].path + u'\n');
}

TEST_F(LyricsPlaylistDemoCommandTest, exportRefusesFilesThatAreNotAudio)
{
    // The name ends in .mp3 but the content is text, so the tool has to look into the file and
    // can't go by its ending.
    const QString notes = write(QStringLiteral("notes.mp3"), "plain text");
    const QString playlist = m_home.filePath(QStringLiteral("out.m3u8"));
    const ExternalToolRun run = runCli({QStringLiteral("playlist"), QStringLiteral("export"), QStringLiteral("--out"), playlist, notes});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.err.startsWith(QStringLiteral("The file “notes.mp3” cannot be played"))) << run.err.toStdString();
    EXPECT_FALSE(QFile::exists(playlist)) << "nothing is written";

    EXPECT_EQ(runCli({QStringLiteral("playlist"), QStringLiteral("export"), notes}).exitCode, 2) << "--out is required";
    // Giving no file to export is a usage mistake too, not a request for an empty playlist.
    EXPECT_EQ(runCli({QStringLiteral("playlist"), QStringLiteral("export"), QStringLiteral("--out"), playlist}).exitCode, 2);
}

TEST_F(LyricsPlaylistDemoCommandTest, demoWritesTheTrackAndPrintsItsPath)
{
    // The folder does not exist yet and has a blank in its name; the command must create it.
    const QString folder = m_home.filePath(QStringLiteral("demo out"));
    const ExternalToolRun run = runCli({QStringLiteral("demo"), QStringLiteral("--out"), folder});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QString wav = QDir(folder).filePath(DemoTrackSynthesizer::wavFileName());
    EXPECT_EQ(run.out, wav + u'\n');
    // A lower bound instead of an exact size: enough to show that a long track was written and not
    // just a header.
    EXPECT_TRUE(QFileInfo(wav).size() > 8'000'000);
    // Cutting the last three characters removes “wav” but keeps the dot, so this is the lyrics
    // file with the same base name.
    EXPECT_TRUE(QFileInfo::exists(wav.left(wav.size() - 3) + QStringLiteral("lrc")));

    const ExternalToolRun usage = runCli({QStringLiteral("demo")});
    EXPECT_EQ(usage.exitCode, 2);
    // An ordinary file now stands where a folder would be needed, so creating blocked/inner must
    // fail. That is a failure of the work, exit code 1, while the missing --out above is a usage
    // mistake.
    write(QStringLiteral("blocked"), "a file");
    const ExternalToolRun failure = runCli({QStringLiteral("demo"), QStringLiteral("--out"), m_home.filePath(QStringLiteral("blocked/inner"))});
    EXPECT_EQ(failure.exitCode, 1);
    EXPECT_TRUE(failure.err.contains(QStringLiteral("couldn’t be created"))) << failure.err.toStdString();
}

} // namespace
