/*
 * Runs the play command as a process of its own, mostly on the silent "null" output, and judges it
 * by its exit code, its error text and the JSON events it prints one to a line. The fixture makes
 * the input files with sox and turns the printed lines into a short list of event names that can
 * be compared whole. The later tests put a player on a private session bus and drive it from
 * outside with playerctl, the suite commands or a raw D-Bus signal. There the bus must be up
 * before the player starts, and the player must report that it is playing before anything is sent
 * to it.
 */
#include "cli/CliRunner.h"
#include "support/EnvironmentOverride.h"
#include "support/ExternalTool.h"
#include "support/FileFixtures.h"
#include "support/PrivateSessionBus.h"
#include "support/TemporaryHome.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QProcessEnvironment>
#include <QThread>
#include <QUuid>

#include <gtest/gtest.h>

#include <csignal>
#include <functional>

namespace {

// gtest builds a new fixture for each test, so tests can reuse names such as a.flac without
// meeting each other's files.
class PlayCommandTest : public ::testing::Test {
protected:
    // A short sox tone; `rate` and `bits` pick the format.
    QString tone(const QString& name, double seconds, int rate = 44100, int bits = 16)
    {
        const QString path = m_home.filePath(name);
        // sox takes the options before a file name as that file's format, so rate, bits and
        // channels must stand ahead of the path and the effects after it. -n means there is no
        // input file, and the extension of the path picks the file type. The gain of -6 dB brings
        // the sine to about half of full scale.
        const ExternalToolRun run = runExternalTool(QStringLiteral("sox"),
            {QStringLiteral("-n"), QStringLiteral("-r"), QString::number(rate), QStringLiteral("-b"), QString::number(bits),
                QStringLiteral("-c"), QStringLiteral("2"), path, QStringLiteral("synth"), QString::number(seconds),
                QStringLiteral("sine"), QStringLiteral("440"), QStringLiteral("gain"), QStringLiteral("-6")});
        // Recorded without stopping, since the function has to return a path; the test then goes
        // on with a file that may be missing.
        EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
        return path;
    }

    // A line that is not JSON becomes an empty object and keeps its place, so stray output shows
    // up as an empty name in the lists compared below instead of vanishing.
    static std::vector<QJsonObject> events(const QString& out)
    {
        std::vector<QJsonObject> parsed;
        for (const QString& line : out.split(u'\n', Qt::SkipEmptyParts))
            parsed.push_back(QJsonDocument::fromJson(line.toUtf8()).object());
        return parsed;
    }

    // Reduces events to what an exact comparison can use. Progress events are left out, because
    // their number would tie the expected list to the playing time. A state event carries its
    // state along: event "state" with state "paused" becomes "state:paused".
    static QStringList names(const std::vector<QJsonObject>& events)
    {
        QStringList list;
        for (const QJsonObject& event : events) {
            const QString name = event.value(QStringLiteral("event")).toString();
            if (name != u"progress")
                list << (name == u"state" ? QStringLiteral("state:") + event.value(QStringLiteral("state")).toString() : name);
        }
        return list;
    }

