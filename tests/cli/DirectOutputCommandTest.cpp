/*
 * Runs the player's `play` command against ALSA devices that record what they are sent, and
 * compares the recording with a reference made without the player. PCM references come from
 * FFmpeg's decode of the same file, DSD ones from rearranging the bytes of the DSF that the test
 * built. Each test makes its audio in a temporary home, runs the tool, checks the JSON events on
 * its standard output, then reads the captured files, whose names end in rate, bits and channels.
 * Captures of one device add up within a test, so a test that plays in a loop lists them before
 * each run and looks only at the new one.
 */
#include "cli/CliRunner.h"
#include "support/DsdFixtures.h"
#include "support/EnvironmentOverride.h"
#include "support/FileFixtures.h"
#include "support/TemporaryHome.h"
#include "support/TestAlsaDevices.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

// `play --output alsa:…` against the test ALSA devices, which write what they receive into files.
class DirectOutputCommandTest : public ::testing::Test {
protected:
    // Noise from sox, so that every frame differs and a dropped, repeated or altered one shows.
    QString noise(const QString& name, double seconds, int rate, int bits)
    {
        const QString path = m_home.filePath(name);
        // `-n` is sox's empty input, so the options after it describe the output file; the
        // container follows from the extension in `name`.
        const ExternalToolRun run = runExternalTool(QStringLiteral("sox"),
            {QStringLiteral("-n"), QStringLiteral("-r"), QString::number(rate), QStringLiteral("-b"), QString::number(bits),
             QStringLiteral("-c"), QStringLiteral("2"), path, QStringLiteral("synth"), QString::number(seconds),
             QStringLiteral("whitenoise"), QStringLiteral("gain"), QStringLiteral("-3")});
        // EXPECT and not ASSERT, here and in the helpers below: ASSERT returns without a value,
        // which does not compile in a function that returns one. After a failure the path is still
        // returned and the test goes on.
        EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
        return path;
    }

    // sox's cut of `source` from `start` seconds, `length` seconds long (to the end when negative).
    QString cut(const QString& source, const QString& name, double start, double length)
    {
        const QString path = m_home.filePath(name);
        QStringList arguments {source, path, QStringLiteral("trim"), QString::number(start)};
        // sox's `trim` runs to the end of the input when it gets no length, so a negative length
        // is left out; zero is passed on.
        if (length >= 0)
            arguments << QString::number(length);
        const ExternalToolRun run = runExternalTool(QStringLiteral("sox"), arguments);
        EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
        return path;
    }

    // FFmpeg's own decode of `file` as raw little-endian samples ("s16le", "s24le": packed 24 bits).
    QByteArray decoded(const QString& file, const QString& rawFormat)
    {
        // The raw file lies beside its source with the format appended, so cd.flac becomes
        // cd.flac.s16le. `-y` lets a second decode replace it instead of stopping at the existing
        // file.
        const QString path = file + QStringLiteral(".") + rawFormat;
        // One name serves as both the container and the codec: "s24le" gives the headerless format
        // s24le and the encoder pcm_s24le, so the output is bare samples that can be compared with
        // a capture directly.
        const ExternalToolRun run = runExternalTool(QStringLiteral("ffmpeg"),
            {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-y"), QStringLiteral("-i"), file, QStringLiteral("-f"),
             rawFormat, QStringLiteral("-c:a"), QStringLiteral("pcm_") + rawFormat, path});
        EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
        return readAll(path);
    }

    static QByteArray readAll(const QString& path)
    {
        QFile file(path);
        // A file that cannot be opened records a failure and yields an empty array.
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
        return file.readAll();
    }

    // Leaves the exit code to the caller. The files are played in the order of the list, which the
    // tests of the seams between tracks rely on.
    static ExternalToolRun play(const QString& device, const QStringList& files)
    {
        return runCli(QStringList {QStringLiteral("play"), QStringLiteral("--output"), QStringLiteral("alsa:") + device} + files);
    }

    // Keeps the order of the output, so `front()` is the first event of that name. Check the list
    // before calling `front()`, which is not allowed on an empty one.
    static QList<QJsonObject> events(const ExternalToolRun& run, const QString& name)
    {
        QList<QJsonObject> found;
        for (const QJsonObject& event : cliJsonLines(run.out)) {
            if (event.value(QStringLiteral("event")).toString() == name)
                found << event;
        }
        return found;
    }

