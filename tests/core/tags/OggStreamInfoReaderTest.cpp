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

} // namespace
