#include "cli/CliRunner.h"
#include "support/FileFixtures.h"
#include "support/TemporaryHome.h"

#include <gtest/gtest.h>

namespace {

class LoudnessCommandTest : public ::testing::Test {
protected:
    // Five seconds of pink noise at `volume`, made by sox.
    QString noise(const QString& name, const char* volume)
    {
        const QString path = m_home.filePath(name);
        const ExternalToolRun run = runExternalTool(QStringLiteral("sox"),
            {QStringLiteral("-n"), QStringLiteral("-r"), QStringLiteral("44100"), QStringLiteral("-c"), QStringLiteral("2"), path,
             QStringLiteral("synth"), QStringLiteral("5"), QStringLiteral("pinknoise"), QStringLiteral("vol"), QString::fromLatin1(volume)});
        EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
        return path;
    }

    TemporaryHome m_home;
};

// One JSON object per file with the figures; --album adds the album's to each; a file that is no audio
// gets its error line, the others are still measured, and the exit status says so.
TEST_F(LoudnessCommandTest, printsEachFilesFiguresAndWithAlbumTheAlbumsToo)
{
    const QString loud = noise(QStringLiteral("loud.flac"), "0.5");
    // Half the amplitude: 6 dB quieter, inside the gate that leaves out what is 10 LU below the album.
    const QString quiet = noise(QStringLiteral("quiet.wav"), "0.25");
    const QString broken = writeFixtureFile(m_home.filePath(QStringLiteral("broken.flac")), "not audio");

    const ExternalToolRun alone = runCli({QStringLiteral("loudness"), QStringLiteral("--json"), loud, quiet});
    ASSERT_EQ(alone.exitCode, 0) << alone.err.toStdString();
    const QList<QJsonObject> files = cliJsonLines(alone.out);
    ASSERT_EQ(files.size(), 2);
    for (const QJsonObject& file : files) {
        for (const char* key : {"integratedLoudness", "loudnessRange", "samplePeak", "truePeak", "trackGain"})
            EXPECT_TRUE(file.value(QLatin1StringView(key)).isDouble()) << key;
        EXPECT_FALSE(file.contains(QStringLiteral("albumGain")));
        EXPECT_DOUBLE_EQ(file.value(QStringLiteral("trackGain")).toDouble(), -18 - file.value(QStringLiteral("integratedLoudness")).toDouble());
    }
    EXPECT_EQ(files[0].value(QStringLiteral("path")).toString(), loud);
    EXPECT_NEAR(files[0].value(QStringLiteral("integratedLoudness")).toDouble() - files[1].value(QStringLiteral("integratedLoudness")).toDouble(), 6.02, 0.3);

    const ExternalToolRun album = runCli({QStringLiteral("loudness"), QStringLiteral("--album"), QStringLiteral("--json"), loud, broken, quiet});
    EXPECT_EQ(album.exitCode, 1);
    EXPECT_TRUE(album.err.contains(QStringLiteral("broken.flac"))) << album.err.toStdString();
    EXPECT_TRUE(album.err.contains(QStringLiteral("1 of 3 files could not be measured."))) << album.err.toStdString();
    const QList<QJsonObject> lines = cliJsonLines(album.out);
    ASSERT_EQ(lines.size(), 3);
    EXPECT_TRUE(lines[1].value(QStringLiteral("error")).toString().contains(QStringLiteral("broken.flac")));
    const double albumGain = lines[0].value(QStringLiteral("albumGain")).toDouble();
    EXPECT_EQ(lines[2].value(QStringLiteral("albumGain")).toDouble(), albumGain) << "one album gain for all of its files";
    EXPECT_EQ(lines[2].value(QStringLiteral("albumPeak")).toDouble(), lines[0].value(QStringLiteral("samplePeak")).toDouble());
    // Measured over both files' audio, the album lies between them, nearer the louder (energy adds).
    const double loudGain = lines[0].value(QStringLiteral("trackGain")).toDouble();
    const double quietGain = lines[2].value(QStringLiteral("trackGain")).toDouble();
    EXPECT_GT(albumGain, loudGain);
    EXPECT_LT(albumGain, (loudGain + quietGain) / 2);

    const ExternalToolRun text = runCli({QStringLiteral("loudness"), loud});
    ASSERT_EQ(text.exitCode, 0);
    EXPECT_TRUE(text.out.startsWith(loud + QStringLiteral(": -"))) << text.out.toStdString();
    EXPECT_TRUE(text.out.contains(QStringLiteral("LUFS, range "))) << text.out.toStdString();

    const ExternalToolRun none = runCli({QStringLiteral("loudness")});
    EXPECT_EQ(none.exitCode, 2);
    EXPECT_TRUE(none.err.contains(QStringLiteral("No file given."))) << none.err.toStdString();
}

// Silence has no loudness and no gain: null, not a number.
TEST_F(LoudnessCommandTest, silenceHasNullLoudnessAndGain)
{
    const QString silence = noise(QStringLiteral("silence.wav"), "0");
    const ExternalToolRun run = runCli({QStringLiteral("loudness"), QStringLiteral("--json"), QStringLiteral("--album"), silence});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QList<QJsonObject> lines = cliJsonLines(run.out);
    ASSERT_EQ(lines.size(), 1);
    for (const char* key : {"integratedLoudness", "truePeak", "trackGain", "albumGain"})
        EXPECT_TRUE(lines[0].value(QLatin1StringView(key)).isNull()) << key;
    EXPECT_EQ(lines[0].value(QStringLiteral("samplePeak")).toDouble(), 0);
}

} // namespace
