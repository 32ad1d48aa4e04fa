/*
 * Provides two commands built on the same scanner: scan lists the tracks under some folders and
 * can save them to the library, and findDuplicates groups tracks that are copies of each other.
 * Both can give the scanner the library's known records, and both write JSON lines to the output
 * while messages and progress go to the error stream. Saving goes through LibraryWriteAccess,
 * which is given two ways to do it: saveScan in this process, or a call to the running
 * application. saveScan loads the library afresh, because the copy scan read at its start may be
 * out of date by then.
 */
#include "cli/ScanCommand.h"

#include "cli/LibraryWriteAccess.h"
#include "core/artwork/ArtworkDiskCache.h"
#include "core/duplicates/MusicDuplicateFinder.h"
#include "core/library/LibraryFileCodec.h"
#include "core/library/LibraryFolderMerge.h"
#include "core/library/StudioLibraryInterface.h"
#include "core/library/MusicLibraryScanner.h"
#include "core/library/MusicLibraryStore.h"
#include "kit/files/ZorvFilePath.h"
#include "kit/json/ZorvJsonWriter.h"


#include <unistd.h>

namespace {

const QCommandLineOption libraryDirOption(QStringLiteral("library-dir"),
                                          QStringLiteral("Folder holding library.json (default: the user's)."),
                                          QStringLiteral("DIR"));
const QCommandLineOption saveOption(QStringLiteral("save"),
                                    QStringLiteral("Add and update the tracks found in the library; keep the others."));
const QCommandLineOption replaceOption(QStringLiteral("replace"),
                                       QStringLiteral("With --save: the found tracks become the library's only tracks."));
const QCommandLineOption noHashOption(QStringLiteral("no-hash"), QStringLiteral("Skip the byte-identical pass."));
const QCommandLineOption toleranceOption(QStringLiteral("tolerance"),
                                         QStringLiteral("Largest length difference of fuzzy duplicates (default 3)."),
                                         QStringLiteral("SECONDS"), QStringLiteral("3"));

// Absolute, so that the tracks' locations do not depend on where the command was run.
QStringList folders(const QCommandLineParser& parser)
{
    if (parser.positionalArguments().isEmpty())
        throw CliUsageError{QStringLiteral("No folder given.")};
    QStringList absolute;
    // A folder starting with "~" is passed on as typed; any other is resolved against the current
    // directory.
    for (const QString& folder : parser.positionalArguments())
        absolute.append(folder.startsWith(u'~') ? folder : ZorvFilePath::fromArgument(folder).absolute().toStoredText());
    return absolute;
}

// An empty result leaves the choice of folder to the store, which is then the user's own library.
std::optional<QString> libraryDirectory(const QCommandLineParser& parser)
{
    if (!parser.isSet(libraryDirOption))
        return std::nullopt;
    return parser.value(libraryDirOption);
}

// A progress line that rewrites itself, only when a person is watching stderr.
MusicLibraryScanner::Progress terminalProgress(CliStreams streams)
{
    // An empty function when stderr goes to a file or a pipe, so that no control sequences end up
    // there.
    if (!isatty(STDERR_FILENO))
        return {};
    return [streams](int done, const QString& name) {
        // The carriage return goes back to the start of the line and the escape sequence erases
        // it. Without the erasing, a short name would leave the tail of a longer one behind it.
        streams.err << "\r\x1b[2KScanning: " << done << " files, " << name << Qt::flush;
    };
}

void endProgress(CliStreams streams)
{
    // Erases the last progress line, so that the next message does not start in the middle of it.
    // The test is the same as in terminalProgress: without a terminal there is no line to erase.
    if (isatty(STDERR_FILENO))
        streams.err << "\r\x1b[2K" << Qt::flush;
}

// Under the library's writer lock: the scan merged into the library as it is now, or replacing its tracks.
LibraryWriteReport saveScan(MusicLibraryStore& store, const MusicLibraryScanner::ScanResult& result,
                            const QStringList& folders, bool replace)
{
    // A library that cannot be read ends the command here, before saveLibrary could write the scan
    // over it.
    QString failure;
    MusicLibrarySnapshot library = store.loadLibrary(&failure);
    if (!failure.isEmpty())
        throw CliFailure{failure};
    // merge needs the folders because they decide what may go: a known track outside them is kept,
    // one under them is dropped when its file is gone. replace needs none, since only the found
    // tracks remain.
    const LibraryFolderMerge::Result merged = replace ? LibraryFolderMerge::replace(library.tracks, result.tracks)
                                                      : LibraryFolderMerge::merge(library.tracks, result.tracks, folders);
    library.tracks = merged.tracks;
    library.lastScannedAt = QDateTime::currentDateTimeUtc();
    // The kind of write goes with the choice made above. Replacing is the case in which the
    // library before is kept as a separate file.
    store.saveLibrary(library, replace ? MusicLibraryStore::LibraryWrite::replacing : MusicLibraryStore::LibraryWrite::update);
    return LibraryWriteReport::of(merged);
}

// Writes to the error stream only, so that the output holds nothing but track lines. The details
// of dropped tracks are given just for --replace.
void printSaved(CliStreams streams, const LibraryWriteAccess::Outcome& outcome, bool replace, const QString& previousFile)
{
    const LibraryWriteReport& report = outcome.report;
    if (outcome.writtenBy == LibraryWriteAccess::WrittenBy::studio)
        streams.err << "Handed to the running " << outcome.studio.description() << ", which saved the library: "
                    << report.countsText() << '.' << Qt::endl;
    else
        streams.err << "Library saved: " << report.countsText() << '.' << Qt::endl;
    if (!replace)
        return;
    streams.err << "Replaced the library's tracks: dropped " << report.removed << " tracks that the scan did not find ("
                << report.droppedPlays << " plays, " << report.droppedFavorites << " favourites); the library before is kept as “"
                << previousFile << "”." << Qt::endl;
    for (const QString& path : report.droppedPaths)
        streams.err << "Dropped: " << path << Qt::endl;
    // The list of paths can be shorter than the number removed: with 25 removed and 20 listed, the
    // last line says "… and 5 more."
    if (report.removed > report.droppedPaths.size())
        streams.err << "… and " << report.removed - report.droppedPaths.size() << " more." << Qt::endl;
}

void scan(const QCommandLineParser& parser, CliStreams streams)
{
    const QStringList watched = folders(parser);
    const bool save = parser.isSet(saveOption);
    const bool replace = parser.isSet(replaceOption);
    // --replace only says how to save, so without --save it is refused rather than ignored.
    if (replace && !save)
        throw CliUsageError{QStringLiteral("--replace goes with --save.")};
    MusicLibraryStore store(libraryDirectory(parser));
    QString failure;
    const MusicLibrarySnapshot library = store.loadLibrary(&failure);
    // A library that cannot be read matters only for saving. A plain listing goes on, while --save
    // stops before the long scan and not after it.
    if (!failure.isEmpty() && save)
        throw CliFailure{failure};

    const MusicLibraryScanner scanner(ArtworkDiskCache::shared());
    // The known records go in by path, so that what the library knew of unchanged files is kept.
    const MusicLibraryScanner::ScanResult result =
        scanner.scan(watched, MusicLibraryScanner::recordsByPath(library.tracks), terminalProgress(streams));
    endProgress(streams);

    // The tracks are printed and flushed before the library is written, so the listing is there
    // even when saving fails.
    for (const AudioTrack& track : result.tracks)
        streams.out << QString::fromUtf8(LibraryFileCodec::encodeTrack(track)) << '\n';
    streams.out.flush();
    for (const QString& folder : result.unavailableFolders)
        streams.err << "The folder “" << folder << "” is not available; its known tracks are kept." << Qt::endl;
    for (const QString& note : result.sheetNotes)
        streams.err << note << Qt::endl;
    if (!save)
        return;
    // The two functions are alternatives for the same job. The first merges and writes in this
    // process; the second sends the scan to the application that holds the library's writer lock.
    const LibraryWriteAccess::Outcome outcome = LibraryWriteAccess::run(
        store.baseDirectory(), [&] { return saveScan(store, result, watched, replace); },
        [&](const LibraryWriterLock::Holder& studio) {
            // Only the tracks are filled in. The folder, the watched folders and the replace flag
            // travel beside them, so that the application can do the same merge on its side.
            const QByteArray tracks = LibraryFileCodec::encode({result.tracks, {}, std::nullopt});
            return LibraryWriteAccess::callStudio(studio, StudioLibraryInterface::mergeScanMethod,
                                                  {store.baseDirectory(), watched, tracks, replace});
        },
        streams);
    printSaved(streams, outcome, replace, store.previousLibraryFilePath());
}

// Takes the first track of the group as the recommended one, so the order of the tracks has a
// meaning and the group must not be empty.
void writeGroup(ZorvJsonWriter& json, const DuplicateTrackGroup& group)
{
    json.beginObject();
    json.key("kind");
    json.value(QStringView(group.kind.rawValue()));
    json.key("matchReason");
    json.value(QStringView(group.matchReason));
    json.key("recommended");
    json.value(QStringView(ZorvFilePath::fromUrl(group.tracks.first().url).displayText()));
    json.key("tracks");
    json.beginArray();
    for (const AudioTrack& track : group.tracks) {
        json.beginObject();
        json.key("path");
        json.value(QStringView(ZorvFilePath::fromUrl(track.url).displayText()));
        json.key("url");
        json.value(std::string_view(track.url.toEncoded()));
        json.key("fileSizeBytes");
        json.value(track.fileSizeBytes);
        json.key("qualityScore");
        json.value(track.qualityScore());
        json.endObject();
    }
    json.endArray();
    json.key("reclaimableBytes");
    json.value(group.reclaimableBytes());
    json.endObject();
}

void findDuplicates(const QCommandLineParser& parser, CliStreams streams)
{
    // Without folders the stored library is searched as it is, the way the application does.
    const bool storedLibraryOnly = parser.positionalArguments().isEmpty() && parser.isSet(libraryDirOption);
    // With neither folders nor --library-dir there is nothing to search, and folders throws the
    // usage error.
    const QStringList watched = storedLibraryOnly ? QStringList() : folders(parser);
    bool isNumber = false;
    const double tolerance = parser.value(toleranceOption).toDouble(&isNumber);
    if (!isNumber || tolerance < 0)
        throw CliUsageError{QStringLiteral("Not a tolerance in seconds: %1").arg(parser.value(toleranceOption))};

    QList<AudioTrack> tracks;
    // The loaded tracks serve in one of two ways: without folders they are the list to search,
    // otherwise they are the known records for the scan, whose result then takes their place.
    // Unlike in scan, a library that cannot be read ends the command in both cases.
    if (parser.isSet(libraryDirOption)) {
        QString failure;
        tracks = MusicLibraryStore(libraryDirectory(parser)).loadLibrary(&failure).tracks;
        if (!failure.isEmpty())
            throw CliFailure{failure};
    }
    if (!storedLibraryOnly) {
        const MusicLibraryScanner scanner(ArtworkDiskCache::shared());
        tracks = scanner.scan(watched, MusicLibraryScanner::recordsByPath(tracks), terminalProgress(streams)).tracks;
        endProgress(streams);
    }
    // The last argument turns on the search for byte-identical files, which is on unless --no-hash
    // is given.
    const DuplicateScanSummary summary{MusicDuplicateFinder::scan(tracks, tolerance, !parser.isSet(noHashOption))};

    for (const DuplicateTrackGroup& group : summary.groups) {
        ZorvJsonWriter json;
        writeGroup(json, group);
        streams.out << QString::fromUtf8(json.bytes()) << '\n';
    }
    // The figures are nested under "summary", so that a reader can tell this line from the group
    // lines, which begin with "kind". It is written even when no group was found, with a count of
    // the tracks searched.
    ZorvJsonWriter json;
    json.beginObject();
    json.key("summary");
    json.beginObject();
    json.key("tracks");
    json.value(static_cast<std::int64_t>(tracks.size()));
    json.key("exactGroups");
    json.value(static_cast<std::int64_t>(summary.exactGroupCount()));
    json.key("fuzzyGroups");
    json.value(static_cast<std::int64_t>(summary.fuzzyGroupCount()));
    json.key("redundantTracks");
    json.value(static_cast<std::int64_t>(summary.totalRedundantTrackCount()));
    json.key("reclaimableBytes");
    json.value(summary.totalReclaimableBytes());
    json.endObject();
    json.endObject();
    streams.out << QString::fromUtf8(json.bytes()) << Qt::endl;
}

} // namespace

