/*
 * Runs a program to its end, blocking the caller, and folds a failed start, a timeout and a crash
 * into exit code -1.
 */
#include "support/ExternalTool.h"

#include <QProcess>

ExternalToolRun runExternalTool(const QString& program, const QStringList& arguments, int timeoutMs)
{
    QProcess process;
    process.start(program, arguments);
    // On a timeout the QProcess destructor kills the tool as this returns.
    if (!process.waitForStarted() || !process.waitForFinished(timeoutMs))
        return {-1, {}, QStringLiteral("%1 did not run: %2").arg(program, process.errorString())};
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAllStandardOutput()), QString::fromUtf8(process.readAllStandardError())};
}
