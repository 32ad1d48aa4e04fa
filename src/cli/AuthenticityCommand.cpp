/*
 * Judges audio files and prints one verdict for each, either for paths named on the command line
 * or for the tracks of a stored library. For paths, each file is analysed and printed in turn. For
 * a library, the tracks are loaded, analysed and saved first, and printed afterwards. A file that
 * cannot be analysed does not stop the others in either case: it is reported by itself, and a
 * CliFailure at the end makes the whole command count as failed.
 */
#include "cli/AuthenticityCommand.h"

#include "core/analysis/AudioAuthenticityAnalyzer.h"
#include "core/analysis/TrackAuthenticityPass.h"
#include "cli/LibraryWriteAccess.h"
#include "core/library/AuthenticityReportCodec.h"
#include "core/library/LibraryFileCodec.h"
#include "core/library/MusicLibraryStore.h"
#include "core/library/StudioLibraryInterface.h"
#include "kit/files/ZorvFilePath.h"
#include "kit/json/ZorvJsonWriter.h"

#include <QFileInfo>

#include <unistd.h>

namespace {

// These two objects serve both to declare the options and to look them up, so the names cannot
// drift apart.
const QCommandLineOption jsonOption(QStringLiteral("json"), QStringLiteral("One JSON object per file instead of a line of text."));
const QCommandLineOption libraryDirOption(QStringLiteral("library-dir"),
                                          QStringLiteral("Analyse the library stored in DIR and save the results."),
                                          QStringLiteral("DIR"));

// Rounded to a whole number: a share of 0.876 gives "88 %".
QString percent(double share) { return QString::number(qRound(share * 100)) + QStringLiteral(" %"); }

// One JSON object for a file: its path, then the members `write` adds.
template <typename Write>
void printJsonLine(CliStreams streams, const QString& path, Write write)
{
    // The object is opened and closed here, so `write` may add members but must close whatever it
    // opens itself.
    ZorvJsonWriter json;
    json.beginObject();
    json.key("path");
    json.value(QStringView(path));
    write(json);
    json.endObject();
    streams.out << QString::fromUtf8(json.bytes()) << '\n';
}

void printReport(CliStreams streams, bool asJson, const QString& path, const AudioAuthenticityReport& report)
{
    // The JSON form takes its members from the codec and skips the text layout below, so a change
    // to one does not show in the other.
    if (asJson) {
        printJsonLine(streams, path, [&](ZorvJsonWriter& json) { AuthenticityReportCodec::writeMembers(json, report); });
        return;
    }
    streams.out << path << ": " << report.verdict.rawValue();
    // An inconclusive verdict is printed without its confidence. For other verdicts a confidence
    // of 0.88 gives "path: verdict (88 %) – reason", with ", fake stereo" before the dash when
    // flagged.
    if (report.verdict != AuthenticityVerdict::inconclusive)
        streams.out << " (" << percent(report.confidence) << ")";
    if (report.fakeStereo)
        streams.out << ", fake stereo";
    streams.out << " – " << report.reason << '\n';
}

void printFailure(CliStreams streams, bool asJson, const QString& path, const QString& description)
{
    // With JSON the failure is written twice: as an object on `out`, so the file still has its
    // line there, and as plain text on `err`. Without JSON only `err` gets it.
    if (asJson) {
        printJsonLine(streams, path, [&](ZorvJsonWriter& json) {
            json.key("error");
            json.value(QStringView(description));
        });
    }
    streams.err << description << '\n';
}

void analyseFiles(const QCommandLineParser& parser, CliStreams streams)
{
    const QStringList paths = parser.positionalArguments();
    if (paths.isEmpty())
        throw CliUsageError{QStringLiteral("No file given.")};
    const bool asJson = parser.isSet(jsonOption);
    const AudioAuthenticityAnalyzer analyzer;
    // Failures are counted rather than passed on, so one unreadable file does not end the run. An
    // exception of another type still leaves the loop.
    int failed = 0;
    for (const QString& argument : paths) {
        const ZorvFilePath path = ZorvFilePath::fromArgument(argument);
        try {
            printReport(streams, asJson, path.displayText(), analyzer.analyze(path));
        } catch (const AudioAuthenticityAnalyzer::AnalysisError& error) {
            ++failed;
            printFailure(streams, asJson, path.displayText(), error.description());
        }
        // Each result is pushed out at once, as an analysis can take a while and a reader may be
        // following.
        streams.out.flush();
    }
    // Thrown only after the last file, when the good results are already out. With 5 files and 2
    // failures the message reads "2 of 5 files could not be analysed."
    if (failed > 0)
        throw CliFailure{QStringLiteral("%1 of %2 files could not be analysed.").arg(failed).arg(paths.size())};
}

void analyseLibrary(const QCommandLineParser& parser, CliStreams streams)
{
    if (!parser.positionalArguments().isEmpty())
        throw CliUsageError{QStringLiteral("Give either files or --library-dir, not both.")};
    const QString directory = parser.value(libraryDirOption);
    // A mistyped folder ends here, before a store is made for it.
    if (!QFileInfo(directory).isDir())
        throw CliFailure{QStringLiteral("The library folder “%1” does not exist.").arg(directory)};
    MusicLibraryStore store(directory);
    QString failure;
    // A failed load is told through the string, not an exception, so it has to be tested before
    // the snapshot is used.
    MusicLibrarySnapshot library = store.loadLibrary(&failure);
    if (!failure.isEmpty())
        throw CliFailure{failure};

    // A line that rewrites itself for a person watching; nothing for scripts reading stderr.
    const bool terminal = isatty(STDERR_FILENO);
    const TrackAuthenticityPass pass;
    const TrackAuthenticityPass::Outcome outcome = pass.run(library.tracks, [&](int done, int total, const QString& path) {
        // The carriage return goes back to the start of the line and the escape sequence clears
        // it, so a short file name leaves no tail of a longer one.
        if (terminal)
            streams.err << "\r\x1b[2KAnalysing: " << done << " of " << total << ", " << QFileInfo(path).fileName() << Qt::flush;
    });
    // Clears the last progress text so the next message starts on an empty line.
    if (terminal)
        streams.err << "\r\x1b[2K" << Qt::flush;
    // Stored into the library as it is now, which may have changed while the files were analysed.
    const LibraryWriteAccess::Outcome saved = LibraryWriteAccess::run(
        directory,
        [&] {
            QString failure;
            // Loaded afresh inside the write step: saving the older `library` would undo whatever
            // changed during the analysis. Only the reports are carried over from it.
            MusicLibrarySnapshot current = store.loadLibrary(&failure);
            if (!failure.isEmpty())
                throw CliFailure{failure};
            LibraryWriteReport report;
            report.updated = TrackAuthenticityPass::storeReports(current.tracks, library.tracks);
            // The two counts add up to the tracks now stored: with 100 tracks and 97 updated, 3
            // are kept.
            report.kept = static_cast<int>(current.tracks.size()) - report.updated;
            store.saveLibrary(current);
            return report;
        },
        [&](const LibraryWriterLock::Holder& studio) {
            // Used when a studio holds the library's writer lock. It is sent the analysed tracks
            // alone, with the snapshot's other members left empty, and does the storing itself.
            const QByteArray tracks = LibraryFileCodec::encode({library.tracks, {}, std::nullopt});
            return LibraryWriteAccess::callStudio(studio, StudioLibraryInterface::storeAuthenticityMethod,
                                                  {store.baseDirectory(), tracks});
        },
        streams);
    // Notes like this go to `err`, which leaves `out` with nothing but results.
    if (saved.writtenBy == LibraryWriteAccess::WrittenBy::studio)
        streams.err << "Handed to the running " << saved.studio.description() << ", which stored "
                    << saved.report.updated << " reports with its library." << Qt::endl;

    const bool asJson = parser.isSet(jsonOption);
    // Goes through every track that has a report, so the ones still up to date are printed as
    // well. As this follows the save, a save that throws prints no reports.
    for (const AudioTrack& track : std::as_const(library.tracks)) {
        if (track.authenticity)
            printReport(streams, asJson, ZorvFilePath::fromUrl(track.url).displayText(), *track.authenticity);
    }
    for (const TrackAuthenticityPass::Failure& failed : outcome.failures)
        printFailure(streams, asJson, failed.path, failed.description);
    // Flushed before the summary so that the results come ahead of it on a terminal.
    streams.out.flush();
    streams.err << "Tracks analysed: " << outcome.analysed << ", failed: " << outcome.failures.size()
                << ", up to date: " << outcome.current << Qt::endl;
    // The reports are saved and printed by now; the exception adds the closing message and the
    // failure exit code.
    if (!outcome.failures.isEmpty())
        throw CliFailure{QStringLiteral("%1 of %2 tracks could not be analysed.").arg(outcome.failures.size()).arg(outcome.analysed)};
}

void analyse(const QCommandLineParser& parser, CliStreams streams)
{
    // With --library-dir set, analyseLibrary refuses paths given beside it; without it,
    // analyseFiles insists on at least one.
    if (parser.isSet(libraryDirOption))
        analyseLibrary(parser, streams);
    else
        analyseFiles(parser, streams);
}

} // namespace

CliCommand authenticityCommand()
{
    // The values follow the member order of CliCommand. Synopsis and summary are both strings, so
    // swapping them would still compile.
    return {
        {QStringLiteral("authenticity")},
        QStringLiteral("FILE... [--json] | --library-dir DIR [--json]"),
        QStringLiteral("Judge whether lossless files are what their format claims: genuine, padded bit depth, "
                       "upsampled (with the likely source rate), lossy origin or inconclusive, with the numbers "
                       "behind it and a fake-stereo flag. With --library-dir the stored library's tracks are "
                       "analysed (those unchanged since their last analysis are kept) and the results saved."),
        [](QCommandLineParser& parser) { parser.addOptions({jsonOption, libraryDirOption}); },
        analyse,
    };
}
