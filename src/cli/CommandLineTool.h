#pragma once

#include "cli/CliCommand.h"

#include <QList>

// The command-line face of the core: finds the subcommand named by the arguments and runs it.
class CommandLineTool {
public:
    CommandLineTool();

    // `arguments` excludes the program name. Returns the process exit code.
    int run(const QStringList& arguments, CliStreams streams) const;

    QString usage() const;

private:
    // The command's options with their descriptions, as `COMMAND --help` prints them after the usage.
    static QString optionsText(const CliCommand& command);
    const CliCommand* find(const QStringList& arguments) const;

    QList<CliCommand> m_commands;
};
