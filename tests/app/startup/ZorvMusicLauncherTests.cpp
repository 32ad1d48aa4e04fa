/*
 * Starts the built program as a child process and judges it from outside by its exit status, its
 * output and the windows it puts on the X server. Runs that should end by themselves go through
 * runProgram, which collects everything into one Finished value. The window test drives its own
 * process instead, because it has to look for the window while the program is still running and
 * then ask it to quit. Each test builds the child's environment from a copy of its own, so display
 * and renderer settings change for the child only.
 */
#include "app/fixtures/StudioFixtures.h"
#include "core/library/MusicLibraryStore.h"
#include "support/TemporaryHome.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <chrono>

// These tests start the real program. The test program runs inside its own X server, named by DISPLAY.

namespace {

using namespace std::chrono_literals;

// The build must define ZORV_MUSIC_PROGRAM as a string literal, since QStringLiteral accepts
// nothing else.
const QString programPath = QStringLiteral(ZORV_MUSIC_PROGRAM);
// Limits both a run that should end by itself and the wait for the window to appear.
constexpr auto startTimeout = 60s;
const char* const needsXServer = "run this test inside an X server (xvfb-run)";

// The defaults describe a failed run. If the program never finishes, -1 and CrashExit match none
// of the expected results, so the calling test fails without a separate flag.
struct Finished {
    int exitCode = -1;
    QProcess::ExitStatus status = QProcess::CrashExit;
    QString out;
    QStringList errorLines;
};

// Runs the program to its end and returns what it left behind. A program that cannot be started or
// exceeds the time limit yields the default Finished value.
Finished runProgram(const QProcessEnvironment& environment, const QStringList& arguments = {})
{
    QProcess program;
    program.setProcessEnvironment(environment);
    program.start(programPath, arguments);
    Finished finished;
    if (!program.waitForFinished(static_cast<int>(std::chrono::milliseconds(startTimeout).count()))) {
        program.kill();
        // kill() does not wait for the process to go, so this does, before the QProcess is
        // destroyed.
        program.waitForFinished();
        return finished;
    }
    finished.exitCode = program.exitCode();
    finished.status = program.exitStatus();
    finished.out = QString::fromLocal8Bit(program.readAllStandardOutput());
    // Empty parts are dropped, so one sentence with its closing line break counts as one line, not
    // two.
    finished.errorLines =
        QString::fromLocal8Bit(program.readAllStandardError()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    return finished;
}

// Returns the tool's output, or an empty string if it cannot be started, takes longer than 30
// seconds, crashes or reports an error. Callers that search the output therefore see a failure as
// "nothing found".
QString runTool(const QString& tool, const QStringList& arguments)
{
    QProcess process;
    process.start(tool, arguments);
    if (!process.waitForFinished(30'000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return {};
    return QString::fromLocal8Bit(process.readAllStandardOutput());
}

// The names in `unset` are removed before the pairs in `set` are added, so a variable may stand in
// both.
struct DisplayCase {
    const char* name;
    QList<QPair<QString, QString>> set;
    QStringList unset;
    const char* sentenceMentions;
};

void PrintTo(const DisplayCase& testCase, std::ostream* out)
{
    *out << testCase.name;
}

class StartupWithoutDisplayTest : public testing::TestWithParam<DisplayCase> {
protected:
    TemporaryHome m_home;
};

TEST_P(StartupWithoutDisplayTest, exitsWithCodeOneAndOneSentenceOnStderr)
{
    const DisplayCase& testCase = GetParam();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The removal has to come first. The unreachable server case clears all display variables and
    // then sets DISPLAY to :987; in the other order that value would be lost again.
    for (const QString& name : testCase.unset)
        environment.remove(name);
    for (const auto& [name, value] : testCase.set) {
        if (name == QStringLiteral("DISPLAY")) {
            // mid(1) drops the colon, so :987 leads to the socket /tmp/.X11-unix/X987. If that
            // exists, a server may be listening there and the case would not test an unreachable
            // display.
            ASSERT_FALSE(QFile::exists(QStringLiteral("/tmp/.X11-unix/X") + value.mid(1))) << "display is present";
        }
        environment.insert(name, value);
    }

    const Finished finished = runProgram(environment);

    // The exit code means something only after a normal exit, so a crash is told apart from the
    // intended code 1.
    EXPECT_EQ(finished.status, QProcess::NormalExit);
    EXPECT_EQ(finished.exitCode, 1);
    EXPECT_EQ(finished.out, QString());
    // Stops here unless there is exactly one line, because constFirst() needs one.
    ASSERT_EQ(finished.errorLines.size(), 1) << finished.errorLines.join(QLatin1Char('\n')).toStdString();
    const QString& sentence = finished.errorLines.constFirst();
    EXPECT_TRUE(sentence.startsWith(QStringLiteral("zorvmusic: "))) << sentence.toStdString();
    EXPECT_TRUE(sentence.contains(QString::fromUtf8(testCase.sentenceMentions))) << sentence.toStdString();
}

// Must stay above displayCases. Both are set up at program start in the order they are defined,
// and the cases copy this list.
const QStringList displayVariables = {
    QStringLiteral("DISPLAY"),
    QStringLiteral("WAYLAND_DISPLAY"),
    QStringLiteral("QT_QPA_PLATFORM"),
};

const DisplayCase displayCases[] = {
    {"noDisplayNamed", {}, displayVariables, "no display is available"},
    {"unreachableXServer", {{QStringLiteral("DISPLAY"), QStringLiteral(":987")}}, displayVariables, "“:987”"},
    {"unknownPlatform", {{QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("zorv-nowhere")}}, displayVariables,
     "“zorv-nowhere”"},
};

// The case name becomes part of the test's name, so it must be unique and consist of letters and
// digits.
INSTANTIATE_TEST_SUITE_P(Display, StartupWithoutDisplayTest, testing::ValuesIn(displayCases),
                         [](const testing::TestParamInfo<DisplayCase>& info) { return std::string(info.param.name); });

// The id of the mapped top-level window titled "ZorvMusic" that belongs to `pid`, or empty. (Qt's client
// leader window carries the same title but no process id.)
QString studioWindowOf(qint64 pid)
{
    // Matches lines of the form `0x1e00007 "ZorvMusic": ...` and captures the id. The closing
    // quote must follow the name directly, so a longer title does not match. The multiline option
    // lets ^ match at the start of each line rather than only at the start of the output.
    static const QRegularExpression topLevel(QStringLiteral(R"(^\s*(0x[0-9a-f]+) "ZorvMusic": )"),
                                             QRegularExpression::MultilineOption);
    const QString xwininfo = QStringLiteral("xwininfo");
    // Lists only the direct children of the root window, so a window nested inside another one
    // does not count as top-level.
    const QString windows = runTool(xwininfo, {QStringLiteral("-root"), QStringLiteral("-children")});
    for (auto match = topLevel.globalMatch(windows); match.hasNext();) {
        const QString id = match.next().captured(1);
        const QString owner =
            runTool(QStringLiteral("xprop"), {QStringLiteral("-id"), id, QStringLiteral("_NET_WM_PID")});
        // The whole line is compared, so process 123 is not mistaken for 1234. A window without
        // the property, or one that closed since the listing, gives other text or none and is
        // passed over.
        if (owner.trimmed() != QStringLiteral("_NET_WM_PID(CARDINAL) = %1").arg(pid))
            continue;
        // A window that exists but is not shown yet is not returned; the caller asks again until
        // it is viewable.
        if (runTool(xwininfo, {QStringLiteral("-id"), id}).contains(QStringLiteral("Map State: IsViewable")))
            return id;
    }
    return {};
}

struct DesktopCase {
    const char* name;
    QList<QPair<QString, QString>> set;
};

void PrintTo(const DesktopCase& testCase, std::ostream* out)
{
    *out << testCase.name;
}

class StartupOnXServerTest : public testing::TestWithParam<DesktopCase> {};

// Also: the session's SIGTERM (logout) is a clean quit that saves the library on the way out.
TEST_P(StartupOnXServerTest, showsTheStudioWindowAsATopLevelWindow)
{
    ASSERT_FALSE(qEnvironmentVariableIsEmpty("DISPLAY")) << needsXServer;
    const TemporaryHome home;
    MusicLibraryStore().saveLibrary(sampleLibrary(3, 2));
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Renderer settings inherited from the caller would override the program's own choice, which
    // is what these cases exercise. The case's variables are added afterwards.
    environment.remove(QStringLiteral("QT_QUICK_BACKEND"));
    environment.remove(QStringLiteral("QSG_RHI_BACKEND"));
    for (const auto& [name, value] : GetParam().set)
        environment.insert(name, value);

    QProcess program;
    program.setProcessEnvironment(environment);
    program.start(programPath, {});
    // The process id is only valid once the program has started.
    ASSERT_TRUE(program.waitForStarted(30'000)) << program.errorString().toStdString();
    const qint64 pid = program.processId();

    QString window;
    const QDeadlineTimer deadline(startTimeout);
    // Ends when the window is found, when the program exits or when the time is up. The checks
    // further down tell these outcomes apart.
    while (window.isEmpty() && program.state() == QProcess::Running && !deadline.hasExpired()) {
        program.waitForFinished(250); // returns at once if the program ends, else paces the polling
        window = studioWindowOf(pid);
    }
    // Recorded before the terminate request, since afterwards an early end could no longer be told
    // from the requested one.
    const bool stillRunning = program.state() == QProcess::Running;

    program.terminate(); // SIGTERM to the process started above
    // The program is stopped before any result is judged, so a failed check leaves no process
    // behind. Needing kill() shows up below as a CrashExit.
    if (!program.waitForFinished(30'000)) {
        program.kill();
        program.waitForFinished(30'000);
    }
    EXPECT_TRUE(stillRunning) << "zorvmusic ended early: " << program.readAllStandardError().toStdString();
    EXPECT_FALSE(window.isEmpty()) << "no top-level window \"ZorvMusic\" of process " << pid << " appeared";
    EXPECT_EQ(program.state(), QProcess::NotRunning);
    // A process that simply dies from SIGTERM is reported as CrashExit. A normal exit with code 0
    // shows that it handled the signal and shut down by itself.
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0);
    EXPECT_TRUE(MusicLibraryStore().loadLibrary().lastScannedAt.has_value()) << "the library was saved on the way out";
}

// The second case turns off OpenGL without naming a renderer, so the program is free to fall back
// to software drawing and the window must still appear.
const DesktopCase desktopCases[] = {
    {"asItIs", {}},
    // Without OpenGL the window is drawn by Qt Quick's software renderer.
    {"withoutOpenGL", {{QStringLiteral("QT_XCB_GL_INTEGRATION"), QStringLiteral("none")}}},
};

INSTANTIATE_TEST_SUITE_P(Desktop, StartupOnXServerTest, testing::ValuesIn(desktopCases),
                         [](const testing::TestParamInfo<DesktopCase>& info) { return std::string(info.param.name); });

// A renderer the user names stands, even where it cannot draw: the program says so and ends.
// A terminal's questions are answered without a display and without starting the studio.
TEST(StartupOnTerminal, helpAndVersionAreAnsweredWithoutADisplay)
{
    const TemporaryHome home;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The child gets the temporary home explicitly, so the check at the end looks where the
    // program would have put its data.
    environment.insert(QStringLiteral("HOME"), home.path());
    environment.insert(QStringLiteral("XDG_DATA_HOME"), home.dataHome());
    for (const QString& name : {QStringLiteral("DISPLAY"), QStringLiteral("WAYLAND_DISPLAY")})
        environment.remove(name);
    // `says` is the expected start of the output. For --version it includes the line break, so a
    // longer version that merely begins the same way does not pass.
    const struct {
        const char* argument;
        const char* says;
    } cases[] = {
        {"--help", "Usage: zorvmusic [FILE | URL]..."},
        {"-h", "Usage: zorvmusic [FILE | URL]..."},
        {"--version", "zorvmusic " ZORV_VERSION "\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.argument);
        const Finished finished = runProgram(environment, {QString::fromLatin1(c.argument)});
        EXPECT_EQ(finished.status, QProcess::NormalExit);
        EXPECT_EQ(finished.exitCode, 0);
        EXPECT_TRUE(finished.out.startsWith(QString::fromLatin1(c.says))) << finished.out.toStdString();
        EXPECT_TRUE(finished.errorLines.isEmpty()) << finished.errorLines.join(u'\n').toStdString();
    }
    // Without a display the studio would have ended with code 1; nor did it leave its files.
    EXPECT_FALSE(QFile::exists(home.filePath(QStringLiteral(".local/share/Zorvantis/ZorvMusic"))));
}

TEST(StartupOnXServer, windowThatCannotBeDrawnEndsTheProgramWithCodeOne)
{
    ASSERT_FALSE(qEnvironmentVariableIsEmpty("DISPLAY")) << needsXServer;
    const TemporaryHome home;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Together these settings rule out any way to draw: OpenGL is demanded but not available.
    // Unlike the withoutOpenGL case above, a renderer is named here, so the program must not
    // switch to another one.
    environment.insert(QStringLiteral("QT_XCB_GL_INTEGRATION"), QStringLiteral("none")); // no OpenGL for Qt Quick
    environment.insert(QStringLiteral("QSG_RHI_BACKEND"), QStringLiteral("opengl"));
    // An inherited value such as "software" would let the window be drawn after all and defeat the
    // test.
    environment.remove(QStringLiteral("QT_QUICK_BACKEND"));

    const Finished finished = runProgram(environment);

    // The failure must end in an orderly exit with code 1, not in an abort, which would be
    // reported as CrashExit.
    EXPECT_EQ(finished.status, QProcess::NormalExit);
    EXPECT_EQ(finished.exitCode, 1);
    // Qt's own warnings about the missing context come first; the program's sentence closes the output.
    ASSERT_FALSE(finished.errorLines.isEmpty());
    EXPECT_TRUE(finished.errorLines.constLast().startsWith(QStringLiteral("zorvmusic: the window cannot be drawn: ")))
        << finished.errorLines.join(QLatin1Char('\n')).toStdString();
}

} // namespace
