#pragma once

#include <QCommandLineParser>
#include <QStringList>
#include <QTextStream>

#include <functional>

// Where a command writes: results to `out`, errors and progress to `err`.
struct CliStreams {
    QTextStream& out;
    QTextStream& err;
};

// Exit codes shared by every subcommand.
enum CliExitCode { exitSuccess = 0, exitFailure = 1, exitUsage = 2 };

// Thrown by a command for a usage mistake (unknown option, missing argument): the tool prints the
// message with the command's usage and exits with exitUsage.
struct CliUsageError {
    QString message;
};

// Thrown by a command that failed: the tool prints the description alone and exits with exitFailure.
struct CliFailure {
    QString description;
};

// One subcommand ("library stats"): its words, a one-line summary, its synopsis and what it does.
struct CliCommand {
    QStringList words;
    QString synopsis; // arguments after the words, as shown in the usage
    QString summary;
    std::function<void(QCommandLineParser&)> declareOptions;
    std::function<void(const QCommandLineParser&, CliStreams)> run;

    QString usageLine() const;
};

// The value of a numeric option, low…high inclusive; throws CliUsageError ("--volume needs a number from
// 0 to 1.") for anything else, NaN included.
double numberOptionValue(const QCommandLineParser& parser, const QCommandLineOption& option, double low, double high);

// Parses `arguments` (the words after the command's own) with the command's options; throws
// CliUsageError for unknown options and missing values. Positional arguments stay in the parser.
void parseCommandArguments(const CliCommand& command, QCommandLineParser& parser, const QStringList& arguments);
