/*
 * Runs the command line tool against a test sound server and checks its device listing, default
 * switch, signal path verdicts and playback messages. Three sinks recur: test_cd44 (44.1 kHz, 16
 * bits), test_hires96 (96 kHz, 24 bits) and test_dvd48 (48 kHz, 32 bits); the expected verdicts
 * follow from setting them against sound files made by sox and lame. The tool is a separate
 * process, so a test steers it through arguments and through environment variables set before the
 * run, then reads its output, errors and exit code. Where the server's own state matters, pactl is
 * asked as a second witness.
 */
#include "cli/CliRunner.h"
#include "cli/ShellCompletion.h"
#include "support/EnvironmentOverride.h"
#include "support/SoundServerTest.h"
#include "support/SoundServerTools.h"
#include "support/TemporaryHome.h"
#include "support/TestAlsaDevices.h"
#include "support/WaitFor.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

#include <gtest/gtest.h>

namespace {

// Gives each test a home for its sound files, test_cd44 as the default sink and English messages.
// The members are built in the order they stand and destroyed in reverse, so the home outlives the
// other two.
class DevicesCommandTest : public SoundServerTest {
protected:
    // A short tone made by sox (FLAC, WAV) or by sox and lame (MP3).
    QString tone(const QString& name, int rate, int bits)
    {
        const QString path = m_home.filePath(name);
        const bool mp3 = name.endsWith(QStringLiteral(".mp3"));
        // For an MP3, sox first writes a WAV under a longer name, such as lossy.mp3.wav, and lame
        // encodes that into lossy.mp3. The bit depth then describes the WAV that goes in, not the
        // MP3.
        const QString made = mp3 ? path + QStringLiteral(".wav") : path;
        ExternalToolRun run = runExternalTool(QStringLiteral("sox"),
            {QStringLiteral("-n"), QStringLiteral("-r"), QString::number(rate), QStringLiteral("-b"), QString::number(bits),
             QStringLiteral("-c"), QStringLiteral("2"), made, QStringLiteral("synth"), QStringLiteral("0.2"),
             QStringLiteral("sine"), QStringLiteral("440")});
        // EXPECT and not ASSERT, because ASSERT returns without a value and so does not compile in
        // a function that returns a QString. A failed tool is reported here and the test goes on
        // with the path.
        EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
        if (mp3) {
            run = runExternalTool(QStringLiteral("lame"), {QStringLiteral("--quiet"), made, path});
            EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
        }
        return path;
    }

    // Noise made by sox: every frame differs, so that a recording can be aligned with it only one way.
    QString noise(const QString& name, int rate, int bits)
    {
        const QString path = m_home.filePath(name);
        // The noise lasts one second, so its number of frames equals its sample rate: 44100 for a
        // 44.1 kHz file. The verify test counts on this, so a change of length has to be made
        // there too.
        const ExternalToolRun run = runExternalTool(QStringLiteral("sox"),
            {QStringLiteral("-n"), QStringLiteral("-r"), QString::number(rate), QStringLiteral("-b"), QString::number(bits),
             QStringLiteral("-c"), QStringLiteral("2"), path, QStringLiteral("synth"), QStringLiteral("1"),
             QStringLiteral("whitenoise"), QStringLiteral("gain"), QStringLiteral("-6")});
        EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
        return path;
    }

    // Text that does not parse yields an empty object, so the result has as many entries as the
    // output has non-empty lines.
    static std::vector<QJsonObject> jsonLines(const QString& out)
    {
        std::vector<QJsonObject> objects;
        for (const QString& line : out.split(u'\n', Qt::SkipEmptyParts))
            objects.push_back(QJsonDocument::fromJson(line.toUtf8()).object());
        return objects;
    }

    // For runs that should succeed: the tool has to exit with 0 and print exactly one line. When
    // it prints nothing the caller gets an empty object, so its own comparisons fail instead of
    // front() being called on an empty vector. Runs that should be refused go through runCli
    // directly.
    static QJsonObject signalPath(const QStringList& arguments)
    {
        const ExternalToolRun run = runCli(QStringList {QStringLiteral("signal-path")} + arguments);
        EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
        const std::vector<QJsonObject> printed = jsonLines(run.out);
        EXPECT_EQ(printed.size(), 1u) << run.out.toStdString();
        return printed.empty() ? QJsonObject() : printed.front();
    }