    TemporaryHome m_home;
    // The player this starts never reaches a sound server, whether it runs under ctest or by hand.
    EnvironmentOverride m_noSoundServer {"PULSE_SERVER", "unix:/nonexistent/zorvmusic-test/native"};
};

// The first two files share 44100 Hz and 16 bits; the third has 96000 Hz and 24 bits. So b follows
// a with a gapless event and no new state, while c needs a stop and a fresh start. Three files
// therefore give two "finished" events, one for each joined run.
TEST_F(PlayCommandTest, playsAQueueGaplesslyWhereTheFormatsAllow)
{
    const QString a = tone(QStringLiteral("a.flac"), 0.6);
    const QString b = tone(QStringLiteral("b.flac"), 0.4);
    const QString c = tone(QStringLiteral("c.flac"), 0.3, 96000, 24);
    const ExternalToolRun run = runCli({QStringLiteral("play"), QStringLiteral("--output"), QStringLiteral("null"), a, b, c});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    const std::vector<QJsonObject> printed = events(run.out);
    EXPECT_EQ(names(printed), (QStringList {QStringLiteral("state:playing"), QStringLiteral("gapless"), QStringLiteral("state:stopped"),
                                  QStringLiteral("finished"), QStringLiteral("state:playing"), QStringLiteral("state:stopped"),
                                  QStringLiteral("finished")}));
    // The first event is the start of a, which names the format and the file.
    EXPECT_EQ(printed[0].value(QStringLiteral("sampleFormat")).toString(), QStringLiteral("s16le"));
    EXPECT_EQ(printed[0].value(QStringLiteral("file")).toString(), a);
    // The search begins at the second event so that the start of a is not found again; the next
    // "playing" is the start of c.
    const auto third = std::find_if(printed.begin() + 1, printed.end(), [](const QJsonObject& e) {
        return e.value(QStringLiteral("state")).toString() == u"playing";
    });
    ASSERT_NE(third, printed.end());
    EXPECT_EQ(third->value(QStringLiteral("sampleRate")).toDouble(), 96000);
    EXPECT_EQ(third->value(QStringLiteral("sampleFormat")).toString(), QStringLiteral("s24le"));
}

// Both files have the same format and could be joined as in the test above. With the option each
// gets its own "finished", so two files give two.
TEST_F(PlayCommandTest, noGaplessStartsEveryFileOnItsOwn)
{
    const QString a = tone(QStringLiteral("a.wav"), 0.3);
    const QString b = tone(QStringLiteral("b.wav"), 0.3);
    const ExternalToolRun run = runCli({QStringLiteral("play"), QStringLiteral("--output"), QStringLiteral("null"), QStringLiteral("--no-gapless"), a, b});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(names(events(run.out)).count(QStringLiteral("finished")), 2);
    EXPECT_FALSE(names(events(run.out)).contains(QStringLiteral("gapless")));
}

// The bad file comes first on purpose: a "finished" event afterwards shows that the queue went on
// past it. The run still exits with 1, although the good file was played.
TEST_F(PlayCommandTest, unplayableFilesAreReportedSkippedAndFailTheRun)
{
    const QString good = tone(QStringLiteral("good.flac"), 0.3);
    const QString bad = m_home.filePath(QStringLiteral("bad.flac"));
    QFile file(bad);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The name and the first four bytes, the FLAC stream marker, look right; what follows is no
    // valid metadata block.
    file.write("fLaC but nothing else");
    // Closing writes the buffered bytes out, which the player's process needs in order to see
    // them.
    file.close();
    const ExternalToolRun run = runCli({QStringLiteral("play"), QStringLiteral("--output"), QStringLiteral("null"), bad, good});
    EXPECT_EQ(run.exitCode, 1);
    const std::vector<QJsonObject> printed = events(run.out);
    const auto error = std::find_if(printed.begin(), printed.end(), [](const QJsonObject& e) { return e.value(QStringLiteral("event")).toString() == u"error"; });
    ASSERT_NE(error, printed.end());
    EXPECT_TRUE(error->value(QStringLiteral("message")).toString().startsWith(QStringLiteral("Playback error: The file “bad.flac” cannot be played")));
    EXPECT_TRUE(names(printed).contains(QStringLiteral("finished")));
    EXPECT_TRUE(run.err.contains(QStringLiteral("Some files could not be played.")));
}

// Each mistake names itself; the silent output is asked for, so that a mistake let through plays nowhere.
TEST_F(PlayCommandTest, usageMistakesExitWithTwo)
{
    const QString a = tone(QStringLiteral("a.flac"), 0.1);
    const QStringList silent = {QStringLiteral("play"), QStringLiteral("--output"), QStringLiteral("null")};
    // Each row holds one mistake. "nan" has a row of its own because it can be parsed as a number,
    // yet comparisons with it are false, so a test for "below 0 or above 1" does not catch it. The
    // 1e+09 in the last message is 1000000000 in short form.
    const struct {
        QStringList arguments;
        const char* message;
    } cases[] = {
        {silent, "No file given."},
        {silent + QStringList {QStringLiteral("--volume"), QStringLiteral("1.5"), a}, "--volume needs a number from 0 to 1."},
        {silent + QStringList {QStringLiteral("--volume"), QStringLiteral("nan"), a}, "--volume needs a number from 0 to 1."},
        {silent + QStringList {QStringLiteral("--eq"), QStringLiteral("loudest"), a}, "Unknown equaliser preset “loudest”."},
        {silent + QStringList {QStringLiteral("--preamp"), QStringLiteral("20"), a}, "--preamp needs a number from -12 to 12."},
        {silent + QStringList {QStringLiteral("--start"), QStringLiteral("soon"), a}, "--start needs a number from 0 to 1e+09."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments.join(u' ').toStdString());
        const ExternalToolRun run = runCli(c.arguments);
        // Mistakes in the arguments exit with 2; a run that fails over a file or an output exits
        // with 1, as the tests before and after this one expect.
        EXPECT_EQ(run.exitCode, 2);
        // No event may appear, because the arguments are refused before playback starts.
        EXPECT_TRUE(run.out.isEmpty());
        // Just the first line is compared, so more text may follow it. The messages contain curly
        // quotes, hence fromUtf8.
        EXPECT_EQ(run.err.section(u'\n', 0, 0), QString::fromUtf8(c.message));
    }
}

// The output's name is not treated as a usage mistake: the exit code is 1, and the message lists
// the names that would work.
TEST_F(PlayCommandTest, anUnknownOutputFailsWithItsDescription)
{
    const QString a = tone(QStringLiteral("a.flac"), 0.1);
    const ExternalToolRun run = runCli({QStringLiteral("play"), QStringLiteral("--output"), QStringLiteral("speakers"), a});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.out.isEmpty()) << "nothing was played";
    EXPECT_EQ(run.err.trimmed(), QStringLiteral("There is no audio output called \"speakers\"; the outputs are auto, pulse, null and alsa:DEVICE."));
}

