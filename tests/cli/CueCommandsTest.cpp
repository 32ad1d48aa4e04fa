/*
 * Runs the command line tool on one FLAC image with a CUE sheet beside it and checks that scan,
 * play and tags treat the sheet as separate tracks. The fixture writes image and sheet into a
 * temporary home before each test, and the tests compare the tool's JSON lines, exit codes and
 * messages with the lengths and names the image was made from. Playback goes to the null output
 * and the sound server address leads nowhere, so no audio device is involved. Exit code 1 stands
 * for a request that cannot be met, 2 for a wrong command line.
 */
#include "cli/CliRunner.h"
#include "support/CueImageFixtures.h"
#include "support/EnvironmentOverride.h"
#include "support/ExternalTool.h"
#include "support/FileFixtures.h"
#include "support/TemporaryHome.h"

#include <QCryptographicHash>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace {

// A line that is not a JSON object becomes an empty object instead of being dropped, so a stray
// line on standard output still shows in the counts the tests check.
std::vector<QJsonObject> jsonLines(const QString& out)
{
    std::vector<QJsonObject> parsed;
    for (const QString& line : out.split(u'\n', Qt::SkipEmptyParts))
        parsed.push_back(QJsonDocument::fromJson(line.toUtf8()).object());
    return parsed;
}

class CueCommandsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Lengths are in CUE frames, 75 to the second: 30 + 20 + 25 = 75, so the three tracks
        // together last one second.
        m_image = CueToneImage::make(m_home.filePath(QStringLiteral("Music/album/image.flac")), {30, 20, 25});
        // The sheet names the image by its bare file name, so the two have to lie in the same
        // directory.
        writeFixtureFile(m_home.filePath(QStringLiteral("Music/album/image.cue")), m_image.sheet(QStringLiteral("image.flac")).toUtf8());
    }

    // The tracks `play` went through, by the "track" of its finished and gapless events.
    static QList<int> playedTracks(const QString& out)
    {
        QList<int> tracks;
        for (const QJsonObject& event : jsonLines(out)) {
            const QString name = event.value(QStringLiteral("event")).toString();
            // A track counts when it is entered: through a state event that says playing, or
            // through a gapless event when the stream runs on into it. An event without a track
            // number gives -1, which fails the comparison instead of passing unseen.
            if (name == u"gapless" || (name == u"state" && event.value(QStringLiteral("state")).toString() == u"playing"))
                tracks.append(event.value(QStringLiteral("track")).toInt(-1));
        }
        return tracks;
    }

    // Declared before the image because SetUp writes into it, and destroyed after the other
    // members.
    TemporaryHome m_home;
    EnvironmentOverride m_noSoundServer {"PULSE_SERVER", "unix:/nonexistent/zorvmusic-test/native"};
    CueToneImage m_image;
};

TEST_F(CueCommandsTest, scanListsTheTracksOfTheSheetWithTheirStretches)
{
    const ExternalToolRun run = runCli({QStringLiteral("scan"), m_home.filePath(QStringLiteral("Music"))});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    const std::vector<QJsonObject> tracks = jsonLines(run.out);
    ASSERT_EQ(tracks.size(), 3u) << run.out.toStdString();
    for (int number = 1; number <= 3; ++number) {
        const QJsonObject& track = tracks[static_cast<std::size_t>(number - 1)];
        EXPECT_EQ(track.value(QStringLiteral("title")).toString(), QStringLiteral("Tone %1").arg(number));
        // The start is a sample position in the image, not a CUE frame, so it is compared with the
        // sample the fixture computed.
        EXPECT_EQ(track.value(QStringLiteral("cueStartFrame")).toInteger(), m_image.startSample(number));
        EXPECT_EQ(track.value(QStringLiteral("cueSheet")).toString(), m_home.filePath(QStringLiteral("Music/album/image.cue")));
    }
    // A track ends where the next one starts. The last has no next one, so its end is left out and
    // it runs to the end of the image.
    EXPECT_EQ(tracks[0].value(QStringLiteral("cueEndFrame")).toInteger(), m_image.startSample(2));
    EXPECT_FALSE(tracks[2].contains(QStringLiteral("cueEndFrame")));
}

TEST_F(CueCommandsTest, playTakesASheetAsItsTracksAndATrackOfAnImage)
{
    const QString sheet = m_home.filePath(QStringLiteral("Music/album/image.cue"));
    const ExternalToolRun all = runCli({QStringLiteral("play"), QStringLiteral("--output"), QStringLiteral("null"), sheet});
    ASSERT_EQ(all.exitCode, 0) << all.err.toStdString();
    // The exact list shows the order too, and that no track is entered twice.
    EXPECT_EQ(playedTracks(all.out), (QList<int>{1, 2, 3})) << all.out.toStdString();

    const ExternalToolRun second = runCli({QStringLiteral("play"), QStringLiteral("--output"), QStringLiteral("null"),
                                           QStringLiteral("--track"), QStringLiteral("2"), m_image.path});
    ASSERT_EQ(second.exitCode, 0) << second.err.toStdString();
    EXPECT_EQ(playedTracks(second.out), (QList<int>{2}));
    const std::vector<QJsonObject> events = jsonLines(second.out);
    const auto progress = std::find_if(events.begin(), events.end(), [](const QJsonObject& e) {
        return e.value(QStringLiteral("event")).toString() == u"progress";
    });
    // The iterator is read on the next line, so a run without a progress event has to stop here.
    ASSERT_NE(progress, events.end());
    EXPECT_NEAR(progress->value(QStringLiteral("duration")).toDouble(), 20.0 / 75, 1e-9) << "the track's own length";
}

