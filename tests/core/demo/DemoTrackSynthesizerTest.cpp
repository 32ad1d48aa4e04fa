/*
 * Tests a generated 14-second demo tune at three levels: the sample formula, the WAV file written
 * from it and the lyrics found beside that file. The formula tests compare the block renderer with
 * a frame-by-frame reference. The file tests share one generated track and examine it with
 * ffprobe, sox and a small sample reader, so the file is judged by programs that had no part in
 * writing it. The last test covers a target folder that cannot be created.
 */
#include "core/demo/DemoTrackSynthesizer.h"

#include "core/lyrics/LyricsParserEngine.h"
#include "kit/files/ZorvFileError.h"
#include "support/ExternalTool.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

TEST(DemoTrackSynthesizer, fastRendererFollowsTheFormula)
{
    // Blocks that cross chord changes (every 336000 frames) and bass strikes (every 48000).
    const std::int64_t starts[] = {0, 47'990, 335'000, 671'900, 1'007'950, 1'343'000 - 8192 + 1000};
    // Most starts lie just ahead of a boundary, so that the block runs across it: 47,990 reaches
    // the strike at 48,000 after ten frames, and 335,000 reaches the chord change at 336,000 after
    // a thousand.
    for (std::int64_t start : starts) {
        std::vector<float> left(8192), right(8192);
        // The last start works out as 1,335,808. With 1,344,000 frames in all, exactly 8,192
        // remain, so that block ends on the track's final frame. The minimum keeps a start nearer
        // the end from rendering past it.
        const qsizetype count = std::min<std::int64_t>(8192, DemoTrackSynthesizer::frameCount - start);
        DemoTrackSynthesizer::render(start, count, left.data(), right.data());
        for (qsizetype i = 0; i < count; ++i) {
            // The two calculations may round differently. The tolerance of 2e-7 is less than two
            // steps of a 24-bit sample, one step being 1 / 8,388,608 or about 1.2e-7. ASSERT ends
            // the test at the first bad frame instead of reporting thousands.
            const auto [expectedLeft, expectedRight] = DemoTrackSynthesizer::referenceFrame(start + i);
            ASSERT_NEAR(left[i], expectedLeft, 2e-7) << "frame " << start + i;
            ASSERT_NEAR(right[i], expectedRight, 2e-7) << "frame " << start + i;
        }
    }
}

TEST(DemoTrackSynthesizer, signalShape)
{
    const auto frame = DemoTrackSynthesizer::referenceFrame;
    // These are the first frames of the four chords, 336,000 frames or 3.5 seconds apart at 96
    // kHz. The signal must be exactly zero there, while the track's last frame need only be close
    // to it.
    for (std::int64_t silent : {0, 336'000, 672'000, 1'008'000}) {
        EXPECT_EQ(frame(silent).first, 0.0f) << silent;
        EXPECT_EQ(frame(silent).second, 0.0f) << silent;
    }
    EXPECT_LT(std::abs(frame(DemoTrackSynthesizer::frameCount - 1).first), 1e-4f);
    EXPECT_NE(frame(100'000).first, frame(100'000).second) << "detuned partials differ between channels";
}

// Reads the samples back as interleaved left and right values. It skips 44 bytes, the size of a
// RIFF header with a 16-byte format chunk and no others, so a further chunk ahead of the data
// would shift every sample. The loop condition drops an incomplete group of bytes at the end.
std::vector<std::int32_t> readSamples24(const QString& path)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    std::vector<std::int32_t> samples;
    for (qsizetype at = 44; at + 3 <= bytes.size(); at += 3) {
        // WAV stores the lowest byte first. Without the casts, a byte of 0x80 or more would be
        // sign-extended where char is signed, and its extra one bits would spoil the bytes above
        // it.
        const std::uint32_t raw = static_cast<unsigned char>(bytes[at]) | static_cast<unsigned char>(bytes[at + 1]) << 8
                                | static_cast<unsigned char>(bytes[at + 2]) << 16;
        // Shifting left by 8 puts the 24-bit sign into bit 31, and shifting back as a signed
        // number copies it down: 0xFFFFFF becomes 0xFFFFFF00 and then -1, and 0x800000 becomes
        // -8,388,608.
        samples.push_back(static_cast<std::int32_t>(raw << 8) >> 8);
    }
    return samples;
}

