/*
 * Runs the real command-line tool on audio files generated with ffmpeg and sox, whose true origin
 * is therefore known, and checks the verdicts it prints and stores. One test names files directly;
 * the other scans a folder into a library and repeats the same command to see which tracks are
 * analysed again. The steps of the second test build on each other, since each run starts from the
 * library file left by the one before.
 */
#include "cli/CliRunner.h"
#include "support/ExternalTool.h"
#include "support/TemporaryHome.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>

#include <gtest/gtest.h>

#include <utime.h>

namespace {

class AuthenticityCommandTest : public ::testing::Test {
protected:
    // Six seconds of stereo pink noise made by ffmpeg at `rate`/`bits` (filling the whole band), then
    // converted by sox to `fileRate`/`fileBits`.
    QString noise(const QString& relativePath, int rate, int bits, int fileRate, int fileBits)
    {
        const QString path = m_home.filePath(relativePath);
        QDir().mkpath(QFileInfo(path).path());
        // The counter is raised here, before the seeds below are worked out from it, so each call
        // gets its own source file and its own noise.
        const QString source = m_home.filePath(QStringLiteral("source-%1.wav").arg(++m_sources));
        // Describes one mono channel; %1 takes the sample rate and %2 the seed.
        const QString channel = QStringLiteral("anoisesrc=color=pink:sample_rate=%1:amplitude=0.5:duration=6:seed=%2");
        // Left and right get different seeds, 2 and 3 in the first call, 4 and 5 in the second.
        // With equal seeds both channels would be the same and the file stereo in name only.
        const QString graph = QStringLiteral("%1[l];%2[r];[l][r]amerge=inputs=2").arg(channel.arg(rate).arg(2 * m_sources), channel.arg(rate).arg(2 * m_sources + 1));
        // Any depth above 16 is written as 24-bit samples, everything else as 16-bit.
        EXPECT_EQ(runExternalTool(QStringLiteral("ffmpeg"), {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-filter_complex"), graph,
                                                             QStringLiteral("-c:a"), bits > 16 ? QStringLiteral("pcm_s24le") : QStringLiteral("pcm_s16le"), source})
                      .exitCode,
                  0);
        // Options placed after the input describe the output, and sox takes the output format from
        // the extension of the path.
        EXPECT_EQ(runExternalTool(QStringLiteral("sox"), {source, QStringLiteral("-r"), QString::number(fileRate), QStringLiteral("-b"),
                                                          QString::number(fileBits), path})
                      .exitCode,
                  0);
        return path;
    }

    TemporaryHome m_home;
    int m_sources = 0;
};

TEST_F(AuthenticityCommandTest, printsOneJsonLinePerFileAndFailsForBrokenOnes)
{
    // The rate stays the same and only the sample width grows, so the lower eight of the 24 bits
    // are zero and the effective depth remains 16.
    const QString padded = noise(QStringLiteral("padded.flac"), 44100, 16, 44100, 24);
    // A source at 48000 Hz holds nothing above 24 kHz, while a file at 96000 Hz could reach 48
    // kHz; the empty upper half gives the upsampling away.
    const QString upsampled = noise(QStringLiteral("upsampled.flac"), 48000, 16, 96000, 24);
    const QString broken = m_home.filePath(QStringLiteral("broken.flac"));
    QFile::copy(padded, broken);
    // Keeps the start of a real FLAC file but far too few bytes for six seconds of audio.
    QFile::resize(broken, 100);

    const ExternalToolRun run = runCli({QStringLiteral("authenticity"), QStringLiteral("--json"), padded, upsampled, broken});
    // One broken file is enough for exit code 1, yet the other two are still reported, and the
    // lines follow the order of the arguments.
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.err.contains(QStringLiteral("broken.flac"))) << run.err.toStdString();
    EXPECT_TRUE(run.err.contains(QStringLiteral("1 of 3 files could not be analysed."))) << run.err.toStdString();
    const QList<QJsonObject> lines = cliJsonLines(run.out);
    ASSERT_EQ(lines.size(), 3) << run.out.toStdString();

