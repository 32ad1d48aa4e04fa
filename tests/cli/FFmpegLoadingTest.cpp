#include "cli/CliRunner.h"
#include "support/EnvironmentOverride.h"
#include "support/ExternalTool.h"
#include "support/TemporaryHome.h"

#include <QDir>

#include <gtest/gtest.h>

namespace {

// Whether a run of the command-line tool opened FFmpeg, as the dynamic loader reports it.
bool opensFFmpeg(const QStringList& arguments)
{
    const EnvironmentOverride loaderLog("LD_DEBUG", "files");
    const ExternalToolRun run = runCli(arguments);
    EXPECT_EQ(run.exitCode, 0) << arguments.join(u' ').toStdString();
    return run.err.contains(QStringLiteral("file=libavformat.so"));
}

// FFmpeg and the hundred libraries it brings are opened only by work that reads audio, so that starting
// the tool, reading the library and a rescan that finds nothing changed stay quick.
TEST(FFmpegLoadingTest, onlyWorkThatReadsAudioOpensFFmpeg)
{
    TemporaryHome home;
    const QString folder = home.filePath(QStringLiteral("Music"));
    QDir().mkpath(folder);
    ASSERT_EQ(runExternalTool(QStringLiteral("ffmpeg"), {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-f"),
                                                         QStringLiteral("lavfi"), QStringLiteral("-i"),
                                                         QStringLiteral("sine=duration=1"), folder + QStringLiteral("/a.wav")})
                  .exitCode,
              0);
    const QString library = home.filePath(QStringLiteral("lib"));
    QDir().mkpath(library);

    const struct {
        QStringList arguments;
        bool opensFFmpeg;
    } cases[] = {
        {{QStringLiteral("--version")}, false},
        {{QStringLiteral("library"), QStringLiteral("stats"), QStringLiteral("--library-dir"), library}, false},
        {{QStringLiteral("scan"), QStringLiteral("--library-dir"), library, QStringLiteral("--save"), folder}, true},
        {{QStringLiteral("scan"), QStringLiteral("--library-dir"), library, QStringLiteral("--save"), folder}, false},
        {{QStringLiteral("duplicates"), QStringLiteral("--library-dir"), library}, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(opensFFmpeg(c.arguments), c.opensFFmpeg) << c.arguments.join(u' ').toStdString();
}

} // namespace