// Generates the track once for the whole suite, which spares each test a render of 1,344,000
// frames. The statics are pointers so that the temporary folder goes at tear-down and not at
// program exit. Tests share the files and must leave them usable for whichever test runs next.
class DemoTrackFileTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_directory = new QTemporaryDir;
        // Neither Demo nor Tracks exists in the new temporary folder, so the generator has to
        // create nested folders itself.
        s_wav = new QString(DemoTrackSynthesizer::generateSampleHiResWAV(s_directory->filePath(QStringLiteral("Demo/Tracks"))));
    }
    static void TearDownTestSuite()
    {
        delete s_wav;
        delete s_directory;
    }

    static inline QTemporaryDir* s_directory = nullptr;
    static inline QString* s_wav = nullptr;
};

TEST_F(DemoTrackFileTest, ffprobeSeesA96kHz24BitStereoFileOfFourteenSeconds)
{
    EXPECT_EQ(QFileInfo(*s_wav).fileName(), DemoTrackSynthesizer::wavFileName());
    const ExternalToolRun probe = runExternalTool(
        QStringLiteral("ffprobe"), {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-show_streams"),
                                    QStringLiteral("-count_packets"), QStringLiteral("-of"), QStringLiteral("json"), *s_wav});
    ASSERT_EQ(probe.exitCode, 0) << probe.err.toStdString();
    const QJsonObject stream = QJsonDocument::fromJson(probe.out.toUtf8()).object().value(QStringLiteral("streams")).toArray().at(0).toObject();
    EXPECT_EQ(stream.value(QStringLiteral("codec_name")), QStringLiteral("pcm_s24le"));
    // ffprobe's JSON gives the sample rate and the duration in seconds as strings, but channels,
    // bits and duration_ts as numbers, hence the mixed comparisons.
    EXPECT_EQ(stream.value(QStringLiteral("sample_rate")), QStringLiteral("96000"));
    EXPECT_EQ(stream.value(QStringLiteral("channels")).toInt(), 2);
    EXPECT_EQ(stream.value(QStringLiteral("bits_per_sample")).toInt(), 24);
    // duration_ts counts in units of the stream's time base, which is one sample period for WAV,
    // so it equals the number of frames: 14 * 96,000 = 1,344,000.
    EXPECT_EQ(stream.value(QStringLiteral("duration_ts")).toInteger(), DemoTrackSynthesizer::frameCount);
    EXPECT_EQ(stream.value(QStringLiteral("duration")), QStringLiteral("14.000000"));
}

TEST_F(DemoTrackFileTest, samplesReadBackWithSilencesPeakAndStereo)
{
    const std::vector<std::int32_t> samples = readSamples24(*s_wav);
    // Frame n occupies elements 2n and 2n + 1. A wrong size has to end the test here, because the
    // lines below index the vector without checks.
    ASSERT_EQ(samples.size(), static_cast<std::size_t>(DemoTrackSynthesizer::frameCount * 2));
    for (std::int64_t silent : {0, 336'000, 672'000, 1'008'000}) {
        EXPECT_EQ(samples[2 * silent], 0) << silent;
        EXPECT_EQ(samples[2 * silent + 1], 0) << silent;
    }
    std::int32_t peak = 0;
    std::int64_t differing = 0;
    for (std::size_t i = 0; i < samples.size(); i += 2) {
        peak = std::max({peak, std::abs(samples[i]), std::abs(samples[i + 1])});
        // The comparison yields 0 or 1, so this counts the frames whose two channels differ.
        differing += samples[i] != samples[i + 1];
    }
    // Full scale for 24 bits is 2^23 = 8,388,608, so a level of 0.37 corresponds to a sample of
    // about 3.1 million.
    const double peakLevel = peak / 8388608.0;
    EXPECT_GT(peakLevel, 0.30);
    EXPECT_LT(peakLevel, 0.45) << "about 0.37";
    EXPECT_GT(differing, DemoTrackSynthesizer::frameCount / 2) << "left and right differ";
}

