/*
 * Writes the demo track into the folder given by --out and prints the path that the synthesizer
 * returns, with file errors turned into CliFailure.
 */
#include "cli/DemoCommand.h"

#include "core/demo/DemoTrackSynthesizer.h"
#include "kit/files/ZorvFileError.h"

namespace {

const QCommandLineOption outOption(QStringLiteral("out"), QStringLiteral("Folder to write the demo track into."),
                                   QStringLiteral("DIR"));

void generate(const QCommandLineParser& parser, CliStreams streams)
{
    // The parser does not enforce required options, so the check is made here, before anything is
    // written.
    if (!parser.isSet(outOption))
        throw CliUsageError{QStringLiteral("The --out folder is required.")};
    if (!parser.positionalArguments().isEmpty())
        throw CliUsageError{QStringLiteral("Unexpected argument: %1").arg(parser.positionalArguments().first())};
    try {
        // If the synthesizer throws, nothing has been inserted into the stream yet, so stdout
        // stays empty on failure.
        streams.out << DemoTrackSynthesizer::generateSampleHiResWAV(parser.value(outOption)) << Qt::endl;
    } catch (const ZorvFileError& error) {
        // CommandLineTool::run does not catch ZorvFileError; without this translation it would
        // escape the tool.
        throw CliFailure{error.description()};
    }
}

} // namespace

CliCommand demoCommand()
{
    return {
        {QStringLiteral("demo")},
        QStringLiteral("--out DIR"),
        QStringLiteral("Write the 96 kHz / 24-bit demo track and its synced lyrics into DIR; print the WAV path."),
        [](QCommandLineParser& parser) { parser.addOption(outOption); },
        generate,
    };
}