    TemporaryHome m_home;
    // Every case starts from the server's first sink as the default, whatever an earlier test moved it to
    // (a sink loaded and unloaded again moves it), and leaves the default as it found it.
    DefaultSinkSwitch m_startingDefault{QStringLiteral("test_cd44")};
    // Messages and badges are compared as English text, so the language is fixed here and not left
    // to the machine that runs the tests.
    EnvironmentOverride m_language {"LANGUAGE", "en"};
};

TEST_F(DevicesCommandTest, listsEveryDeviceAsOneJsonObjectPerLine)
{
    const ExternalToolRun run = runCli({QStringLiteral("devices"), QStringLiteral("--json")});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    const std::vector<QJsonObject> devices = jsonLines(run.out);
    ASSERT_EQ(devices.size(), 3u) << run.out.toStdString();
    // The whole object is compared, so a missing or an extra field fails as well. The id is a
    // number the server hands out at run time; it is read from the first field of the first line
    // pactl prints, which relies on test_cd44 being the first sink.
    const QJsonObject cd {
        {QStringLiteral("kind"), QStringLiteral("pulse")},
        {QStringLiteral("id"), pactl({QStringLiteral("list"), QStringLiteral("short"), QStringLiteral("sinks")})
                                   .section(u'\t', 0, 0).toInt()},
        {QStringLiteral("uid"), QStringLiteral("test_cd44")},
        {QStringLiteral("name"), QStringLiteral("Test CD 44.1 kHz")},
        {QStringLiteral("manufacturer"), QStringLiteral("Test Vendor")},
        {QStringLiteral("transport"), QStringLiteral("usb")},
        {QStringLiteral("nominalSampleRate"), 44100},
        {QStringLiteral("supportedSampleRates"), QJsonArray {44100}},
        {QStringLiteral("outputChannels"), 2},
        {QStringLiteral("bitDepth"), 16},
        {QStringLiteral("isDefaultOutput"), true},
    };
    EXPECT_EQ(devices[0], cd);
    const struct {
        const char* uid;
        const char* transport;
        double rate;
        int bits;
    } others[] = {{"test_hires96", "builtIn", 96000, 24}, {"test_dvd48", "bluetooth", 48000, 32}};
    for (std::size_t i = 0; i < std::size(others); ++i) {
        // Entry 0 is test_cd44, checked above, so the table starts at entry 1.
        const QJsonObject& device = devices[i + 1];
        EXPECT_EQ(device.value(QStringLiteral("uid")).toString(), QString::fromLatin1(others[i].uid));
        EXPECT_EQ(device.value(QStringLiteral("transport")).toString(), QString::fromLatin1(others[i].transport));
        EXPECT_EQ(device.value(QStringLiteral("nominalSampleRate")).toDouble(), others[i].rate);
        EXPECT_EQ(device.value(QStringLiteral("bitDepth")).toInt(), others[i].bits);
        EXPECT_EQ(device.value(QStringLiteral("isDefaultOutput")).toBool(), false);
        // toString gives an empty string for an absent key too, so this holds whether the field is
        // empty or left out.
        EXPECT_EQ(device.value(QStringLiteral("manufacturer")).toString(), QString());
    }
}

// Direct outputs follow the server's: the cards' devices (none on the test machines) and the PCMs asked for.
// The shell completions offer the devices `devices` lists: the server's outputs where a command takes
// one of them, and the direct outputs where --output does.
TEST_F(DevicesCommandTest, shellCompletionsOfferTheDevicesItLists)
{
    const ExternalToolRun run = runCli({QStringLiteral("devices"), QStringLiteral("--json")});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    QStringList serverOutputs;
    // The listing may also hold direct outputs, which set-default and set-rate do not offer, so
    // only the server's entries are collected.
    for (const QJsonObject& device : jsonLines(run.out)) {
        if (device.value(QStringLiteral("kind")).toString() == u"pulse")
            serverOutputs.append(device.value(QStringLiteral("uid")).toString());
    }
    // Without this, an empty listing and an empty completion would agree and the test would pass
    // for nothing.
    ASSERT_TRUE(serverOutputs.contains(QStringLiteral("test_dvd48"))) << run.out.toStdString();
    // Both lists are sorted before they are compared, since the order in which a shell offers its
    // words does not matter here.
    serverOutputs.sort();
    for (const ShellCompletion::Shell& shell : ShellCompletion::shells()) {
        SCOPED_TRACE(shell.name);
        // The space at the end matters: it asks for the next word instead of a completion of the
        // command's own name.
        for (const char* line : {"zorvmusic-cli devices set-default ", "zorvmusic-cli devices set-rate "}) {
            QStringList offered = shell.complete(QString::fromLatin1(line), m_home.path());
            offered.sort();
            EXPECT_EQ(offered, serverOutputs) << line;
        }
        // Of the three sinks only test_dvd48 begins with test_dv, so a single word has to remain.
        EXPECT_EQ(shell.complete(QStringLiteral("zorvmusic-cli signal-path --device test_dv"), m_home.path()),
                  QStringList{QStringLiteral("test_dvd48")});
    }
}

TEST_F(DevicesCommandTest, listsAnAlsaDeviceAskedForByNameAsADirectOutput)
{
    const TestAlsaDevices alsa;
    // One device that exists and one that does not: a name that cannot be opened still gets its
    // entry, and the command still exits with 0.
    const ExternalToolRun run = runCli({QStringLiteral("devices"), QStringLiteral("--json"), QStringLiteral("--alsa"),
                                        QStringLiteral("zm_48k_s32"), QStringLiteral("--alsa"), QStringLiteral("zm_missing")});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    const std::vector<QJsonObject> devices = jsonLines(run.out);
    // The server's outputs first, then the direct ones (a machine with sound cards lists those before ours).
    ASSERT_GE(devices.size(), 5u) << run.out.toStdString();
    // Index 2 is the last of the three sinks, so this shows that no direct output is mixed in
    // among them.
    EXPECT_EQ(devices[2].value(QStringLiteral("kind")).toString(), QStringLiteral("pulse"));
    // The devices asked for stand last, in the order of the arguments. Counting from the end keeps
    // this true when sound cards add entries before them.
    const QJsonObject& fixed = devices[devices.size() - 2];
    const QJsonObject& missing = devices.back();
    // The maximum channel count is not fixed here, so the expected object takes it from the entry
    // itself; the check that follows asks for at least stereo.
    EXPECT_EQ(fixed, (QJsonObject {
        {QStringLiteral("kind"), QStringLiteral("alsa")},
        {QStringLiteral("uid"), QStringLiteral("alsa:zm_48k_s32")},
        {QStringLiteral("name"), QStringLiteral("zm_48k_s32")},
        {QStringLiteral("pcm"), QStringLiteral("zm_48k_s32")},
        {QStringLiteral("supportedSampleRates"), QJsonArray {48000}},
        {QStringLiteral("minimumSampleRate"), 48000},
        {QStringLiteral("maximumSampleRate"), 48000},
        {QStringLiteral("sampleFormats"), QJsonArray {QStringLiteral("S32_LE")}},
        {QStringLiteral("minimumChannels"), 1},
        {QStringLiteral("maximumChannels"), fixed.value(QStringLiteral("maximumChannels"))},
        {QStringLiteral("hasHardwareVolume"), false},
        {QStringLiteral("isBusy"), false},
    }));
    EXPECT_GE(fixed.value(QStringLiteral("maximumChannels")).toInt(), 2);
    EXPECT_EQ(missing.value(QStringLiteral("uid")).toString(), QStringLiteral("alsa:zm_missing"));
    // The reason takes the place of the capabilities: a device that cannot be opened has no sample
    // rates to list.
    EXPECT_EQ(missing.value(QStringLiteral("problem")).toString(),
              QStringLiteral("The audio device “zm_missing” cannot be opened: there is no device of that name."));
    EXPECT_EQ(missing.value(QStringLiteral("supportedSampleRates")).toArray(), QJsonArray());

    const ExternalToolRun table = runCli({QStringLiteral("devices"), QStringLiteral("--alsa"), QStringLiteral("zm_48k_s32")});
    ASSERT_EQ(table.exitCode, 0) << table.err.toStdString();
    const QStringList lines = table.out.split(u'\n', Qt::SkipEmptyParts);
    // Header, three sinks, the direct output and the closing line make six. The direct output is
    // therefore the last line but one, however many sound cards come before it.
    ASSERT_GE(lines.size(), 6) << table.out.toStdString();
    const QString& row = lines[lines.size() - 2];
    // The three leading spaces fill the place where the default output has its star, so they also
    // show that this row is not marked.
    EXPECT_TRUE(row.startsWith(QStringLiteral("   alsa:zm_48k_s32"))) << row.toStdString();
    EXPECT_TRUE(row.contains(QStringLiteral("Direct (ALSA)")));
    EXPECT_TRUE(row.contains(QStringLiteral("S32_LE")));
    EXPECT_TRUE(row.endsWith(QStringLiteral("48 kHz"))) << row.toStdString();
}

TEST_F(DevicesCommandTest, tableLinesUpItsColumnsAndMarksTheDefault)
{
    const ExternalToolRun run = runCli({QStringLiteral("devices")});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QStringList lines = run.out.split(u'\n', Qt::SkipEmptyParts);
    // One header, three sinks and the closing line that explains the star.
    ASSERT_EQ(lines.size(), 5) << run.out.toStdString();
    const QString& header = lines[0];
    const struct {
        int line;
        const char* uid;
        const char* transport;
        const char* rate;
    } rows[] = {
        {1, "*  test_cd44", "USB DAC", "44.1 kHz"},
        {2, "   test_hires96", "Built-in", "96 kHz"},
        {3, "   test_dvd48", "Bluetooth", "48 kHz"},
    };
    for (const auto& row : rows) {
        const QString& line = lines[row.line];
        EXPECT_TRUE(line.startsWith(QString::fromLatin1(row.uid))) << line.toStdString();
        // The header sets the columns: a cell has to start at the same character as its heading,
        // whatever the length of the names before it.
        const qsizetype transportColumn = header.indexOf(QStringLiteral("TRANSPORT"));
        EXPECT_EQ(line.indexOf(QString::fromLatin1(row.transport)), transportColumn) << line.toStdString();
        // The name may hold the rate too: look from the transport on.
        EXPECT_EQ(line.indexOf(QString::fromLatin1(row.rate), transportColumn), header.indexOf(QStringLiteral("RATE ")))
            << line.toStdString();
    }
    EXPECT_EQ(lines[4], QStringLiteral("* the default output"));
}

TEST_F(DevicesCommandTest, setDefaultSwitchesTheServersDefaultOutput)
{
    const DefaultSinkSwitch restore(QStringLiteral("test_cd44"));
    const ExternalToolRun run = runCli({QStringLiteral("devices"), QStringLiteral("set-default"), QStringLiteral("test_dvd48")});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(run.out.trimmed(), QStringLiteral("Default output: Test 48 kHz (test_dvd48)"));
    // Asks the server itself, so the switch is not proven by the tool's own words alone.
    EXPECT_EQ(pactl({QStringLiteral("get-default-sink")}), QStringLiteral("test_dvd48"));
    const std::vector<QJsonObject> devices = jsonLines(runCli({QStringLiteral("devices"), QStringLiteral("--json")}).out);
    ASSERT_EQ(devices.size(), 3u);
    // The order of the listing does not follow the default: test_dvd48 stays third and only the
    // mark moves.
    EXPECT_TRUE(devices[2].value(QStringLiteral("isDefaultOutput")).toBool());
    EXPECT_FALSE(devices[0].value(QStringLiteral("isDefaultOutput")).toBool());
}

TEST_F(DevicesCommandTest, refusalsSayWhyAndChangeNothing)
{
    // A real file, so that the signal-path cases below fail because of their option and not
    // because of the file.
    const QString flac = tone(QStringLiteral("tone.flac"), 44100, 16);
    // Whatever an earlier test left as the default (a sink loaded and unloaded moves it), no refusal moves it.
    const QString defaultBefore = pactl({QStringLiteral("get-default-sink")});
    // Two empty answers from pactl would compare equal at the end, so the first has to hold a
    // name.
    ASSERT_FALSE(defaultBefore.isEmpty());
    // Exit code 1 is for a well formed request that cannot be met, such as an unknown device; 2 is
    // for a wrong command line. A rate of “fast” on test_cd44 gives 2 although the server could
    // not change the rate anyway, so the arguments are judged first. The value nan has its own
    // case because it parses as a number, yet every ordered comparison with it is false, so a test
    // for below 0 or above 1 would let it pass.
    const struct {
        QStringList arguments;
        int exitCode;
        const char* message;
    } cases[] = {
        {{QStringLiteral("devices"), QStringLiteral("set-default"), QStringLiteral("nope")}, 1,
         "No output device named “nope”."},
        {{QStringLiteral("devices"), QStringLiteral("set-rate"), QStringLiteral("test_cd44"), QStringLiteral("96000")}, 1,
         "PulseAudio cannot change an output's sample rate; only PipeWire can."},
        {{QStringLiteral("devices"), QStringLiteral("set-rate"), QStringLiteral("nope"), QStringLiteral("96000")}, 1,
         "No output device named “nope”."},
        {{QStringLiteral("devices"), QStringLiteral("set-rate"), QStringLiteral("test_cd44"), QStringLiteral("fast")}, 2,
         "HZ must be a whole number of hertz, such as 96000; got “fast”."},
        {{QStringLiteral("devices"), QStringLiteral("set-rate"), QStringLiteral("test_cd44"), QStringLiteral("0")}, 2,
         "HZ must be a whole number of hertz, such as 96000; got “0”."},
        {{QStringLiteral("devices"), QStringLiteral("set-rate"), QStringLiteral("test_cd44")}, 2, "Missing argument."},
        {{QStringLiteral("devices"), QStringLiteral("set-default")}, 2, "Missing argument."},
        {{QStringLiteral("devices"), QStringLiteral("everything")}, 2, "Unexpected argument: everything"},
        {{QStringLiteral("signal-path"), m_home.filePath(QStringLiteral("missing.flac"))}, 1, "does not exist"},
        {{QStringLiteral("signal-path"), flac, QStringLiteral("--device"), QStringLiteral("nope")}, 1,
         "No output device named “nope”."},
        {{QStringLiteral("signal-path"), flac, QStringLiteral("--volume"), QStringLiteral("1.5")}, 2,
         "--volume needs a number from 0 to 1."},
        {{QStringLiteral("signal-path"), flac, QStringLiteral("--volume"), QStringLiteral("-0.1")}, 2,
         "--volume needs a number from 0 to 1."},
        {{QStringLiteral("signal-path"), flac, QStringLiteral("--volume"), QStringLiteral("loud")}, 2,
         "--volume needs a number from 0 to 1."},
        {{QStringLiteral("signal-path"), flac, QStringLiteral("--volume"), QStringLiteral("nan")}, 2,
         "--volume needs a number from 0 to 1."},
        {{QStringLiteral("signal-path"), flac, QStringLiteral("--volume")}, 2, "Missing value after '--volume'."},
    };
    for (const auto& c : cases) {
        const ExternalToolRun run = runCli(c.arguments);
        EXPECT_EQ(run.exitCode, c.exitCode) << c.arguments.join(u' ').toStdString();
        EXPECT_TRUE(run.err.contains(QString::fromUtf8(c.message))) << run.err.toStdString();
        // A refusal goes to standard error alone, so a script that reads the output gets no half
        // answer.
        EXPECT_TRUE(run.out.isEmpty()) << run.out.toStdString();
    }
    EXPECT_EQ(pactl({QStringLiteral("get-default-sink")}), defaultBefore);
    // The other half of changing nothing: after the refused set-rate calls a sink still runs at
    // 44100 Hz with 16 bits.
    EXPECT_TRUE(pactl({QStringLiteral("list"), QStringLiteral("sinks")}).contains(QStringLiteral("s16le 2ch 44100Hz")));
}

TEST_F(DevicesCommandTest, signalPathJudgesTheFileOnTheChosenOutput)
{
    const QString flac96 = tone(QStringLiteral("hires.flac"), 96000, 24);
    const QString wav44 = tone(QStringLiteral("cd.wav"), 44100, 16);
    const QString mp3 = tone(QStringLiteral("lossy.mp3"), 44100, 16);
    // Cases without --device are judged on the default sink, test_cd44. The lossy source outranks
    // a matching rate: the MP3 at 44.1 kHz on a 44.1 kHz sink is not called a bit-perfect match.
    // The volume takes over the pill only when it is the sole obstacle; with the equaliser on or
    // the rate converted, the pill goes back to source and sink and the volume is added to the
    // badge.
    const struct {
        QStringList arguments;
        const char* state;
        const char* badge;
        const char* pill;
    } cases[] = {
        {{wav44}, "bitPerfectMatch", "Bit-Perfect Rate Match", "44.1 kHz / 16-bit → Test CD 44.1 kHz"},
        {{flac96}, "downsampling", "DAC Downsampling", "96 kHz / 24-bit → Test CD 44.1 kHz"},
        {{flac96, QStringLiteral("--device"), QStringLiteral("test_hires96"), QStringLiteral("--eq")}, "dspActiveMatch",
         "Rate Matched + 10-Band EQ", "96 kHz / 24-bit → Test HiRes 96 kHz"},
        {{wav44, QStringLiteral("--device"), QStringLiteral("test_dvd48")}, "upsampling", "PulseAudio Upsampling",
         "44.1 kHz / 16-bit → Test 48 kHz"},
        {{mp3, QStringLiteral("--device"), QStringLiteral("test_cd44")}, "lossySource", "Lossy Stream",
         "44.1 kHz / 16-bit → Test CD 44.1 kHz"},
        // The player's volume scales every sample: a matched rate is then not bit-perfect, and the
        // badge and the pill name the volume.
        {{flac96, QStringLiteral("--device"), QStringLiteral("test_hires96"), QStringLiteral("--volume"), QStringLiteral("1")},
         "bitPerfectMatch", "Bit-Perfect Rate Match", "96 kHz / 24-bit → Test HiRes 96 kHz"},
        {{flac96, QStringLiteral("--device"), QStringLiteral("test_hires96"), QStringLiteral("--volume"), QStringLiteral("0.85")},
         "dspActiveMatch", "Volume 85% · not bit-perfect", "Volume 85% · not bit-perfect"},
        {{flac96, QStringLiteral("--device"), QStringLiteral("test_hires96"), QStringLiteral("--eq"), QStringLiteral("--volume"),
          QStringLiteral("0.85")},
         "dspActiveMatch", "Rate Matched + 10-Band EQ + Volume 85%", "96 kHz / 24-bit → Test HiRes 96 kHz"},
        {{wav44, QStringLiteral("--device"), QStringLiteral("test_dvd48"), QStringLiteral("--volume"), QStringLiteral("0.5")},
         "upsampling", "PulseAudio Upsampling + Volume 50%", "44.1 kHz / 16-bit → Test 48 kHz"},
    };
    for (const auto& c : cases) {
        const QJsonObject verdict = signalPath(c.arguments);
        // The table holds arrows and middle dots, so its text is decoded as UTF-8; Latin-1 would
        // garble them.
        EXPECT_EQ(verdict.value(QStringLiteral("state")).toString(), QString::fromUtf8(c.state));
        EXPECT_EQ(verdict.value(QStringLiteral("badge")).toString(), QString::fromUtf8(c.badge));
        EXPECT_EQ(verdict.value(QStringLiteral("pill")).toString(), QString::fromUtf8(c.pill));
    }
    // The whole object once, to pin the names of the fields and their defaults: no equaliser and a
    // volume of 1 when neither option is given.
    const QJsonObject full = signalPath({flac96, QStringLiteral("--device"), QStringLiteral("test_dvd48")});
    EXPECT_EQ(full, (QJsonObject {{QStringLiteral("state"), QStringLiteral("downsampling")},
                                  {QStringLiteral("badge"), QStringLiteral("DAC Downsampling")},
                                  {QStringLiteral("pill"), QStringLiteral("96 kHz / 24-bit → Test 48 kHz")},
                                  {QStringLiteral("sourceRateHz"), 96000},
                                  {QStringLiteral("sourceBitDepth"), 24},
                                  {QStringLiteral("dacRateHz"), 48000},
                                  {QStringLiteral("dacBitDepth"), 32},
                                  {QStringLiteral("dacName"), QStringLiteral("Test 48 kHz")},
                                  {QStringLiteral("eqEnabled"), false},
                                  {QStringLiteral("volume"), 1}}));
    // Rate and depth match here, 44.1 kHz and 16 bits on both sides, so the volume of 0.85 alone
    // turns the match into dspActiveMatch.
    const QJsonObject scaled = signalPath({wav44, QStringLiteral("--device"), QStringLiteral("test_cd44"), QStringLiteral("--volume"),
                                           QStringLiteral("0.85")});
    EXPECT_EQ(scaled.value(QStringLiteral("volume")).toDouble(), 0.85);
    EXPECT_EQ(scaled.value(QStringLiteral("state")).toString(), QStringLiteral("dspActiveMatch"));
}

TEST_F(DevicesCommandTest, signalPathBadgeFollowsTheInterfaceLanguage)
{
    const QString wav44 = tone(QStringLiteral("cd.wav"), 44100, 16);
    // Takes the place of the English set by the fixture. It has to stand before the run, because
    // the tool takes its environment when it starts.
    const EnvironmentOverride turkish("LANGUAGE", "tr");
    const QJsonObject verdict = signalPath({wav44, QStringLiteral("--device"), QStringLiteral("test_hires96")});
    EXPECT_EQ(verdict.value(QStringLiteral("badge")).toString(), QStringLiteral("PulseAudio Yukarı Örnekleme"));
    // This pill is made of numbers, units and the device's name, so it reads the same as in
    // English. Only the volume wording below is translated, down to the place of the percent sign.
    EXPECT_EQ(verdict.value(QStringLiteral("pill")).toString(), QStringLiteral("44.1 kHz / 16-bit → Test HiRes 96 kHz"));
    const QJsonObject scaled = signalPath({wav44, QStringLiteral("--device"), QStringLiteral("test_cd44"), QStringLiteral("--volume"),
                                           QStringLiteral("0.85")});
    EXPECT_EQ(scaled.value(QStringLiteral("badge")).toString(), QStringLiteral("Ses %85 · bit-perfect değil"));
    EXPECT_EQ(scaled.value(QStringLiteral("pill")).toString(), QStringLiteral("Ses %85 · bit-perfect değil"));
}

// What reached the sink, recorded from its monitor, against the file's own samples.
TEST_F(DevicesCommandTest, verifyPlaysAndComparesWhatTheServerSentToTheSink)
{
    // Each file is noise at a rate and depth chosen to match a sink or to miss it in a known way:
    // cd24 has the rate of test_cd44 but 24 bits, so only the format differs, while hires misses
    // both.
    const QString cd = noise(QStringLiteral("cd.flac"), 44100, 16);
    const QString cd24 = noise(QStringLiteral("cd24.flac"), 44100, 24);
    const QString hires = noise(QStringLiteral("hires.flac"), 96000, 24);
    const QString dvd = noise(QStringLiteral("dvd.wav"), 48000, 16);
    const QString device = QStringLiteral("--device");
    // alteredBy is compared in order: the resampling comes before the change of format. The 16-bit
    // file on the 32-bit test_dvd48 counts as unaltered, since widening a sample loses nothing,
    // whereas 24 bits cut to 16 do.
    const struct {
        QStringList arguments;
        const char* sink;
        QStringList alteredBy;
    } cases[] = {
        {{cd}, "test_cd44", {}},
        {{cd, QStringLiteral("--volume"), QStringLiteral("0.8")}, "test_cd44", {QStringLiteral("volume")}},
        {{cd, QStringLiteral("--eq")}, "test_cd44", {QStringLiteral("equaliser")}},
        {{hires}, "test_cd44", {QStringLiteral("resampled (96000 → 44100)"), QStringLiteral("format (24 → 16 bits)")}},
        {{cd24}, "test_cd44", {QStringLiteral("format (24 → 16 bits)")}},
        {{hires, device, QStringLiteral("test_hires96")}, "test_hires96", {}},
        {{dvd, device, QStringLiteral("test_dvd48")}, "test_dvd48", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments.join(u' ').toStdString());
        const QJsonObject verdict = signalPath(QStringList {QStringLiteral("--verify")} + c.arguments);
        // bitPerfect and alteredBy have to agree: a run is bit-perfect exactly when the list of
        // causes is empty.
        EXPECT_EQ(verdict.value(QStringLiteral("bitPerfect")).toBool(), c.alteredBy.isEmpty());
        EXPECT_EQ(verdict.value(QStringLiteral("alteredBy")).toArray(), QJsonArray::fromStringList(c.alteredBy));
        EXPECT_EQ(verdict.value(QStringLiteral("method")).toString(), QStringLiteral("monitorCapture"));
        EXPECT_EQ(verdict.value(QStringLiteral("device")).toString(), QString::fromLatin1(c.sink));
        // The time has to be fresh, within a minute of now. The absolute value allows for a
        // difference of either sign.
        const QDateTime taken = QDateTime::fromString(verdict.value(QStringLiteral("takenAt")).toString(), Qt::ISODateWithMs);
        EXPECT_TRUE(taken.isValid() && std::abs(taken.secsTo(QDateTime::currentDateTimeUtc())) < 60)
            << verdict.value(QStringLiteral("takenAt")).toString().toStdString();
        // Where nothing altered the samples, the comparison has to cover the full second: 44100
        // frames for cd.flac, 96000 for hires.flac on its own sink. A match over a short stretch
        // would not be enough.
        if (c.alteredBy.isEmpty()) {
            EXPECT_EQ(verdict.value(QStringLiteral("comparedFrames")).toInt(), verdict.value(QStringLiteral("fileSampleRate")).toInt())
                << "the whole second of the file";
        }
    }
}

TEST_F(DevicesCommandTest, verifyNamesAnotherStreamPlayingOnTheSink)
{
    // The same file on the same sink is bit-perfect when it plays alone, as the test above shows,
    // so the second stream is what makes the difference here.
    const QString cd = noise(QStringLiteral("cd.flac"), 44100, 16);
    const QString other = tone(QStringLiteral("other.wav"), 44100, 16);
    QProcess player;
    // Loops the short tone for as long as the check takes.
    player.start(QStringLiteral("sh"), {QStringLiteral("-c"), QStringLiteral("while paplay \"$0\"; do :; done"), other});
    ASSERT_TRUE(player.waitForStarted());
    // waitForStarted only tells that the shell runs. The check must not begin before the server
    // lists a stream, or it might record the sink while the file plays alone; a tab in the short
    // list means that there is at least one entry.
    ASSERT_TRUE(waitFor([] { return pactl({QStringLiteral("list"), QStringLiteral("short"), QStringLiteral("sink-inputs")}).contains(u'\t'); }));
    const QJsonObject verdict = signalPath({QStringLiteral("--verify"), cd});
    // The loop has no end of its own while paplay succeeds, so it is stopped as soon as the
    // verdict is in, before the checks.
    player.kill();
    player.waitForFinished();
    EXPECT_EQ(verdict.value(QStringLiteral("bitPerfect")).toBool(), false);
    EXPECT_EQ(verdict.value(QStringLiteral("alteredBy")).toArray(), QJsonArray {QStringLiteral("mixedWithOtherStreams")});
}

// A direct output is judged by the parameters it runs at; the test devices are plugins, so alsa-lib's.
TEST_F(DevicesCommandTest, verifyReadsBackWhatADirectOutputRunsAt)
{
    // Has to live until the last run, since the tool looks the zm_ devices up by name.
    const TestAlsaDevices alsa;
    const QString cd = noise(QStringLiteral("cd.flac"), 44100, 16);
    // zm_any takes the file as it is, 44100 Hz and S16_LE, so nothing is altered. The method field
    // tells that this verdict rests on the parameters of the device and not on a recording, as it
    // does for a sink.
    const QJsonObject exact = signalPath({QStringLiteral("--verify"), cd, QStringLiteral("--device"), QStringLiteral("alsa:zm_any")});
    EXPECT_EQ(exact.value(QStringLiteral("bitPerfect")).toBool(), true);
    EXPECT_EQ(exact.value(QStringLiteral("method")).toString(), QStringLiteral("alsaParameters"));
    EXPECT_EQ(exact.value(QStringLiteral("deviceFormat")).toString(), QStringLiteral("S16_LE"));
    EXPECT_EQ(exact.value(QStringLiteral("deviceSampleRate")).toDouble(), 44100);
    EXPECT_TRUE(exact.value(QStringLiteral("note")).toString().startsWith(QStringLiteral("ALSA plugins (FILE) stand between")))
        << exact.value(QStringLiteral("note")).toString().toStdString();
    // The same file on a device that takes 48000 Hz and S32_LE only.
    const QJsonObject resampled =
        signalPath({QStringLiteral("--verify"), cd, QStringLiteral("--device"), QStringLiteral("alsa:zm_48k_s32")});
    EXPECT_EQ(resampled.value(QStringLiteral("bitPerfect")).toBool(), false);
    // Only the rate is named: going from 16 to 32 bits is not listed as a change, in line with the
    // sink cases.
    EXPECT_EQ(resampled.value(QStringLiteral("alteredBy")).toArray(), QJsonArray {QStringLiteral("resampled (44100 → 48000)")});
    EXPECT_EQ(resampled.value(QStringLiteral("deviceFormat")).toString(), QStringLiteral("S32_LE"));
}

TEST_F(DevicesCommandTest, followingTheFilesRateOnPulseAudioSaysItCannotAndPlaysOn)
{
    const QString cd = tone(QStringLiteral("cd.flac"), 44100, 16);
    // A rate that cannot be followed is no error: the hint goes to standard error, the file still
    // plays to its end and the exit code stays 0.
    const ExternalToolRun run = runCli({QStringLiteral("play"), QStringLiteral("--output"), QStringLiteral("pulse"),
                                        QStringLiteral("--follow-rate"), cd});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_TRUE(run.err.contains(QStringLiteral("Following the file's rate needs PipeWire; PulseAudio keeps its own rate.")))
        << run.err.toStdString();
    EXPECT_TRUE(run.out.contains(QStringLiteral("\"event\":\"finished\""))) << run.out.toStdString();
}

TEST_F(DevicesCommandTest, withoutASoundServer)
{
    const QString wav44 = tone(QStringLiteral("cd.wav"), 44100, 16);
    // No socket exists at this path, so a connection cannot succeed. The override is local to the
    // test and goes out of scope before the fixture's members, among them the switch of the
    // default sink.
    const EnvironmentOverride gone("PULSE_SERVER", "unix:/nonexistent/zorvmusic-test/native");
    const ExternalToolRun run = runCli({QStringLiteral("devices")});
    EXPECT_EQ(run.exitCode, 1);
    // Only the beginning is fixed; the reason that follows the colon is left open.
    EXPECT_TRUE(run.err.startsWith(QStringLiteral("The sound server cannot be reached: "))) << run.err.toStdString();
    // The verdict is still given, against the fallback output.
    const QJsonObject verdict = signalPath({wav44});
    EXPECT_EQ(verdict.value(QStringLiteral("state")).toString(), QStringLiteral("upsampling"));
    EXPECT_EQ(verdict.value(QStringLiteral("pill")).toString(), QStringLiteral("44.1 kHz / 16-bit → System Output"));
    EXPECT_EQ(verdict.value(QStringLiteral("dacRateHz")).toDouble(), 48000);
    EXPECT_EQ(verdict.value(QStringLiteral("dacBitDepth")).toInt(), 24);
}

} // namespace