// Only the three options that scan reads are registered; the tolerance and hash options belong to
// duplicates.
CliCommand scanCommand()
{
    return {
        {QStringLiteral("scan")},
        QStringLiteral("[--library-dir DIR] [--save [--replace]] FOLDER..."),
        QStringLiteral("Scan folders and print each track as one JSON line. --save adds the tracks found to the library "
                       "and updates the known ones (keeping their plays, favourites, ratings and lyrics), keeps every "
                       "track outside the folders and drops those under them whose files are gone; --replace makes the "
                       "found tracks the library's only ones and keeps the library before as library.json.previous. "
                       "While ZorvMusic runs, it saves the result."),
        [](QCommandLineParser& parser) { parser.addOptions({libraryDirOption, saveOption, replaceOption}); },
        scan,
    };
}

CliCommand duplicatesCommand()
{
    return {
        {QStringLiteral("duplicates")},
        QStringLiteral("[--library-dir DIR] [--no-hash] [--tolerance SECONDS] [FOLDER...]"),
        QStringLiteral("Scan folders and print duplicate groups as JSON lines, then a summary line. With --library-dir "
                       "the scan keeps what the library knew of unchanged files; without folders the library's stored "
                       "tracks are searched."),
        [](QCommandLineParser& parser) { parser.addOptions({libraryDirOption, noHashOption, toleranceOption}); },
        findDuplicates,
    };
}