    EXPECT_EQ(lines[0].value(QStringLiteral("path")).toString(), padded);
    EXPECT_EQ(lines[0].value(QStringLiteral("verdict")).toString(), QStringLiteral("paddedBitDepth"));
    EXPECT_EQ(lines[0].value(QStringLiteral("storedBitDepth")).toInt(), 24);
    EXPECT_EQ(lines[0].value(QStringLiteral("effectiveBitDepth")).toInt(), 16);
    EXPECT_EQ(lines[0].value(QStringLiteral("findings")).toArray(), QJsonArray{QStringLiteral("paddedBitDepth")});

    EXPECT_EQ(lines[1].value(QStringLiteral("verdict")).toString(), QStringLiteral("upsampled"));
    EXPECT_EQ(lines[1].value(QStringLiteral("likelySourceRate")).toDouble(), 48000);
    // The resampler computed new 24-bit samples: upsampled, but not padded.
    EXPECT_EQ(lines[1].value(QStringLiteral("findings")).toArray(), QJsonArray{QStringLiteral("upsampled")});
    EXPECT_EQ(lines[1].value(QStringLiteral("effectiveBitDepth")).toInt(), 24);
    for (const char* key : {"confidence", "bandwidthHz", "noiseFloorDb", "shelfHeightDb", "steepnessDbPerKHz", "fakeStereo", "reason"})
        EXPECT_TRUE(lines[1].contains(QLatin1StringView(key))) << key;
    // Flares are counted only above a band edge, in files up to 48 kHz.
    EXPECT_FALSE(lines[0].contains(QStringLiteral("flareShare"))) << "no edge";
    EXPECT_FALSE(lines[1].contains(QStringLiteral("flareShare"))) << "a 96 kHz file";

    EXPECT_EQ(lines[2].value(QStringLiteral("path")).toString(), broken);
    // A failed file still gets its line, with an error in place of the verdict, so lines and
    // arguments can be matched.
    EXPECT_FALSE(lines[2].contains(QStringLiteral("verdict")));
    EXPECT_TRUE(lines[2].value(QStringLiteral("error")).toString().contains(QStringLiteral("broken.flac")));

    // Without --json: one line of text per file.
    const ExternalToolRun text = runCli({QStringLiteral("authenticity"), upsampled});
    EXPECT_EQ(text.exitCode, 0) << text.err.toStdString();
    EXPECT_TRUE(text.out.startsWith(upsampled + QStringLiteral(": upsampled ("))) << text.out.toStdString();
    // With neither a file nor a library folder there is nothing to analyse, which counts as a
    // usage mistake and not as a failed analysis.
    EXPECT_EQ(runCli({QStringLiteral("authenticity")}).exitCode, 2);
}

