/*
 * Holds the table of commands and turns an argument list into one command's run and an exit code.
 * run() answers the general version and help requests itself, then has find() match the leading
 * words against the table and hands the remaining words to the command's parser. Commands report
 * trouble by throwing, and run() is where CliUsageError and CliFailure become messages and exit
 * codes.
 */
#include "cli/CommandLineTool.h"

#include "cli/AuthenticityCommand.h"
#include "cli/DemoCommand.h"
#include "cli/DevicesCommand.h"
#include "cli/LibraryStatsCommand.h"
#include "cli/LogCommand.h"
#include "cli/LoudnessCommand.h"
#include "cli/LyricsCommand.h"
#include "cli/PlayCommand.h"
#include "cli/PlaylistCommand.h"
#include "cli/RenameCommand.h"
#include "cli/ScanCommand.h"
#include "cli/SuiteCommand.h"
#include "cli/TagsCommand.h"
#include "cli/TextCommand.h"

// The order counts twice: find() takes the first entry that fits, and usage() lists the commands
// as they stand here.
CommandLineTool::CommandLineTool()
    : m_commands{
        libraryStatsCommand(),
        scanCommand(),
        duplicatesCommand(),
        authenticityCommand(),
        loudnessCommand(),
        tagsShowCommand(),
        tagsStreamInfoCommand(),
        tagsSetCommand(),
        tagsFromFilenameCommand(),
        renameCommand(),
        lyricsShowCommand(),
        lyricsAtCommand(),
        playlistImportCommand(),
        playlistExportCommand(),
        demoCommand(),
        playCommand(),
        // The two-word commands first: "devices" alone would take their words as arguments.
        devicesSetDefaultCommand(),
        devicesSetRateCommand(),
        devicesCommand(),
        signalPathCommand(),
        suiteSendCommand(),
        suiteStatusCommand(),
        textCommand(),
        logTailCommand(),
    }
{
}

QString CommandLineTool::usage() const
{
    QString text = QStringLiteral("Usage: zorvmusic-cli COMMAND [OPTIONS]\n"
                                  "       zorvmusic-cli --help | --version\n\nCommands:\n");
    // Both texts go into one arg() call, so a "%1" inside a usage line or summary would not be
    // taken for a placeholder.
    for (const CliCommand& command : m_commands)
        text += QStringLiteral("  %1\n      %2\n").arg(command.usageLine(), command.summary);
    return text;
}

QString CommandLineTool::optionsText(const CliCommand& command)
{
    if (!command.declareOptions)
        return {};
    // This parser only collects the declared options to describe them; it parses nothing.
    QCommandLineParser parser;
    command.declareOptions(parser);
    // The parser's own help lists each option with its value and description after its usage line.
    const QString help = parser.helpText();
    const qsizetype options = help.indexOf(QStringLiteral("Options:\n"));
    // Without the heading there is nothing to cut out, and the help simply ends after the summary.
    return options < 0 ? QString() : u'\n' + help.mid(options);
}

const CliCommand* CommandLineTool::find(const QStringList& arguments) const
{
    for (const CliCommand& command : m_commands) {
        // Whole words are compared: "authenticity a.flac" fits the one-word command "authenticity"
        // and leaves "a.flac" as its argument. The pointer returned leads into m_commands, so it
        // must not outlive the tool.
        if (arguments.size() >= command.words.size() && arguments.mid(0, command.words.size()) == command.words)
            return &command;
    }
    return nullptr;
}

int CommandLineTool::run(const QStringList& arguments, CliStreams streams) const
{
    // Compared with the whole list, so "--version" counts only when it stands alone; with more
    // words it is looked up as a command.
    if (arguments == QStringList{QStringLiteral("--version")}) {
        streams.out << "zorvmusic-cli " << ZORV_VERSION << Qt::endl;
        return exitSuccess;
    }
    if (arguments == QStringList{QStringLiteral("--help")} || arguments == QStringList{QStringLiteral("-h")}) {
        streams.out << usage() << Qt::flush;
        return exitSuccess;
    }

    const CliCommand* command = find(arguments);
    if (!command) {
        const QString problem = arguments.isEmpty()
                                    ? QStringLiteral("No command given.")
                                    : QStringLiteral("Unknown command: %1").arg(arguments.join(u' '));
        // Usage shown because of a mistake goes to `err`, while usage that was asked for goes to
        // `out`.
        streams.err << problem << "\n\n" << usage() << Qt::flush;
        return exitUsage;
    }
    const QStringList rest = arguments.mid(command->words.size());
    // Looked for before parsing, so help is given even when the other arguments are wrong or
    // incomplete.
    if (rest.contains(QStringLiteral("--help"))) {
        streams.out << "Usage: " << command->usageLine() << "\n" << command->summary << "\n" << optionsText(*command) << Qt::flush;
        return exitSuccess;
    }
    try {
        QCommandLineParser parser;
        parseCommandArguments(*command, parser, rest);
        command->run(parser, streams);
        streams.out.flush();
        return exitSuccess;
    } catch (const CliUsageError& error) {
        streams.err << error.message << "\nUsage: " << command->usageLine() << Qt::endl;
        return exitUsage;
    } catch (const CliFailure& failure) {
        // Results written before the failure are pushed out first, so the message follows them.
        streams.out.flush();
        streams.err << failure.description << Qt::endl;
        return exitFailure;
    }
}
