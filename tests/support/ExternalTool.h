#pragma once

#include <QString>
#include <QStringList>

// Runs an independent command-line tool (ffprobe, sox, …) to cross-check our results.
struct ExternalToolRun {
    int exitCode = -1; // -1 when the tool could not be started or crashed
    QString out;
    QString err;
};

ExternalToolRun runExternalTool(const QString& program, const QStringList& arguments, int timeoutMs = 120'000);