TEST_F(AuthenticityCommandTest, analysesTheStoredLibraryOnceAndAgainWhenAFileChanges)
{
    const QString padded = noise(QStringLiteral("Music/padded.flac"), 44100, 16, 44100, 24);
    const QString genuine = noise(QStringLiteral("Music/genuine.flac"), 96000, 24, 96000, 24);
    const QString library = m_home.filePath(QStringLiteral("lib"));
    QDir().mkpath(library);
    ASSERT_EQ(runCli({QStringLiteral("scan"), QStringLiteral("--library-dir"), library, QStringLiteral("--save"), m_home.filePath(QStringLiteral("Music"))})
                  .exitCode,
              0);
    // Reads the library file from disk on each call and so shows what the last command saved. The
    // map is keyed by file name, which works because the names here are unique; a track without a
    // report gives an empty string.
    const auto storedVerdicts = [&] {
        QFile file(library + QStringLiteral("/library.json"));
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        QMap<QString, QString> verdicts;
        for (const QJsonValue track : QJsonDocument::fromJson(file.readAll()).object().value(QStringLiteral("tracks")).toArray()) {
            const QString name = QUrl(track[QStringLiteral("url")].toString()).fileName();
            verdicts.insert(name, track[QStringLiteral("authenticity")][QStringLiteral("verdict")].toString());
        }
        return verdicts;
    };
    const QMap<QString, QString> beforeAnalysis = storedVerdicts();
    // Checked first because looking up a missing track would also give an empty string and make
    // the next line pass.
    EXPECT_EQ(beforeAnalysis.size(), 2);
    EXPECT_EQ(beforeAnalysis.value(QStringLiteral("padded.flac")), QString()) << "a scan analyses nothing";

    const QStringList analyse = {QStringLiteral("authenticity"), QStringLiteral("--json"), QStringLiteral("--library-dir"), library};
    const ExternalToolRun first = runCli(analyse);
    ASSERT_EQ(first.exitCode, 0) << first.err.toStdString();
    EXPECT_EQ(cliJsonLines(first.out).size(), 2);
    // The summary goes to the error stream, so the standard output holds nothing but JSON lines.
    EXPECT_TRUE(first.err.contains(QStringLiteral("Tracks analysed: 2, failed: 0, up to date: 0"))) << first.err.toStdString();
    const QMap<QString, QString> expected = {{QStringLiteral("padded.flac"), QStringLiteral("paddedBitDepth")},
                                             {QStringLiteral("genuine.flac"), QStringLiteral("genuine")}};
    EXPECT_EQ(storedVerdicts(), expected);

    const ExternalToolRun unchanged = runCli(analyse);
    EXPECT_TRUE(unchanged.err.contains(QStringLiteral("Tracks analysed: 0, failed: 0, up to date: 2"))) << unchanged.err.toStdString();
    // Nothing was analysed in this run, yet the same lines are printed: tracks that are up to date
    // are reported from the library.
    EXPECT_EQ(cliJsonLines(unchanged.out), cliJsonLines(first.out));

    // A file touched since: analysed again. The stored library stays readable by the other commands.
    const utimbuf later {1'900'000'000, 1'900'000'000};
    // Only the file's times change, not its content, so a new modification time alone must bring
    // on another analysis.
    ASSERT_EQ(utime(genuine.toLocal8Bit().constData(), &later), 0);
    const ExternalToolRun touched = runCli(analyse);
    EXPECT_TRUE(touched.err.contains(QStringLiteral("Tracks analysed: 1, failed: 0, up to date: 1"))) << touched.err.toStdString();
    const ExternalToolRun stats = runCli({QStringLiteral("library"), QStringLiteral("stats"), QStringLiteral("--library-dir"), library});
    EXPECT_EQ(QJsonDocument::fromJson(stats.out.toUtf8()).object().value(QStringLiteral("tracks")).toInt(), 2) << stats.err.toStdString();

    // A file cut short since: an error, and its old report is dropped rather than kept as if current.
    ASSERT_TRUE(QFile::resize(padded, QFileInfo(padded).size() / 2));
    const ExternalToolRun cut = runCli(analyse);
    EXPECT_EQ(cut.exitCode, 1);
    // The failed track counts as analysed as well as failed: two tracks make one analysed and one
    // up to date.
    EXPECT_TRUE(cut.err.contains(QStringLiteral("Tracks analysed: 1, failed: 1, up to date: 1"))) << cut.err.toStdString();
    EXPECT_TRUE(cut.err.contains(QStringLiteral("padded.flac"))) << cut.err.toStdString();
    // The shortened track stays in the library and keeps its entry; only its verdict is gone.
    const QMap<QString, QString> afterCut = {{QStringLiteral("padded.flac"), QString()}, {QStringLiteral("genuine.flac"), QStringLiteral("genuine")}};
    EXPECT_EQ(storedVerdicts(), afterCut);
}

} // namespace