TEST_F(PlayCommandTest, interruptStopsCleanly)
{
    // Far longer than the test takes, so that the end must come from the signal and not from the
    // end of the file.
    const QString a = tone(QStringLiteral("a.flac"), 30);
    QProcess process;
    // Started directly, because the signal needs the process id while the player is still running.
    process.start(QStringLiteral(ZORV_CLI_PATH), {QStringLiteral("play"), QStringLiteral("--output"), QStringLiteral("null"), a});
    // The first output shows that playback has begun; a signal sent at once could hit a process
    // that is still starting.
    ASSERT_TRUE(process.waitForReadyRead(10'000));
    ::kill(static_cast<pid_t>(process.processId()), SIGINT);
    ASSERT_TRUE(process.waitForFinished(10'000));
    // A process killed by the signal itself would count as CrashExit, so this shows that the
    // player handled SIGINT and left by its own exit.
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), 0);
    const QStringList printed = names(events(QString::fromUtf8(process.readAllStandardOutput())));
    // Compares the end of the list: the interruption is reported first and the stop after it.
    EXPECT_EQ(printed.mid(printed.size() - 2), (QStringList {QStringLiteral("interrupted"), QStringLiteral("state:stopped")}));
}

// A player on the test's own session bus, the suite's other applications' way in.
class RunningPlayer {
public:
    // Returns without waiting for the player to come up; callers wait with waitForOutput() or
    // waitForPlayerctl().
    RunningPlayer(const PrivateSessionBus& bus, const QStringList& files)
    {
        // A copy of the current environment keeps the fixture's PULSE_SERVER for the player, and
        // the bus address is changed for the child alone.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), bus.address());
        process.setProcessEnvironment(environment);
        process.start(QStringLiteral(ZORV_CLI_PATH), QStringList {QStringLiteral("play"), QStringLiteral("--output"), QStringLiteral("null")} + files);
    }
    // Also ends the player when a failed ASSERT leaves the test early. The bus has to be declared
    // before the player: locals are destroyed in reverse order, so the player can still shut down
    // on a living bus. A test that has already stopped the player skips the signal, and a process
    // still running after the wait is killed by QProcess's destructor.
    ~RunningPlayer()
    {
        if (process.state() != QProcess::NotRunning) {
            ::kill(static_cast<pid_t>(process.processId()), SIGINT);
            process.waitForFinished(10'000);
        }
    }
    // Everything printed so far.
    QString output()
    {
        // Reading empties the process's buffer, so earlier pieces are kept in printed; a text that
        // arrives in two parts can then still be found.
        printed += QString::fromUtf8(process.readAllStandardOutput());
        return printed;
    }
    // Polls up to 200 times for at most 50 ms, about ten seconds in all, and returns sooner once
    // the text is there. The last look picks up what came in during the final wait.
    bool waitForOutput(const QString& text)
    {
        for (int attempt = 0; attempt < 200 && !output().contains(text); ++attempt)
            process.waitForReadyRead(50);
        return output().contains(text);
    }

    // Public, as tests take the process id from it and wait for its end.
    QProcess process;
    QString printed;
};

// runCli() takes arguments and no environment, so the address is set in the test's own process for
// the child to inherit. Afterwards the variable is unset there, which is why the other helpers
// insert the address themselves.
ExternalToolRun runCliOnBus(const PrivateSessionBus& bus, const QStringList& arguments)
{
    qputenv("DBUS_SESSION_BUS_ADDRESS", bus.address().toUtf8());
    const ExternalToolRun run = runCli(arguments);
    qunsetenv("DBUS_SESSION_BUS_ADDRESS");
    return run;
}

// playerctl against the test's own session bus; returns its trimmed output, or "exit N" on failure.
QString playerctl(const PrivateSessionBus& bus, const QStringList& arguments)
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), bus.address());
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral("playerctl"), QStringList {QStringLiteral("--player=zorvmusic")} + arguments);
    // The text for a failure begins with "exit", so it equals no status or title a test waits for.
    // Commands that succeed without printing return an empty string, and the tests compare with
    // that to see that a command was accepted.
    if (!process.waitForFinished(10'000) || process.exitCode() != 0)
        return QStringLiteral("exit %1: %2").arg(process.exitCode()).arg(QString::fromUtf8(process.readAllStandardError()));
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

// Asks up to 100 times with 50 ms between, so it gives up after five seconds at the earliest. The
// predicate also receives the "exit ..." text while the player is not yet on the bus and has to
// refuse it.
bool waitForPlayerctl(const PrivateSessionBus& bus, const QStringList& arguments, const std::function<bool(const QString&)>& accept)
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        if (accept(playerctl(bus, arguments)))
            return true;
        QThread::msleep(50);
    }
    return false;
}

