#include "core/tags/ogg/OggStreamInfoReader.h"

#include "support/AudioFixtureTools.h"
#include "support/TemporaryHome.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace AudioFixtureTools;

namespace {

// The same rate, channels and length as the decoder gives, without opening one.
TEST(OggStreamInfoReaderTest, tellsWhatTheDecoderTellsFromTheFirstAndLastPages)
{
    const TemporaryHome home;
    const struct {
        const char* name;
        QStringList encoding;
        const char* codec;
        double rate;
        int channels;
    } cases[] = {
        {"cd.ogg", {QStringLiteral("-c:a"), QStringLiteral("libvorbis"), QStringLiteral("-ar"), QStringLiteral("44100"), QStringLiteral("-ac"), QStringLiteral("2")}, "vorbis", 44100, 2},
        {"mono.opus", {QStringLiteral("-c:a"), QStringLiteral("libopus"), QStringLiteral("-ac"), QStringLiteral("1")}, "opus", 48000, 1},
        // The source is at 44.1 kHz; Opus plays at 48 kHz whatever it was made from.
        {"stereo.opus", {QStringLiteral("-c:a"), QStringLiteral("libopus"), QStringLiteral("-ac"), QStringLiteral("2")}, "opus", 48000, 2},
        {"vorbis.oga", {QStringLiteral("-c:a"), QStringLiteral("libvorbis"), QStringLiteral("-ar"), QStringLiteral("96000")}, "vorbis", 96000, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = home.filePath(QString::fromLatin1(c.name));
        makeWithFfmpeg(path, c.encoding);
        const std::optional<OggStreamInfoReader::Info> info = OggStreamInfoReader::read(path);
        ASSERT_TRUE(info);
        EXPECT_EQ(info->codecName, QString::fromLatin1(c.codec));
        EXPECT_EQ(info->sampleRate, c.rate);
        EXPECT_EQ(info->channels, c.channels);
        // The one second of the source, sample for sample: the last granule less Opus's pre-skip. (FFmpeg
        // states Opus files longer by the pre-skip and decodes Vorbis 128 frames short.)
        EXPECT_NEAR(info->duration * c.rate, c.rate, 0.5);
        if (QString::fromLatin1(c.codec) == u"opus") {
            const ToolRun decoded = run(QStringLiteral("ffmpeg"), {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-i"), path,
                                                                   QStringLiteral("-f"), QStringLiteral("f32le"), QStringLiteral("-")});
            ASSERT_EQ(decoded.exitCode, 0);
            EXPECT_NEAR(info->duration * c.rate, static_cast<double>(decoded.out.size()) / 4 / c.channels, 0.5) << "FFmpeg's decode";
        }
    }
}

TEST(OggStreamInfoReaderTest, leavesOtherMappingsAndDamagedFilesToTheDecoder)
{
    const TemporaryHome home;
    const QString flacInOgg = home.filePath(QStringLiteral("flac.oga"));
    makeWithFfmpeg(flacInOgg, {QStringLiteral("-c:a"), QStringLiteral("flac")});
    EXPECT_FALSE(OggStreamInfoReader::read(flacInOgg)) << "Ogg FLAC is read by the decoder";

    const QString vorbis = home.filePath(QStringLiteral("x.ogg"));
    makeWithFfmpeg(vorbis, {QStringLiteral("-c:a"), QStringLiteral("libvorbis")});
    QFile file(vorbis);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    QByteArray bytes = file.readAll();
    bytes[40] = static_cast<char>(bytes[40] ^ 0x5A); // inside the first page: its CRC no longer holds
    file.seek(0);
    file.write(bytes);
    file.close();
    EXPECT_FALSE(OggStreamInfoReader::read(vorbis));
    EXPECT_FALSE(OggStreamInfoReader::read(home.filePath(QStringLiteral("missing.ogg"))));
}

// The length comes from the last page, found from the end of a file longer than the stretch read there;
// whatever makes that page doubtful leaves the length to the decoder.
TEST(OggStreamInfoReaderTest, findsTheLastPageFromTheEndAndTrustsOnlyAWholeOne)
{
    const TemporaryHome home;
    const QString source = home.filePath(QStringLiteral("long.opus"));
    // Ten seconds at 256 kb/s: some 320 KB, so the end is read apart from the start.
    const ToolRun made = run(QStringLiteral("ffmpeg"), {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-y"),
                                                        QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                                                        QStringLiteral("sine=frequency=440:duration=10"), QStringLiteral("-c:a"),
                                                        QStringLiteral("libopus"), QStringLiteral("-b:a"), QStringLiteral("256k"), source});
    ASSERT_EQ(made.exitCode, 0) << made.err.toStdString();
    QFile file(source);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    file.close();
    ASSERT_GT(bytes.size(), 100 * 1024);
    const std::optional<OggStreamInfoReader::Info> whole = OggStreamInfoReader::read(source);
    ASSERT_TRUE(whole);
    EXPECT_NEAR(whole->duration, 10.0, 1.0 / 48000);

    const QString other = home.filePath(QStringLiteral("other.opus"));
    makeWithFfmpeg(other, {QStringLiteral("-c:a"), QStringLiteral("libopus"), QStringLiteral("-serial_offset"), QStringLiteral("7")});
    QFile otherFile(other);
    ASSERT_TRUE(otherFile.open(QIODevice::ReadOnly));
    const QByteArray otherBytes = otherFile.readAll();

    QByteArray damagedEnd = bytes;
    damagedEnd[damagedEnd.size() - 10] = static_cast<char>(damagedEnd[damagedEnd.size() - 10] ^ 0x5A);
    const struct {
        const char* name;
        QByteArray bytes;
    } doubtful[] = {
        {"cut short", bytes.first(bytes.size() - 100)},
        {"last page damaged", damagedEnd},
        {"bytes after the stream", bytes + QByteArray(200, 'x')},
        {"chained to another stream", bytes + otherBytes},
    };
    for (const auto& c : doubtful) {
        SCOPED_TRACE(c.name);
        const QString path = home.filePath(QStringLiteral("doubtful.opus"));
        QFile written(path);
        ASSERT_TRUE(written.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(written.write(c.bytes), c.bytes.size());
        written.close();
        EXPECT_FALSE(OggStreamInfoReader::read(path));
    }
}

} // namespace