TEST_F(DemoTrackFileTest, soxMeasuresTheSamePeak)
{
    // With -n as output sox writes no audio and just measures. The stat effect prints its report
    // on the error stream even when it succeeds, which is why the checks below search stat.err.
    const ExternalToolRun stat = runExternalTool(QStringLiteral("sox"), {*s_wav, QStringLiteral("-n"), QStringLiteral("stat")});
    ASSERT_EQ(stat.exitCode, 0) << stat.err.toStdString();
    const QRegularExpressionMatch maximum =
        QRegularExpression(QStringLiteral(R"(Maximum amplitude:\s+([0-9.]+))")).match(stat.err);
    ASSERT_TRUE(maximum.hasMatch()) << stat.err.toStdString();
    const double peak = maximum.captured(1).toDouble();
    EXPECT_GT(peak, 0.30);
    EXPECT_LT(peak, 0.54);
    EXPECT_TRUE(stat.err.contains(QStringLiteral("Length (seconds):     14.000000"))) << stat.err.toStdString();
}

TEST_F(DemoTrackFileTest, lyricsLieBesideTheTrack)
{
    // The argument is the path of the track and not of the lyrics: the loader has to find the
    // lyrics from the track's own name and folder.
    const std::optional<ParsedLyrics> lyrics = LyricsParserEngine::loadSidecar(*s_wav);
    ASSERT_TRUE(lyrics);
    EXPECT_EQ(lyrics->title, QStringLiteral("Deep Emerald Nocturne (96kHz 24-bit)"));
    EXPECT_EQ(lyrics->artist, QStringLiteral("Zorvantis Acoustic Lab"));
    EXPECT_EQ(lyrics->album, QStringLiteral("ZorvMusic Hi-Res Reference"));
    ASSERT_EQ(lyrics->lines.size(), 4);
    const double times[] = {0.2, 3.5, 7.0, 10.5};
    for (qsizetype i = 0; i < 4; ++i)
        EXPECT_DOUBLE_EQ(lyrics->lines[i].timestamp, times[i]);
    EXPECT_EQ(DemoTrackSynthesizer::lyricsText().count(u'\n'), 6) << "seven lines, no final line break";
}

TEST_F(DemoTrackFileTest, runningTwiceLeavesOneTrackAndOneLyricsFile)
{
    // The folder of the first run is passed again. The second run must reuse both names and not
    // add numbered copies, so the folder still holds two files, the track and its lyrics.
    const QString again = DemoTrackSynthesizer::generateSampleHiResWAV(QFileInfo(*s_wav).path());
    EXPECT_EQ(again, *s_wav);
    EXPECT_EQ(QDir(QFileInfo(*s_wav).path()).entryList(QDir::Files).size(), 2);
}

TEST(DemoTrackSynthesizer, unwritableFolderIsReported)
{
    QTemporaryDir directory;
    // A plain file takes the place of a parent folder, so creating file/Demo fails even for a user
    // such as root, whom read-only permissions would not stop.
    QFile blocker(directory.filePath(QStringLiteral("file")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    EXPECT_THROW(DemoTrackSynthesizer::generateSampleHiResWAV(directory.filePath(QStringLiteral("file/Demo"))), ZorvFileError);
    // The one entry left is the blocking file itself: the failed run must not leave anything else
    // in the folder.
    EXPECT_EQ(QDir(directory.path()).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot).size(), 1);
}

} // namespace
