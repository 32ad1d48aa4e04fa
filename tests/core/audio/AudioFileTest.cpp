/*
 * Tones encoded by the ffmpeg command line, and DSF files written from fixtures, are opened with
 * AudioFile to check the formats and lengths it reports. For DSD the same path then goes to
 * AudioFileDecoder, whose samples are compared with ffmpeg's own conversion of that file. The
 * ffmpeg tool must therefore be installed for these tests to pass. Files that are corrupt, cut
 * short or absent must surface as AudioFile::OpenError from the constructor.
 */
#include "core/audio/file/AudioFile.h"

#include "core/audio/file/AudioFileDecoder.h"
#include "support/DsdFixtures.h"
#include "support/FileFixtures.h"

#include "support/ExternalTool.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// googletest builds a new fixture object for each test, so each has its own temporary directory
// and the file names of one test cannot collide with those of another.
class AudioFileTest : public ::testing::Test {
protected:
    // One second of a tone, encoded by ffmpeg with the given arguments.
    QString generate(const QString& name, const QStringList& encoding, int sampleRate = 44100, int channels = 2)
    {
        const QString path = m_directory.filePath(name);
        // The sine source is mono; -ac stands after -i, so it applies to the output and spreads
        // the tone over the requested channels.
        QStringList arguments = {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-f"), QStringLiteral("lavfi"),
                                 QStringLiteral("-i"),
                                 QStringLiteral("sine=frequency=440:sample_rate=%1:duration=1").arg(sampleRate),
                                 QStringLiteral("-ac"), QString::number(channels)};
        // ffmpeg applies options to the file that follows them, so the encoding goes in before the
        // path. The container is picked from the extension in `name`, which is why callers choose
        // names such as lossless.caf.
        arguments << encoding << path;
        const ExternalToolRun run = runExternalTool(QStringLiteral("ffmpeg"), arguments);
        // An ASSERT macro returns void and cannot be used in a function that returns a QString.
        // After a failed run the path is still returned, and the caller goes on to open a file
        // that may not exist.
        EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
        return path;
    }

    QTemporaryDir m_directory;
};

TEST_F(AudioFileTest, describesEveryLibraryFormat)
{
    const struct {
        const char* name;
        QStringList encoding;
        int sampleRate;
        int channels;
        const char* codec;
        // Zero for the lossy codecs, which have no fixed sample depth. The s32 and s32p rows
        // expect 24, the depth that the FLAC and ALAC encoders store for such input.
        int bits;
        bool appleLossless;
        // Rows that give no value keep the default, which is far below one frame (about 1e-5 s at
        // 96 kHz), so their length must be exact. The CAF row allows one packet of 4096 frames:
        // 88200 frames fill 21.5 packets, and 22 whole ones make 90112 frames, or about 1.022
        // seconds.
        double lengthTolerance = 1e-9; // seconds
    } cases[] = {
        {"hires.wav", {QStringLiteral("-c:a"), QStringLiteral("pcm_s24le")}, 96000, 2, "pcm_s24le", 24, false},
        {"cd.flac", {QStringLiteral("-c:a"), QStringLiteral("flac")}, 44100, 2, "flac", 16, false},
        {"deep.flac", {QStringLiteral("-c:a"), QStringLiteral("flac"), QStringLiteral("-sample_fmt"), QStringLiteral("s32")}, 48000, 2, "flac", 24, false},
        {"lossless.m4a", {QStringLiteral("-c:a"), QStringLiteral("alac")}, 44100, 2, "alac", 16, true},
        {"lossless.caf", {QStringLiteral("-c:a"), QStringLiteral("alac"), QStringLiteral("-sample_fmt"), QStringLiteral("s32p")}, 88200, 2, "alac", 24, true,
         4096.0 / 88200}, // FFmpeg counts whole packets of a CAF file

        {"classic.aiff", {QStringLiteral("-c:a"), QStringLiteral("pcm_s16be")}, 44100, 1, "pcm_s16be", 16, false},
        // Lossy encoders add priming and padding frames.
        {"lossy.m4a", {QStringLiteral("-c:a"), QStringLiteral("aac")}, 44100, 2, "aac", 0, false, 0.06},
        {"lossy.mp3", {QStringLiteral("-c:a"), QStringLiteral("libmp3lame")}, 44100, 2, "mp3", 0, false, 0.06},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const AudioFile file(generate(QString::fromLatin1(c.name), c.encoding, c.sampleRate, c.channels));
        EXPECT_EQ(file.fileFormat().codecName.toStdString(), c.codec);
        EXPECT_EQ(file.fileFormat().sampleRate, c.sampleRate);
        EXPECT_EQ(file.fileFormat().channelCount, c.channels);
        EXPECT_EQ(file.fileFormat().bitsPerChannel, c.bits);
        EXPECT_EQ(file.fileFormat().isAppleLossless, c.appleLossless);
        // For these codecs the processing format keeps the file's rate and channels; the DSD test
        // below shows the case where the rate differs.
        EXPECT_EQ(file.processingFormat().sampleRate, c.sampleRate);
        EXPECT_EQ(file.processingFormat().channelCount, c.channels);
        EXPECT_NEAR(file.duration(), 1.0, c.lengthTolerance);
    }
}

