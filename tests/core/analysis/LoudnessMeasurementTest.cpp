/*
 * Generates tones, pink noise and silence with sox, measures the files with LoudnessMeasurement
 * and compares the results with what an ffmpeg process reports for the same audio. The fixture
 * writes its signals into a temporary folder, one helper runs the reference meter and reads the
 * figures out of its log, and another compares two figures within rounding. For the peak between
 * samples, for silence and for a file that is no audio, the expected results are written into the
 * tests instead. Both tools must be runnable, as a nonzero exit code fails the test.
 */
#include "core/loudness/LoudnessMeasurement.h"

#include "support/ExternalTool.h"
#include "support/FileFixtures.h"

#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>

// Loudness against FFmpeg's own ebur128 filter, an implementation of its own: the figures it prints (to
// a tenth) and ours rounded the same way agree within 0.1.

namespace {

// Loudness in LUFS, range in LU and both peaks in dBFS. The fields are filled by position, so
// their order must match the braces that ffmpegLoudness() returns.
struct FfmpegLoudness {
    double integrated = 0, range = 0, samplePeakDb = 0, truePeakDb = 0;
};

// FFmpeg's summary of the audio of `inputs` (several files are joined, as an album plays).
FfmpegLoudness ffmpegLoudness(const QStringList& inputs)
{
    QStringList arguments = {QStringLiteral("-hide_banner"), QStringLiteral("-nostats")};
    for (const QString& input : inputs)
        arguments += {QStringLiteral("-i"), input};
    // Both peak modes are requested because the summary has a peak block only for a mode that is
    // on, and the patterns below need both.
    const QString meter = QStringLiteral("ebur128=peak=true+sample");
    if (inputs.size() == 1) {
        arguments += {QStringLiteral("-af"), meter};
    } else {
        QString joined;
        for (qsizetype i = 0; i < inputs.size(); ++i)
            joined += QStringLiteral("[%1:a]").arg(i);
        // Several inputs need a filter graph, since -af takes a single stream. Three files give
        // "[0:a][1:a][2:a]concat=n=3:v=0:a=1,ebur128=peak=true+sample".
        arguments += {QStringLiteral("-filter_complex"), joined + QStringLiteral("concat=n=%1:v=0:a=1,").arg(inputs.size()) + meter};
    }
    arguments += {QStringLiteral("-f"), QStringLiteral("null"), QStringLiteral("-")};
    const ExternalToolRun run = runExternalTool(QStringLiteral("ffmpeg"), arguments);
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    // The filter also logs running figures with the same labels while it works. Cutting at the
    // last "Summary:" keeps the patterns from matching one of those.
    const QString summary = run.err.section(QStringLiteral("Summary:"), -1);
    // A pattern without a match fails the test but still yields 0, as the empty capture converts
    // to that. A peak printed as "-inf" does not match, so digital silence cannot be read this
    // way.
    const auto figure = [&](const char* pattern) {
        const QRegularExpressionMatch match = QRegularExpression(QString::fromLatin1(pattern)).match(summary);
        EXPECT_TRUE(match.hasMatch()) << pattern << "\n" << summary.toStdString();
        return match.captured(1).toDouble();
    };
    // Both peak blocks contain the same "Peak:" line, so each pattern starts from its block's
    // heading; \s+ also crosses the line break between them.
    return {figure("I:\\s+(-?[\\d.]+) LUFS"), figure("LRA:\\s+(-?[\\d.]+) LU"),
            figure("Sample peak:\\s+Peak:\\s+(-?[\\d.]+) dBFS"), figure("True peak:\\s+Peak:\\s+(-?[\\d.]+) dBFS")};
}

// Agreement with a figure printed to a tenth.
void expectTenth(double ours, double theirs, const char* what)
{
    // Ours at -20.26 rounds to -20.3 and passes against -20.2, but not against -20.1. The 1e-9
    // absorbs the binary error of subtracting tenths, which can land just above 0.1.
    EXPECT_LE(std::abs(std::round(ours * 10) / 10 - theirs), 0.1 + 1e-9) << what << ": " << ours << " against " << theirs;
}

class LoudnessMeasurementTest : public ::testing::Test {
protected:
    // A signal made by sox: `format` are its output options, `synth` what it plays.
    QString make(const QString& name, const QStringList& format, const QStringList& synth)
    {
        const QString path = m_folder.filePath(name);
        // sox reads its arguments by position: -n stands for the input, output options must
        // precede the path, and effects follow it.
        const ExternalToolRun run = runExternalTool(QStringLiteral("sox"), QStringList{QStringLiteral("-n")} + format
                                                                               + QStringList{path, QStringLiteral("synth")} + synth);
        EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
        return path;
    }