TEST_F(PlayCommandTest, desktopMediaControlsReadAndDriveThePlayer)
{
    PrivateSessionBus bus;
    ASSERT_TRUE(bus.isRunning());
    // The tones carry no tags: the title checked below comes from the file name, and artist and
    // album fall back to the "Unknown" texts.
    RunningPlayer player(bus, {tone(QStringLiteral("First Song.flac"), 30), tone(QStringLiteral("Second Song.flac"), 30)});

    // The player appears on the bus some time after its process starts, so the direct reads below
    // have to come after this wait.
    ASSERT_TRUE(waitForPlayerctl(bus, {QStringLiteral("status")}, [](const QString& out) { return out == u"Playing"; }));
    EXPECT_EQ(playerctl(bus, {QStringLiteral("metadata"), QStringLiteral("xesam:title")}), QStringLiteral("First Song"));
    EXPECT_EQ(playerctl(bus, {QStringLiteral("metadata"), QStringLiteral("xesam:artist")}), QStringLiteral("Unknown Artist"));
    EXPECT_EQ(playerctl(bus, {QStringLiteral("metadata"), QStringLiteral("xesam:album")}), QStringLiteral("Unknown Album"));
    // MPRIS gives lengths in microseconds: 30 s times 1000000.
    EXPECT_EQ(playerctl(bus, {QStringLiteral("metadata"), QStringLiteral("mpris:length")}), QStringLiteral("30000000"));

    EXPECT_EQ(playerctl(bus, {QStringLiteral("pause")}), QString());
    // Accepting the command and showing the new status are separate moments, so the status is
    // waited for.
    EXPECT_TRUE(waitForPlayerctl(bus, {QStringLiteral("status")}, [](const QString& out) { return out == u"Paused"; }));
    // Two readings 300 ms apart must be equal, which a clock still running would not give.
    const double pausedAt = playerctl(bus, {QStringLiteral("position")}).toDouble();
    QThread::msleep(300);
    EXPECT_EQ(playerctl(bus, {QStringLiteral("position")}).toDouble(), pausedAt) << "the clock moved while paused";

    EXPECT_EQ(playerctl(bus, {QStringLiteral("play")}), QString());
    EXPECT_TRUE(waitForPlayerctl(bus, {QStringLiteral("status")}, [](const QString& out) { return out == u"Playing"; }));
    EXPECT_EQ(playerctl(bus, {QStringLiteral("position"), QStringLiteral("12.5")}), QString());
    // At least 12.5 shows that the seek took effect; the room up to 14 allows for playback going
    // on until the question is answered.
    EXPECT_TRUE(waitForPlayerctl(bus, {QStringLiteral("position")}, [](const QString& out) {
        return out.toDouble() >= 12.5 && out.toDouble() < 14;
    }));

    EXPECT_EQ(playerctl(bus, {QStringLiteral("next")}), QString());
    EXPECT_TRUE(waitForPlayerctl(bus, {QStringLiteral("metadata"), QStringLiteral("xesam:title")}, [](const QString& out) {
        return out == u"Second Song";
    }));

    ::kill(static_cast<pid_t>(player.process.processId()), SIGINT);
    // Waits for the end so that the output is complete before it is read.
    ASSERT_TRUE(player.process.waitForFinished(10'000));
    const QStringList printed = names(events(player.output()));
    // Start, pause and resume give the first three; the fourth is one more "playing" with no stop
    // before it. The comparison ends there, leaving open what the interruption adds.
    EXPECT_EQ(printed.mid(0, 4), (QStringList {QStringLiteral("state:playing"), QStringLiteral("state:paused"),
                                     QStringLiteral("state:playing"), QStringLiteral("state:playing")}));
}

TEST_F(PlayCommandTest, suiteCommandsDriveARunningPlayerAndItPublishesItsStatus)
{
    PrivateSessionBus bus;
    ASSERT_TRUE(bus.isRunning());
    RunningPlayer player(bus, {tone(QStringLiteral("Song One.flac"), 30), tone(QStringLiteral("Song Two.flac"), 30)});
    // Printing the state and answering on the bus are separate, so both are waited for.
    ASSERT_TRUE(player.waitForOutput(QStringLiteral("\"state\":\"playing\"")));
    ASSERT_TRUE(waitForPlayerctl(bus, {QStringLiteral("status")}, [](const QString& out) { return out == u"Playing"; }));

    const ExternalToolRun status = runCliOnBus(bus, {QStringLiteral("suite"), QStringLiteral("status")});
    ASSERT_EQ(status.exitCode, 0) << status.err.toStdString();
    // Output that is not the expected JSON ends as an empty record, which the title check then
    // fails.
    const QJsonObject record = QJsonDocument::fromJson(status.out.split(u'\n').first().toUtf8()).object().value(QStringLiteral("musicStatus")).toObject();
    EXPECT_EQ(record.value(QStringLiteral("title")).toString(), QStringLiteral("Song One"));
    EXPECT_TRUE(record.value(QStringLiteral("isPlaying")).toBool());

    // What follows "suite send", and the status the player must show before the next step is sent.
    struct Step {
        QStringList arguments;
        QString expectedStatus;
    };
    // The two toggles cancel out, so the volume is set while the player is playing. "Playing"
    // holds before that step as well and shows just that playback was not disturbed; the volume
    // itself is checked after the loop.
    const std::vector<Step> steps = {
        {{QStringLiteral("musicTogglePlayPause")}, QStringLiteral("Paused")},
        {{QStringLiteral("musicTogglePlayPause")}, QStringLiteral("Playing")},
        {{QStringLiteral("musicSetVolume"), QStringLiteral("--payload"), QStringLiteral("0.25")}, QStringLiteral("Playing")},
    };
    for (const Step& step : steps) {
        const ExternalToolRun sent = runCliOnBus(bus, QStringList {QStringLiteral("suite"), QStringLiteral("send")} + step.arguments);
        // Fatal, because a toggle depends on the state before it: one lost command would reverse
        // the meaning of the next.
        ASSERT_EQ(sent.exitCode, 0) << sent.err.toStdString();
        EXPECT_TRUE(waitForPlayerctl(bus, {QStringLiteral("status")}, [&](const QString& out) { return out == step.expectedStatus; }))
            << step.arguments.join(u' ').toStdString();
    }
    // Uses waitForPlayerctl() purely as a retry loop: the predicate ignores the text it is given
    // and asks for the suite status instead, since the new volume may be published a little after
    // the command returns.
    EXPECT_TRUE(waitForPlayerctl(bus, {QStringLiteral("status")}, [&](const QString&) {
        const ExternalToolRun now = runCliOnBus(bus, {QStringLiteral("suite"), QStringLiteral("status")});
        return now.out.contains(QStringLiteral("\"volume\":0.25"));
    }));
    ASSERT_EQ(runCliOnBus(bus, {QStringLiteral("suite"), QStringLiteral("send"), QStringLiteral("musicNextTrack")}).exitCode, 0);
    EXPECT_TRUE(waitForPlayerctl(bus, {QStringLiteral("metadata"), QStringLiteral("xesam:title")}, [](const QString& out) { return out == u"Song Two"; }));
}

TEST_F(PlayCommandTest, aSuiteNotificationWithACommandFileTogglesTheRunningPlayer)
{
    PrivateSessionBus bus;
    ASSERT_TRUE(bus.isRunning());
    RunningPlayer player(bus, {tone(QStringLiteral("long.flac"), 30)});
    // D-Bus does not keep signals for listeners that arrive later, so the player must be up before
    // the notification is sent.
    ASSERT_TRUE(waitForPlayerctl(bus, {QStringLiteral("status")}, [](const QString& out) { return out == u"Playing"; }));

    // What another suite application does: the command file, then the notification.
    const QString folder = m_home.dataHome() + QStringLiteral("/Zorvantis/SuiteTelemetry/Commands");
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString now = QDateTime::currentDateTimeUtc().toString(Qt::ISODate);
    const QByteArray command = QStringLiteral(R"({"id":"%1","timestamp":"%2","sourceApp":"ZorvMusic","targetApp":"ZorvMusic","kind":"musicTogglePlayPause"})")
                                   .arg(QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper(), now)
                                   .toUtf8();
    // Must come before the signal, which carries a name and no command; what to do is written in
    // this file alone.
    writeFixtureFile(folder + QStringLiteral("/zorvmusic-cmd.json"), command);
    QProcess dbusSend;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), bus.address());
    dbusSend.setProcessEnvironment(environment);
    dbusSend.start(QStringLiteral("dbus-send"), {QStringLiteral("--session"), QStringLiteral("--type=signal"), QStringLiteral("/com/zorvantis/suite"),
                                                    QStringLiteral("com.zorvantis.suite.Notification"), QStringLiteral("string:com.zorvantis.suite.command.zorvmusic")});
    ASSERT_TRUE(dbusSend.waitForFinished(10'000));
    // Exit code 0 means the signal was sent, not that anyone heard it; the waits below show that.
    ASSERT_EQ(dbusSend.exitCode(), 0) << dbusSend.readAllStandardError().toStdString();

    EXPECT_TRUE(waitForPlayerctl(bus, {QStringLiteral("status")}, [](const QString& out) { return out == u"Paused"; }));
    EXPECT_TRUE(player.waitForOutput(QStringLiteral("{\"event\":\"suiteCommand\",\"kind\":\"musicTogglePlayPause\"}")));
    // Looked at last, after the status and the printed event have shown that the command was
    // handled.
    EXPECT_FALSE(QFile::exists(folder + QStringLiteral("/zorvmusic-cmd.json"))) << "the command file must be consumed";
}

} // namespace
