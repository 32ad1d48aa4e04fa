/*
 * Builds a command's usage line and parses its arguments, turning parser errors into
 * CliUsageError, which CommandLineTool::run answers with the usage.
 */
#include "cli/CliCommand.h"

QString CliCommand::usageLine() const
{
    QString line = QStringLiteral("zorvmusic-cli ") + words.join(u' ');
    if (!synopsis.isEmpty())
        line += u' ' + synopsis;
    return line;
}

void parseCommandArguments(const CliCommand& command, QCommandLineParser& parser, const QStringList& arguments)
{
    // Makes "-json" mean "--json"; the default mode would read it as the short options j, s, o and
    // n.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    // Commands without options leave this function empty, and calling an empty std::function would
    // throw.
    if (command.declareOptions)
        command.declareOptions(parser);
    // QCommandLineParser expects the program name first.
    if (!parser.parse(QStringList{QStringLiteral("zorvmusic-cli")} + arguments))
        throw CliUsageError{parser.errorText()};
}