    // gtest builds a new fixture object for each test. Members are destroyed in reverse order, so
    // the home outlives the two below.
    TemporaryHome m_home;
    TestAlsaDevices m_devices;
    // PulseAudio clients look here for their server. The socket does not exist, so a run that
    // falls back from ALSA does not reach the sound server of the machine the tests run on.
    EnvironmentOverride m_noSoundServer {"PULSE_SERVER", "unix:/nonexistent/zorvmusic-test/native"};
};

} // namespace

TEST_F(DirectOutputCommandTest, filesArriveAtTheDeviceByteForByteInTheirOwnFormat)
{
    // `rawFormat` is FFmpeg's name and `deviceFormat` ALSA's for the same layout: S24_3LE packs a
    // sample into three bytes just as s24le does, so no conversion stands between the two sides.
    const struct {
        const char* name;
        int rate;
        int bits;
        const char* rawFormat;
        const char* deviceFormat;
    } cases[] = {
        {"cd.flac", 44100, 16, "s16le", "S16_LE"},
        {"hires96.flac", 96000, 24, "s24le", "S24_3LE"},
        {"hires192.wav", 192000, 24, "s24le", "S24_3LE"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = noise(QString::fromLatin1(c.name), 0.5, c.rate, c.bits);
        // The three cases share one device, so captures of the earlier cases are taken out below
        // to find this run's.
        const QStringList before = m_devices.capturedFiles(QStringLiteral("zm_any"));
        const ExternalToolRun run = play(QStringLiteral("zm_any"), {file});
        ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
        // The exit code alone would not show this: a run that falls back to the sound server also
        // exits with 0.
        EXPECT_FALSE(run.err.contains(QStringLiteral("sound server"))) << run.err.toStdString();
        const QList<QJsonObject> playing = events(run, QStringLiteral("state"));
        ASSERT_FALSE(playing.isEmpty()) << run.out.toStdString();
        EXPECT_EQ(playing.front().value(QStringLiteral("deviceSampleRate")).toDouble(), c.rate);
        EXPECT_EQ(playing.front().value(QStringLiteral("deviceSampleFormat")).toString(), QString::fromLatin1(c.deviceFormat));
        // The key is there only when the samples were converted; the resampling test below expects
        // it.
        EXPECT_FALSE(playing.front().contains(QStringLiteral("resampler")));

        QStringList written = m_devices.capturedFiles(QStringLiteral("zm_any"));
        for (const QString& old : before)
            written.removeOne(old);
        ASSERT_EQ(written.size(), 1) << written.join(u' ').toStdString();
        // The capture's name tells what the device was opened with, such as "-44100-16-2.raw" for
        // the first case.
        EXPECT_TRUE(written.front().contains(QStringLiteral("-%1-%2-2.raw").arg(c.rate).arg(c.bits))) << written.front().toStdString();
        // The last argument is the size of a stereo frame: 16 / 8 * 2 = 4 bytes, or 24 / 8 * 2 =
        // 6.
        EXPECT_TRUE(TestAlsaDevices::holdsExactly(readAll(written.front()), decoded(file, QString::fromLatin1(c.rawFormat)), c.bits / 8 * 2));
    }
}

TEST_F(DirectOutputCommandTest, twoTracksOfOneRateFollowEachOtherWithoutAGap)
{
    // The next track is armed while the first plays; a first track of a second and more leaves time for
    // that on a busy machine (the device's buffer takes its first quarter second at once).
    const QString whole = noise(QStringLiteral("whole.flac"), 1.8, 48000, 24);
    // Both tracks are cut from one recording at the same point, 1.2 s or frame 57600, so their
    // samples joined must give the whole again.
    const QString first = cut(whole, QStringLiteral("first.flac"), 0, 1.2);
    const QString second = cut(whole, QStringLiteral("second.flac"), 1.2, -1);
    const ExternalToolRun run = play(QStringLiteral("zm_any"), {first, second});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    // Two tracks have one seam, hence one event.
    EXPECT_EQ(events(run, QStringLiteral("gapless")).size(), 1) << run.out.toStdString();
    EXPECT_TRUE(events(run, QStringLiteral("reopened")).isEmpty());
    const QByteArray expected = decoded(first, QStringLiteral("s24le")) + decoded(second, QStringLiteral("s24le"));
    // Checks the test's own material: if the cuts lost or repeated a frame, the comparison with
    // the capture would say nothing about the recording as a whole.
    EXPECT_EQ(expected, decoded(whole, QStringLiteral("s24le"))) << "the halves are not the whole";
    EXPECT_TRUE(TestAlsaDevices::holdsExactly(m_devices.onlyCapture(QStringLiteral("zm_any")), expected, 6));
}

TEST_F(DirectOutputCommandTest, aRateChangeReopensTheDeviceAndSaysTheSeamIsNotGapless)
{
    // Both files have 16 bits, so that the rate is the only thing that changes at the seam.
    const QString cd = noise(QStringLiteral("cd.flac"), 0.3, 44100, 16);
    const QString hires = noise(QStringLiteral("hires.flac"), 0.3, 96000, 16);
    const ExternalToolRun run = play(QStringLiteral("zm_any"), {cd, hires});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QList<QJsonObject> reopened = events(run, QStringLiteral("reopened"));
    ASSERT_EQ(reopened.size(), 1) << run.out.toStdString();
    // Compares the whole object, so an additional or missing key fails as well.
    EXPECT_EQ(reopened.front(), (QJsonObject {{QStringLiteral("event"), QStringLiteral("reopened")},
                                              {QStringLiteral("gapless"), false},
                                              {QStringLiteral("fromSampleRate"), 44100},
                                              {QStringLiteral("toSampleRate"), 96000}}));
    const QStringList written = m_devices.capturedFiles(QStringLiteral("zm_any"));
    ASSERT_EQ(written.size(), 2) << written.join(u' ').toStdString();
    // Finds a capture by its ending, so the order of the list does not matter. Without a match it
    // gives an empty array instead of dereferencing `end()`.
    const auto rated = [&](const char* suffix) {
        const auto found = std::find_if(written.begin(), written.end(), [&](const QString& path) { return path.endsWith(QLatin1String(suffix)); });
        return found == written.end() ? QByteArray() : readAll(*found);
    };
    EXPECT_TRUE(TestAlsaDevices::holdsExactly(rated("-44100-16-2.raw"), decoded(cd, QStringLiteral("s16le")), 4));
    EXPECT_TRUE(TestAlsaDevices::holdsExactly(rated("-96000-16-2.raw"), decoded(hires, QStringLiteral("s16le")), 4));
}

TEST_F(DirectOutputCommandTest, aRateTheDeviceLacksIsResampledBySoxrAndNamed)
{
    const QString file = noise(QStringLiteral("cd.flac"), 0.5, 44100, 16);
    const ExternalToolRun run = play(QStringLiteral("zm_48k_s32"), {file});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QList<QJsonObject> playing = events(run, QStringLiteral("state"));
    ASSERT_FALSE(playing.isEmpty());
    // `sampleRate` is the file's own rate and `deviceSampleRate` the one the device was opened
    // with; they differ only because of the resampling.
    EXPECT_EQ(playing.front().value(QStringLiteral("sampleRate")).toDouble(), 44100);
    EXPECT_EQ(playing.front().value(QStringLiteral("deviceSampleRate")).toDouble(), 48000);
    EXPECT_EQ(playing.front().value(QStringLiteral("deviceSampleFormat")).toString(), QStringLiteral("S32_LE"));
    EXPECT_EQ(playing.front().value(QStringLiteral("resampler")).toString(), QStringLiteral("soxr (very high quality)"));
    const QStringList written = m_devices.capturedFiles(QStringLiteral("zm_48k_s32"));
    ASSERT_EQ(written.size(), 1);
    EXPECT_TRUE(written.front().endsWith(QStringLiteral("-48000-32-2.raw")));
    // At least the file's length at 48 kHz in four-byte stereo frames.
    EXPECT_GE(readAll(written.front()).size(), 0.5 * 48000 * 8);
}

TEST_F(DirectOutputCommandTest, aDeviceThatCannotBeOpenedFallsBackToTheSoundServerWithOneSentence)
{
    const QString file = noise(QStringLiteral("cd.flac"), 0.2, 44100, 16);
    const ExternalToolRun run = play(QStringLiteral("zm_missing"), {file});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    // Only the first line is compared; others may follow it.
    const QStringList lines = run.err.trimmed().split(u'\n');
    ASSERT_GE(lines.size(), 1);
    EXPECT_EQ(lines.front(), QStringLiteral("The audio device “zm_missing” cannot be opened: there is no device of that "
                                            "name; playing through the sound server instead."))
        << run.err.toStdString();
    // Failing to open the device must not end the run: the track still plays to its end by the
    // other way.
    EXPECT_FALSE(events(run, QStringLiteral("finished")).isEmpty()) << "the file was not played";
}

constexpr qsizetype dsfAudioOffset = 92; // "DSD " 28 bytes, "fmt " 52, the "data" header 12
// Bytes of one channel that lie together: a stereo DSF holds a block of the first channel, then
// one of the second, and so on.
constexpr qsizetype dsfBlock = 4096;

// A stereo DSF of a 1 kHz tone whose second channel is inverted, so that the channels differ.
QByteArray stereoDsf(int dsdRate, std::int64_t samples)
{
    QByteArray dsf = dsfFile(dsdRate, 2, samples, 1000);
    // Bytes a channel, rounded up to whole blocks: 66336 samples are 8292 bytes, and (8292 + 4095)
    // / 4096 = 3 blocks.
    const qsizetype blocks = (samples / 8 + dsfBlock - 1) / dsfBlock;
    for (qsizetype block = 0; block < blocks; ++block) {
        for (qsizetype i = 0; i < dsfBlock; ++i) {
            // Blocks alternate between the channels, so the second channel has the odd ones: its
            // first begins at 92 + 4096 = 4188. The whole block is inverted, including the fill
            // after the last sample.
            const qsizetype at = dsfAudioOffset + (block * 2 + 1) * dsfBlock + i;
            // `~` works on an int, so the result is cut back to eight bits.
            dsf[at] = static_cast<char>(~static_cast<unsigned char>(dsf[at]));
        }
    }
    return dsf;
}

// What a DAC must get of a stereo DSF with an even number of bytes a channel: two bytes of each channel
// a frame, each byte's earliest bit first.
std::vector<std::uint8_t> dopPairs(const QByteArray& dsf, std::int64_t samples)
{
    std::vector<std::uint8_t> pairs;
    // `i` counts bytes of one channel, two for each frame. With an odd number the last round would
    // read a byte beyond the channel's audio, so `samples` has to be a multiple of 16.
    for (std::int64_t i = 0; i < samples / 8; i += 2) {
        for (qsizetype channel = 0; channel < 2; ++channel) {
            for (std::int64_t b = i; b < i + 2; ++b) {
                // For b = 4100 in the second channel: block 1 of that channel is block 1 * 2 + 1 =
                // 3 of the file, and the byte is 4 into it, at 92 + 12288 + 4 = 12384.
                const auto stored = static_cast<std::uint8_t>(dsf[dsfAudioOffset + ((b / dsfBlock) * 2 + channel) * dsfBlock + b % dsfBlock]);
                std::uint8_t meant = 0;
                // Reverses the byte: DSF keeps the earliest sample in the lowest bit, DoP sends it
                // in the highest. A stored 0x03 becomes 0xC0.
                for (int bit = 0; bit < 8; ++bit)
                    meant |= static_cast<std::uint8_t>(((stored >> bit) & 1) << (7 - bit));
                pairs.push_back(meant);
            }
        }
    }
    return pairs;
}

// The DSD bytes of a stereo S24_3LE DoP capture between the DSD silence before and after, checking
// that every word carries its frame's marker, alternating from the first frame to the last.
testing::AssertionResult dopPayload(const QByteArray& captured, std::vector<std::uint8_t>& payload)
{
    // A frame is two channels of three bytes.
    if (captured.size() % 6 != 0)
        return testing::AssertionFailure() << "not whole frames: " << captured.size() << " bytes";
    // Silence is skipped only until the first other frame. Silent frames further on stay in the
    // payload, so a gap between two files shows up in the comparison.
    bool silentSoFar = true;
    for (qsizetype frame = 0; frame < captured.size() / 6; ++frame) {
        // Counted from the capture's first frame, so one lost or repeated frame puts all later
        // markers out of step. Losing two keeps them in step, which is left to the comparison of
        // the payload.
        const std::uint8_t marker = frame % 2 == 0 ? 0x05 : 0xFA;
        std::uint8_t bytes[4];
        bool silent = true;
        for (qsizetype channel = 0; channel < 2; ++channel) {
            // Little-endian: the later DSD byte, the earlier one, then the marker.
            const auto* word = reinterpret_cast<const std::uint8_t*>(captured.constData() + frame * 6 + channel * 3);
            if (word[2] != marker)
                return testing::AssertionFailure() << "frame " << frame << " has the marker " << int(word[2]);
            // Puts the earlier byte first, the order in which `dopPairs` builds its list: the word
            // 34 12 05 gives 12 34.
            bytes[channel * 2] = word[1];
            bytes[channel * 2 + 1] = word[0];
            // 0x69 is the idle pattern of DSD. A frame counts as silent only when both channels
            // hold it, and the audio from `stereoDsf` does not do that: where one channel has
            // 0x69, the inverted one has 0x96.
            silent = silent && word[1] == 0x69 && word[0] == 0x69;
        }
        if (silentSoFar && silent)
            continue;
        silentSoFar = false;
        // Appends, so the caller passes an empty vector. A capture of nothing but silence leaves
        // it empty and still succeeds.
        payload.insert(payload.end(), bytes, bytes + 4);
    }
    // Removes the silence at the end in whole frames of four bytes, so the channels stay aligned.
    while (payload.size() >= 4 && std::all_of(payload.end() - 4, payload.end(), [](std::uint8_t b) { return b == 0x69; }))
        payload.resize(payload.size() - 4);
    return testing::AssertionSuccess();
}

// DSD over PCM: every 24-bit word at the device carries the alternating marker and two DSD bytes, and
// the bytes between the DSD silence before and after are the file's, in order, channel by channel.
TEST_F(DirectOutputCommandTest, dsdGoesToTheDeviceAsDopWordsWithTheFilesBitsExactly)
{
    // A DoP frame carries 16 DSD bits a channel, so the PCM rate is the DSD rate divided by 16:
    // 2822400 / 16 = 176400.
    const struct {
        const char* name;
        int dsdRate;
        int pcmRate;
    } cases[] = {{"dsd64.dsf", 2822400, 176400}, {"dsd128.dsf", 5644800, 352800}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // That is 8292 bytes a channel, 100 of them in the third block. The other 3996 there are
        // fill; if the player sent them, the payload would be too long.
        const std::int64_t samples = 2 * dsfBlock * 8 + 800; // two whole blocks and part of a third
        const QByteArray dsf = stereoDsf(c.dsdRate, samples);
        const QString file = writeFixtureFile(m_home.filePath(QString::fromLatin1(c.name)), dsf);

        const QStringList before = m_devices.capturedFiles(QStringLiteral("zm_any"));
        const ExternalToolRun run = runCli({QStringLiteral("play"), QStringLiteral("--output"), QStringLiteral("alsa:zm_any"),
                                            QStringLiteral("--dop"), file});
        ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
        const QList<QJsonObject> playing = events(run, QStringLiteral("state"));
        // One `state` event: the stream starts once and is not opened again on the way.
        ASSERT_EQ(playing.size(), 1) << run.out.toStdString();
        EXPECT_EQ(playing.front().value(QStringLiteral("dop")).toBool(), true);
        EXPECT_EQ(playing.front().value(QStringLiteral("deviceSampleRate")).toDouble(), c.pcmRate);
        EXPECT_EQ(playing.front().value(QStringLiteral("deviceSampleFormat")).toString(), QStringLiteral("S24_3LE"));
        EXPECT_EQ(events(run, QStringLiteral("finished")).size(), 1);
        QStringList written = m_devices.capturedFiles(QStringLiteral("zm_any"));
        for (const QString& old : before)
            written.removeOne(old);
        ASSERT_EQ(written.size(), 1);
        EXPECT_TRUE(written.front().endsWith(QStringLiteral("-%1-24-2.raw").arg(c.pcmRate))) << written.front().toStdString();

        std::vector<std::uint8_t> payload;
        ASSERT_TRUE(dopPayload(readAll(written.front()), payload));
        EXPECT_TRUE(payload == dopPairs(dsf, samples)) << "the DSD bytes differ";
    }
}

// Two DSD64 files follow each other in one stream; a DSD128 one after them reopens the device.
TEST_F(DirectOutputCommandTest, dsdFilesOfOneRateFollowEachOtherWithoutAGapOverDop)
{
    // 34368 samples are 4296 bytes a channel, 200 beyond a full block, so the first file ends
    // inside a block. The fill behind it must not come between the two files.
    const std::int64_t samples = dsfBlock * 8 + 1600;
    const QByteArray first = stereoDsf(2822400, samples);
    const QByteArray second = stereoDsf(2822400, samples + 160);
    const QByteArray third = stereoDsf(5644800, samples);
    const QString a = writeFixtureFile(m_home.filePath(QStringLiteral("a.dsf")), first);
    const QString b = writeFixtureFile(m_home.filePath(QStringLiteral("b.dsf")), second);
    const QString c = writeFixtureFile(m_home.filePath(QStringLiteral("c.dsf")), third);
    const ExternalToolRun run = runCli({QStringLiteral("play"), QStringLiteral("--output"), QStringLiteral("alsa:zm_any"),
                                        QStringLiteral("--dop"), a, b, c});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    QStringList names;
    for (const QJsonObject& event : cliJsonLines(run.out))
        names << event.value(QStringLiteral("event")).toString();
    // The order is part of the check. From a to b the stream runs on, with `gapless` and neither
    // `finished` nor a new `state`; before c it ends, the device is reopened and a new `state`
    // follows.
    EXPECT_EQ(names, (QStringList {QStringLiteral("state"), QStringLiteral("gapless"), QStringLiteral("finished"),
                                   QStringLiteral("reopened"), QStringLiteral("state"), QStringLiteral("finished")}))
        << run.out.toStdString();
    // The event names the track that begins, not the one that ended.
    EXPECT_EQ(events(run, QStringLiteral("gapless")).front().value(QStringLiteral("file")).toString(), b);

    const QStringList written = m_devices.capturedFiles(QStringLiteral("zm_any"));
    ASSERT_EQ(written.size(), 2) << written.join(u' ').toStdString();
    const auto at = [&](const char* suffix) {
        const auto found = std::find_if(written.begin(), written.end(), [&](const QString& path) { return path.endsWith(QLatin1String(suffix)); });
        return found == written.end() ? QByteArray() : readAll(*found);
    };
    std::vector<std::uint8_t> joined;
    // One capture holds both DSD64 files, so this also checks that the marker keeps alternating
    // across the seam.
    ASSERT_TRUE(dopPayload(at("-176400-24-2.raw"), joined));
    std::vector<std::uint8_t> expected = dopPairs(first, samples);
    const std::vector<std::uint8_t> then = dopPairs(second, samples + 160);
    expected.insert(expected.end(), then.begin(), then.end());
    EXPECT_TRUE(joined == expected) << "the two files are not back to back, byte for byte";
    std::vector<std::uint8_t> alone;
    // The reopened device has a capture of its own, whose markers start again with 0x05.
    ASSERT_TRUE(dopPayload(at("-352800-24-2.raw"), alone));
    EXPECT_TRUE(alone == dopPairs(third, samples));
}

TEST_F(DirectOutputCommandTest, dopRefusesWhatWouldTouchItsWords)
{
    const QString pcm = noise(QStringLiteral("cd.flac"), 0.2, 44100, 16);
    const QString dsd = writeFixtureFile(m_home.filePath(QStringLiteral("tone.dsf")), dsfFile(2822400, 2, 4096 * 8, 1000));
    // Exit code 2 stands for options that contradict each other, 1 for what depends on the file or
    // the device. The last case needs 176400 Hz from a device that does not take it, and
    // resampling would destroy the markers and the DSD bits.
    const struct {
        QStringList arguments;
        int exitCode;
        const char* message;
    } cases[] = {
        {{QStringLiteral("--output"), QStringLiteral("null"), QStringLiteral("--dop"), dsd}, 2, "--dop needs a direct output: --output alsa:DEVICE."},
        {{QStringLiteral("--output"), QStringLiteral("alsa:zm_any"), QStringLiteral("--dop"), QStringLiteral("--volume"), QStringLiteral("0.5"), dsd}, 2,
         "DSD over PCM must reach the DAC untouched: --dop takes no volume or equaliser."},
        {{QStringLiteral("--output"), QStringLiteral("alsa:zm_any"), QStringLiteral("--dop"), pcm}, 1, "is not DSD, so it cannot be sent as DSD over PCM."},
        {{QStringLiteral("--output"), QStringLiteral("alsa:zm_48k_s32"), QStringLiteral("--dop"), dsd}, 1,
         "The audio device “zm_48k_s32” cannot take 176400 Hz, and this stream must not be resampled."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments.join(u' ').toStdString());
        const ExternalToolRun run = runCli(QStringList {QStringLiteral("play")} + c.arguments);
        EXPECT_EQ(run.exitCode, c.exitCode);
        // Looks for a part of the output, as the PCM message begins in the middle of a sentence.
        // `fromUtf8` is needed for the curly quotes.
        EXPECT_TRUE(run.err.contains(QString::fromUtf8(c.message))) << run.err.toStdString();
    }
    EXPECT_TRUE(m_devices.capturedFiles(QStringLiteral("zm_48k_s32")).isEmpty()) << "nothing was played";
}
