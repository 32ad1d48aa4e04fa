#include "cli/CommandLineTool.h"
#include "kit/files/ZorvCommandLine.h"
#include "kit/log/ZorvAppLogger.h"

#include <QCoreApplication>

#include <cstdio>

namespace {

// One record per run: what was asked and how it ended. Reading the log does not write to it.
void logRun(const QStringList& arguments, int exitCode)
{
    if (arguments.value(0) == u"log")
        return;
    ZorvAppLogger& logger = ZorvAppLogger::shared(QStringLiteral("ZorvMusic"));
    const QString commandLine = QStringLiteral("zorvmusic-cli %1").arg(arguments.join(u' '));
    if (exitCode == exitSuccess)
        logger.info(QStringLiteral("%1: finished").arg(commandLine), QStringLiteral("lifecycle"));
    else if (exitCode == exitUsage)
        logger.warn(QStringLiteral("%1: usage error (exit %2)").arg(commandLine).arg(exitCode), QStringLiteral("lifecycle"));
    else
        logger.error(QStringLiteral("%1: failed (exit %2)").arg(commandLine).arg(exitCode), QStringLiteral("lifecycle"));
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication application(argc, argv);
    // The application's names, so that the tool shares its language preference and its log.
    QCoreApplication::setOrganizationName(QStringLiteral("Zorvantis"));
    QCoreApplication::setApplicationName(QStringLiteral("ZorvMusic"));
    QTextStream out(stdout);
    QTextStream err(stderr);
    // File names are bytes: an argument that is not valid UTF-8 must still name its file exactly.
    const QStringList arguments = ZorvCommandLine::arguments(argc, argv);
    const int exitCode = CommandLineTool().run(arguments, {out, err});
    logRun(arguments, exitCode);
    return exitCode;
}