    // Each test gets its own fixture object and so its own folder, deleted with it; file names
    // need to be unique only within a test.
    QTemporaryDir m_folder;
};

TEST_F(LoudnessMeasurementTest, tonesAndNoiseMeasureAsFfmpegMeasuresThem)
{
    const auto format = [](int rate, int bits, int channels) {
        return QStringList{QStringLiteral("-r"), QString::number(rate), QStringLiteral("-b"), QString::number(bits),
                           QStringLiteral("-c"), QString::number(channels)};
    };
    const auto noise = [](const char* volume) {
        return QStringList{QStringLiteral("10"), QStringLiteral("pinknoise"), QStringLiteral("vol"), QString::fromLatin1(volume)};
    };
    const struct {
        const char* name;
        QStringList format;
        // The vol factors set the steps: 0.2 / 0.0632 is about 3.16, or 10 dB, and 0.5 / 0.05 is
        // 10, or 20 dB.
        QList<QStringList> parts; // played one after another
    } cases[] = {
        {"sine-20.flac", format(48000, 24, 2), {{QStringLiteral("10"), QStringLiteral("sine"), QStringLiteral("1000"), QStringLiteral("vol"), QStringLiteral("0.1")}}},
        {"mono-sine.wav", format(44100, 16, 1), {{QStringLiteral("10"), QStringLiteral("sine"), QStringLiteral("440"), QStringLiteral("vol"), QStringLiteral("0.5")}}},
        {"pink-noise.flac", format(96000, 24, 2), {noise("0.3")}},
        // Level steps, as the loudness range's reference signals are made: 10 LU and 20 LU apart.
        {"two-levels.wav", format(48000, 24, 2),
         {{QStringLiteral("20"), QStringLiteral("sine"), QStringLiteral("1000"), QStringLiteral("vol"), QStringLiteral("0.2")},
          {QStringLiteral("20"), QStringLiteral("sine"), QStringLiteral("1000"), QStringLiteral("vol"), QStringLiteral("0.0632")}}},
        {"three-levels.flac", format(96000, 24, 2), {noise("0.5"), noise("0.15"), noise("0.05")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QStringList parts;
        // Numbering restarts at part0.wav for each case and overwrites the previous case's parts,
        // which have been joined by then. The parts share one format, as sox needs equal rates and
        // channels to concatenate.
        for (const QStringList& part : c.parts)
            parts.append(make(QStringLiteral("part%1.wav").arg(parts.size()), c.format, part));
        const QString path = m_folder.filePath(QString::fromLatin1(c.name));
        const ExternalToolRun joined = runExternalTool(QStringLiteral("sox"), parts + QStringList{path});
        ASSERT_EQ(joined.exitCode, 0) << joined.err.toStdString();

        const LoudnessMeasurement measured = LoudnessMeasurement::of(path);
        const FfmpegLoudness theirs = ffmpegLoudness({path});
        ASSERT_TRUE(measured.integratedLoudness());
        expectTenth(*measured.integratedLoudness(), theirs.integrated, "integrated loudness");
        expectTenth(measured.loudnessRange(), theirs.range, "loudness range");
        // The sample peak is a linear amplitude, while the true peak is already in decibels.
        expectTenth(20 * std::log10(measured.samplePeak()), theirs.samplePeakDb, "sample peak");
        ASSERT_TRUE(measured.truePeak());
        EXPECT_GE(*measured.truePeak(), 20 * std::log10(measured.samplePeak()) - 1e-9) << "a true peak is never below the samples";
        // The gain brings the track to -18 LUFS: one measured at -23 gets +5 dB.
        EXPECT_DOUBLE_EQ(*measured.trackGain(), -18.0 - *measured.integratedLoudness());
    }
}

// A tone at a quarter of the rate, sampled 45° off its crests: every sample is 3 dB below the wave's
// peak, which the true peak finds. (FFmpeg's filter overshoots here by about half a decibel, so the wave
// itself is the reference.)
TEST_F(LoudnessMeasurementTest, theTruePeakIsThePeakOfTheWaveBetweenItsSamples)
{
    // 11025 Hz is 44100 / 4, and the phase of 12.5 is a percentage of the cycle, which makes 45°.
    const QString path = make(QStringLiteral("quarter-rate.wav"),
                              {QStringLiteral("-r"), QStringLiteral("44100"), QStringLiteral("-b"), QStringLiteral("24"), QStringLiteral("-c"), QStringLiteral("2")},
                              {QStringLiteral("10"), QStringLiteral("sine"), QStringLiteral("11025"), QStringLiteral("0"), QStringLiteral("12.5"),
                               QStringLiteral("vol"), QStringLiteral("0.5")});
    const LoudnessMeasurement measured = LoudnessMeasurement::of(path);
    // 0.5 · 0.707 is about 0.354, or -9 dB, against -6 dB for the wave. The 0.2 dB allowed below
    // therefore rules out a true peak taken from the samples.
    EXPECT_NEAR(measured.samplePeak(), 0.5 * std::sqrt(0.5), 0.01) << "the samples miss the crests";
    expectTenth(20 * std::log10(measured.samplePeak()), ffmpegLoudness({path}).samplePeakDb, "sample peak");
    ASSERT_TRUE(measured.truePeak());
    EXPECT_NEAR(*measured.truePeak(), 20 * std::log10(0.5), 0.2);
}

// The album is measured over its tracks' audio together, as it plays: not the mean of three figures.
TEST_F(LoudnessMeasurementTest, anAlbumIsMeasuredOverAllOfItsTracks)
{
    const QStringList format = {QStringLiteral("-r"), QStringLiteral("44100"), QStringLiteral("-b"), QStringLiteral("16"),
                                QStringLiteral("-c"), QStringLiteral("2")};
    QStringList paths;
    std::vector<LoudnessMeasurement> tracks;
    const struct {
        const char* seconds;
        const char* volume;
    } levels[] = {{"4", "0.5"}, {"8", "0.1"}, {"2", "0.02"}};
    for (const auto& level : levels) {
        paths.append(make(QStringLiteral("track%1.wav").arg(paths.size() + 1), format,
                          {QString::fromLatin1(level.seconds), QStringLiteral("pinknoise"), QStringLiteral("vol"),
                           QString::fromLatin1(level.volume)}));
        tracks.push_back(LoudnessMeasurement::of(paths.back()));
    }
    // The pointers are taken only after the loop, because push_back may move the tracks.
    const std::vector<const LoudnessMeasurement*> album = {&tracks[0], &tracks[1], &tracks[2]};
    const LoudnessMeasurement::AlbumLoudness measured = LoudnessMeasurement::album(album);
    const FfmpegLoudness theirs = ffmpegLoudness(paths);
    ASSERT_TRUE(measured.integratedLoudness);
    expectTenth(*measured.integratedLoudness, theirs.integrated, "album loudness");
    EXPECT_DOUBLE_EQ(*measured.gain(), -18.0 - *measured.integratedLoudness);
    EXPECT_DOUBLE_EQ(measured.samplePeak, tracks[0].samplePeak()) << "the loudest track's peak";
    double mean = 0;
    for (const LoudnessMeasurement& track : tracks)
        mean += *track.integratedLoudness() / 3;
    // The volumes lie 14 dB apart, so the mean falls about 14 dB below the first track. Power
    // averaged over the 14 seconds falls only about 5 dB below it, even before gating.
    EXPECT_GT(std::abs(*measured.integratedLoudness - mean), 1.0) << "a mean of the tracks' figures would be another value";
}

TEST_F(LoudnessMeasurementTest, silenceHasNoLoudnessAndAFileThatIsNoAudioIsRefused)
{
    const QString silence = make(QStringLiteral("silence.wav"), {QStringLiteral("-r"), QStringLiteral("44100"), QStringLiteral("-c"), QStringLiteral("2")},
                                 {QStringLiteral("3"), QStringLiteral("sine"), QStringLiteral("440"), QStringLiteral("vol"), QStringLiteral("0")});
    // Zero has no value in decibels, so these figures are empty, while the linear sample peak is a
    // plain 0.
    const LoudnessMeasurement quiet = LoudnessMeasurement::of(silence);
    EXPECT_FALSE(quiet.integratedLoudness());
    EXPECT_FALSE(quiet.trackGain());
    EXPECT_FALSE(quiet.truePeak());
    EXPECT_EQ(quiet.samplePeak(), 0);

    const QString text = m_folder.filePath(QStringLiteral("notes.flac"));
    writeFixtureFile(text, "not audio at all");
    try {
        (void)LoudnessMeasurement::of(text);
        // Reached only if the call returned. FAIL() does not throw here but leaves the test, so
        // the handler below sees only the measurement's own error.
        FAIL() << "a file that is no audio was measured";
    } catch (const LoudnessMeasurement::MeasurementError& error) {
        EXPECT_TRUE(error.description().contains(QStringLiteral("notes.flac"))) << error.description().toStdString();
    }
}

} // namespace
