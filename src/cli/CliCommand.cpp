/*
 * Builds a command's usage line and turns its arguments into parsed options and checked numbers,
 * throwing CliUsageError for what the user got wrong.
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
    // Makes "-json" mean "--json" instead of the short options j, s, o and n.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    if (command.declareOptions)
        command.declareOptions(parser);
    // QCommandLineParser expects the program name first.
    if (!parser.parse(QStringList{QStringLiteral("zorvmusic-cli")} + arguments))
        throw CliUsageError{parser.errorText()};
}

double numberOptionValue(const QCommandLineParser& parser, const QCommandLineOption& option, double low, double high)
{
    bool ok = false;
    // Unreadable text converts to 0, which a range of 0 to 1 would accept, so `ok` is tested too.
    const double value = parser.value(option).toDouble(&ok);
    // Written so that NaN, which compares false with everything, is refused too.
    if (!ok || !(value >= low && value <= high))
        throw CliUsageError{QStringLiteral("--%1 needs a number from %2 to %3.").arg(option.names().first()).arg(low).arg(high)};
    return value;
}