TEST_F(AudioFileTest, filesThatCannotBePlayedAreReportedByName)
{
    // The extension promises FLAC but the content is plain text, so a check of the name alone
    // would let it through.
    QFile text(m_directory.filePath(QStringLiteral("notes.flac")));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("these are not the samples you are looking for");
    text.close();

    const QString truncated = generate(QStringLiteral("cut.flac"), {QStringLiteral("-c:a"), QStringLiteral("flac")});
    // A FLAC file starts with a 4-byte marker, a 4-byte block header and 34 bytes of stream
    // information, 42 in all; 30 bytes end inside the last of these.
    QFile::resize(truncated, 30); // the stream header itself is cut

    // The last name is never created, which covers a file that does not exist beside the two with
    // bad content.
    for (const QString& name : {QStringLiteral("notes.flac"), QStringLiteral("cut.flac"), QStringLiteral("missing.wav")}) {
        try {
            AudioFile file(m_directory.filePath(name));
            ADD_FAILURE() << "opened " << name.toStdString();
        } catch (const AudioFile::OpenError& error) {
            // Only the beginning is compared, since the reason after the colon depends on the
            // failure. The message must carry the bare file name, not the path that was passed in.
            EXPECT_TRUE(error.description().startsWith(QStringLiteral("The file “%1” cannot be played: ").arg(name)))
                << error.what();
        }
    }
}

TEST_F(AudioFileTest, dsdPlaysAsPCMAtA32ndOfItsRateAsFFmpegConvertsIt)
{
    const struct {
        int rate;
        // A 32nd of the DSD rate: 2,822,400 / 32 = 88,200 and 5,644,800 / 32 = 176,400.
        double expectedPCMRate;
    } cases[] = {{2'822'400, 88'200}, {5'644'800, 176'400}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rate);
        // Half a second does not fill whole DSF blocks: 1,411,200 samples are 176,400 bytes per
        // channel, or 43 blocks of 4096 and a small part of another. The file thus ends in
        // padding, which the length below must leave out.
        const QString path = writeFixtureFile(m_directory.filePath(QStringLiteral("tone%1.dsf").arg(c.rate)),
                                              dsfFile(c.rate, 2, c.rate / 2, 1000));
        const AudioFile file(path);
        EXPECT_TRUE(file.fileFormat().isDSD);
        EXPECT_EQ(file.fileFormat().sampleRate, c.rate);
        EXPECT_EQ(file.fileFormat().bitsPerChannel, 1);
        EXPECT_EQ(file.fileFormat().pcmBitsPerChannel(), 24);
        EXPECT_EQ(file.processingFormat().sampleRate, c.expectedPCMRate);
        EXPECT_EQ(file.length(), static_cast<std::int64_t>(c.expectedPCMRate / 2)) << "half a second, without the padding";

        AudioFileDecoder decoder(path);
        EXPECT_EQ(decoder.sampleRate(), c.expectedPCMRate);
        // Room for a whole second, twice what the file holds, so the read is limited by the end of
        // the file. read() counts frames while the vector counts floats, hence the factor of two
        // in both directions.
        std::vector<float> ours(static_cast<std::size_t>(c.expectedPCMRate) * 2);
        ours.resize(decoder.read(ours.data(), ours.size() / 2) * 2);

        // FFmpeg's own DSD decoder and resampler, as its command line converts the file.
        QProcess ffmpeg;
        ffmpeg.start(QStringLiteral("ffmpeg"), {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-i"), path,
                                                QStringLiteral("-ar"), QString::number(c.expectedPCMRate), QStringLiteral("-f"),
                                                QStringLiteral("f32le"), QStringLiteral("-")});
        ASSERT_TRUE(ffmpeg.waitForFinished(60'000));
        const QByteArray theirs = ffmpeg.readAllStandardOutput();
        // The bytes are taken as floats as they stand, which relies on a little-endian host to
        // match f32le.
        const auto* theirSamples = reinterpret_cast<const float*>(theirs.constData());
        const std::size_t theirCount = theirs.size() / sizeof(float);
        // This also guards the loop below, which indexes ffmpeg's samples by our count; whatever
        // ffmpeg has beyond that is not compared.
        ASSERT_GE(theirCount, ours.size()) << "FFmpeg also plays the padding of the last block";
        ASSERT_GT(ours.size(), 1000u);
        double largest = 0, energy = 0;
        for (std::size_t i = 0; i < ours.size(); ++i) {
            largest = std::max(largest, std::abs(double(ours[i]) - theirSamples[i]));
            energy += double(ours[i]) * ours[i];
        }
        EXPECT_LT(largest, 1e-6) << "sample for sample FFmpeg's conversion";
        // A sine of amplitude 0.5 has an RMS of 0.5 / √2, about 0.354. Without this check two
        // silent outputs would agree perfectly and pass.
        EXPECT_NEAR(std::sqrt(energy / ours.size()), 0.5 / std::sqrt(2.0), 0.05) << "the half-scale tone is there";

        // A seek lands on the frame asked for: once the converter has settled, the same samples.
        const std::int64_t target = static_cast<std::int64_t>(c.expectedPCMRate / 5);
        // At 88,200 Hz this is frame 17,640, and the 2048 frames read from there end at 19,688,
        // well inside the 44,100 frames of the first read that serve as reference.
        ASSERT_TRUE(decoder.seek(target));
        std::vector<float> after(2048 * 2);
        ASSERT_EQ(decoder.read(after.data(), 2048), 2048u);
        double seekError = 0;
        // The first 256 frames are skipped because the converter restarts without the samples
        // before the target. The index counts interleaved floats, so both the skip and the target
        // frame are doubled.
        for (std::size_t i = 2 * 256; i < after.size(); ++i)
            seekError = std::max(seekError, std::abs(double(after[i]) - ours[2 * target + i]));
        EXPECT_LT(seekError, 1e-3);
    }
}

} // namespace
