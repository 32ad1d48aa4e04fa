/*
 * Checks how audio files are opened and described, using real files that ffmpeg encodes into a
 * temporary folder. Each case pairs encoder arguments with the codec, rate, channels, bit depth
 * and length that the opened file must report. Damaged, foreign and absent files must instead
 * raise an open error whose text names the file. The tests need a working ffmpeg with the encoders
 * listed in the cases.
 */
#include "core/audio/file/AudioFile.h"

#include "support/ExternalTool.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Holds the folder that the generated files live in; it is removed together with the fixture after
// each test.
class AudioFileTest : public ::testing::Test {
protected:
    // One second of a tone, encoded by ffmpeg with the given arguments.
    QString generate(const QString& name, const QStringList& encoding, int sampleRate = 44100, int channels = 2)
    {
        // ffmpeg picks the container from the extension of this name, so the name matters as much
        // as the codec arguments.
        const QString path = m_directory.filePath(name);
        QStringList arguments = {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-f"), QStringLiteral("lavfi"),
                                 QStringLiteral("-i"),
                                 QStringLiteral("sine=frequency=440:sample_rate=%1:duration=1").arg(sampleRate),
                                 QStringLiteral("-ac"), QString::number(channels)};
        arguments << encoding << path;
        // A failed run is recorded but does not stop the test, so the path is returned even if no
        // file was written.
        const ExternalToolRun run = runExternalTool(QStringLiteral("ffmpeg"), arguments);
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
        int bits;
        bool appleLossless;
        // Cases that leave this out must match one second almost exactly. The CAF case allows one
        // packet of 4096 frames: 88200 frames fill 21.5 packets, and counting 22 whole ones gives
        // about 1.022 s.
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
        // Lossy codecs have no sample depth of their own, and 0 stands for that.
        EXPECT_EQ(file.fileFormat().bitsPerChannel, c.bits);
        EXPECT_EQ(file.fileFormat().isAppleLossless, c.appleLossless);
        // The format handed on for processing keeps the file's own rate and channel count.
        EXPECT_EQ(file.processingFormat().sampleRate, c.sampleRate);
        EXPECT_EQ(file.processingFormat().channelCount, c.channels);
        EXPECT_NEAR(file.duration(), 1.0, c.lengthTolerance);
    }
}

TEST_F(AudioFileTest, filesThatCannotBePlayedAreReportedByName)
{
    QFile text(m_directory.filePath(QStringLiteral("notes.flac")));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("these are not the samples you are looking for");
    text.close();

    const QString truncated = generate(QStringLiteral("cut.flac"), {QStringLiteral("-c:a"), QStringLiteral("flac")});
    // A FLAC file starts with a 4-byte marker, a 4-byte block header and 34 bytes of stream
    // information, 42 in all, so 30 bytes end inside that block.
    QFile::resize(truncated, 30); // the stream header itself is cut

    for (const QString& name : {QStringLiteral("notes.flac"), QStringLiteral("cut.flac"), QStringLiteral("missing.wav")}) {
        try {
            AudioFile file(m_directory.filePath(name));
            // Reached only if the constructor did not throw. An exception of another type is not
            // caught here and fails the test as well.
            ADD_FAILURE() << "opened " << name.toStdString();
        } catch (const AudioFile::OpenError& error) {
            // The message carries the bare file name, without the folder it was opened from.
            EXPECT_TRUE(error.description().startsWith(QStringLiteral("The file “%1” cannot be played: ").arg(name)))
                << error.what();
        }
    }
}

} // namespace
