/*
 * Prints the end of the application log, filtered by level and cut to a number of records. Both
 * options are checked in full before the logger is asked for text, so a wrong value gives a usage
 * error and no partial output. Without options the lowest level and the default limit apply.
 */
#include "cli/LogCommand.h"

#include "kit/log/ZorvAppLogger.h"

namespace {

// Used for both the help text and the actual default, so the two stay in step.
constexpr int defaultLimit = 20;

const QCommandLineOption levelOption(QStringLiteral("level"),
                                     QStringLiteral("Lowest level shown: debug, info, warn or error (default: debug)."),
                                     QStringLiteral("LEVEL"));
const QCommandLineOption limitOption(QStringLiteral("limit"),
                                     QStringLiteral("Number of records (default: %1).").arg(defaultLimit),
                                     QStringLiteral("N"));

void printTail(const QCommandLineParser& parser, CliStreams streams)
{
    if (!parser.positionalArguments().isEmpty())
        throw CliUsageError{QStringLiteral("Unexpected argument: %1").arg(parser.positionalArguments().first())};
    ZorvLogLevel level = ZorvLogLevel::debug;
    if (parser.isSet(levelOption)) {
        // Lower-casing first lets "WARN" and "Warn" work as well as "warn". An unknown name gives
        // an empty result and is refused below, with the user's own spelling in the message.
        const auto chosen = ZorvLogLevel::fromRawValue(parser.value(levelOption).toLower());
        if (!chosen)
            throw CliUsageError{QStringLiteral("Unknown level: %1 (expected debug, info, warn or error)")
                                    .arg(parser.value(levelOption))};
        level = *chosen;
    }
    int limit = defaultLimit;
    if (parser.isSet(limitOption)) {
        bool ok = false;
        // toInt returns 0 and clears `ok` for text such as "20x" or a number too large for int.
        // Zero and negative numbers parse well, hence the separate test for at least 1.
        limit = parser.value(limitOption).toInt(&ok);
        if (!ok || limit < 1)
            throw CliUsageError{QStringLiteral("The limit must be a whole number of at least 1: %1")
                                    .arg(parser.value(limitOption))};
    }
    const QString text = ZorvAppLogger::shared(QStringLiteral("ZorvMusic")).exportPlainText(limit, level);
    // An empty log, or one with no record at the chosen level, prints nothing, not even a blank
    // line, and still counts as success.
    if (!text.isEmpty())
        streams.out << text << Qt::endl;
}

} // namespace

CliCommand logTailCommand()
{
    return {
        {QStringLiteral("log"), QStringLiteral("tail")},
        QStringLiteral("[--level LEVEL] [--limit N]"),
        QStringLiteral("Print the newest records of the application log as plain text, oldest first."),
        [](QCommandLineParser& parser) {
            parser.addOption(levelOption);
            parser.addOption(limitOption);
        },
        printTail,
    };
}