TEST_F(CueCommandsTest, aTrackOrSheetThatIsNotThereFailsWithItsName)
{
    // The image exists and its sheet has three tracks, so the number 7 alone makes this fail.
    const ExternalToolRun missingTrack = runCli({QStringLiteral("play"), QStringLiteral("--output"), QStringLiteral("null"),
                                                 QStringLiteral("--track"), QStringLiteral("7"), m_image.path});
    EXPECT_EQ(missingTrack.exitCode, 1);
    EXPECT_TRUE(missingTrack.err.contains(QStringLiteral("has no track 7 in a CUE sheet."))) << missingTrack.err.toStdString();

    // The sheet itself is well formed and only its audio file is absent, so the error has to name
    // that file.
    writeFixtureFile(m_home.filePath(QStringLiteral("Music/other.cue")), "FILE \"gone.flac\" WAVE\nTRACK 01 AUDIO\nINDEX 01 00:00:00\n");
    const ExternalToolRun orphan = runCli({QStringLiteral("play"), QStringLiteral("--output"), QStringLiteral("null"),
                                           m_home.filePath(QStringLiteral("Music/other.cue"))});
    EXPECT_EQ(orphan.exitCode, 1);
    EXPECT_TRUE(orphan.err.contains(QStringLiteral("names no file that can be played."))) << orphan.err.toStdString();
    EXPECT_TRUE(orphan.err.contains(QStringLiteral("names \"gone.flac\", which is not beside it."))) << orphan.err.toStdString();
}

TEST_F(CueCommandsTest, tagsSetOnASheetRewritesTheTrackThereAndLeavesTheImageAlone)
{
    const auto digest = [](const QString& path) {
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
    };
    const QByteArray imageBefore = digest(m_image.path);
    const QString sheet = m_home.filePath(QStringLiteral("Music/album/image.cue"));
    const ExternalToolRun set = runCli({QStringLiteral("tags"), QStringLiteral("set"), sheet, QStringLiteral("--track"), QStringLiteral("2"),
                                        QStringLiteral("--title"), QStringLiteral("Second Light"), QStringLiteral("--album"), QStringLiteral("Renamed")});
    ASSERT_EQ(set.exitCode, 0) << set.err.toStdString();
    const QJsonObject shown = QJsonDocument::fromJson(set.out.toUtf8()).object();
    EXPECT_EQ(shown.value(QStringLiteral("title")).toString(), QStringLiteral("Second Light"));
    EXPECT_EQ(shown.value(QStringLiteral("album")).toString(), QStringLiteral("Renamed"));
    EXPECT_EQ(digest(m_image.path), imageBefore) << "the image's own bytes are not touched";

    // A fresh scan reads the sheet back from disk. The title changed for track 2 alone, while the
    // album belongs to the whole sheet and so changes for track 1 too.
    const std::vector<QJsonObject> scanned = jsonLines(runCli({QStringLiteral("scan"), m_home.filePath(QStringLiteral("Music"))}).out);
    ASSERT_EQ(scanned.size(), 3u);
    EXPECT_EQ(scanned[1].value(QStringLiteral("title")).toString(), QStringLiteral("Second Light"));
    EXPECT_EQ(scanned[0].value(QStringLiteral("title")).toString(), QStringLiteral("Tone 1"));
    EXPECT_EQ(scanned[0].value(QStringLiteral("album")).toString(), QStringLiteral("Renamed"));

    const ExternalToolRun noTrack = runCli({QStringLiteral("tags"), QStringLiteral("set"), sheet, QStringLiteral("--title"), QStringLiteral("x")});
    EXPECT_EQ(noTrack.exitCode, 2);
    // Only the first line is compared, which leaves the tool free to print more after it.
    EXPECT_EQ(noTrack.err.section(u'\n', 0, 0), QStringLiteral("--track N names the track of the sheet to change."));
    const ExternalToolRun artwork = runCli({QStringLiteral("tags"), QStringLiteral("set"), sheet, QStringLiteral("--track"), QStringLiteral("1"),
                                            QStringLiteral("--remove-artwork")});
    EXPECT_EQ(artwork.exitCode, 2);
    EXPECT_EQ(artwork.err.section(u'\n', 0, 0), QStringLiteral("A CUE sheet holds no --remove-artwork."));
}

} // namespace
