#pragma once

#include "support/ExternalTool.h"

// Runs the real zorvmusic-cli built with these tests; it inherits the test's (temporary) home.
inline ExternalToolRun runCli(const QStringList& arguments)
{
    return runExternalTool(QStringLiteral(ZORV_CLI_PATH), arguments);
}

#include <QJsonDocument>
#include <QJsonObject>
#include <QList>

// One JSON object per line of a command's output.
inline QList<QJsonObject> cliJsonLines(const QString& out)
{
    QList<QJsonObject> objects;
    for (const QString& line : out.split(u'\n', Qt::SkipEmptyParts))
        objects.append(QJsonDocument::fromJson(line.toUtf8()).object());
    return objects;
}
