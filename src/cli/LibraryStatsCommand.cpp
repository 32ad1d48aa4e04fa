/*
 * Loads the stored library, counts its tracks and playlists and prints the numbers as one JSON
 * object. It only reads: the snapshot is const and is not saved back. A missing folder or a failed
 * load ends in CliFailure before any output, so stdout holds either the complete object or
 * nothing.
 */
#include "cli/LibraryStatsCommand.h"

#include "core/library/MusicLibraryStore.h"
#include "kit/json/ZorvJsonWriter.h"

#include <QFileInfo>

#include <algorithm>

namespace {

const QCommandLineOption libraryDirOption(QStringLiteral("library-dir"),
                                          QStringLiteral("Folder holding library.json (default: the user's)."),
                                          QStringLiteral("DIR"));

void printStats(const QCommandLineParser& parser, CliStreams streams)
{
    if (!parser.positionalArguments().isEmpty())
        throw CliUsageError{QStringLiteral("Unexpected argument: %1").arg(parser.positionalArguments().first())};

    // Left empty without --library-dir, so the store falls back to its own default; an empty
    // string would instead count as a given folder.
    std::optional<QString> directory;
    if (parser.isSet(libraryDirOption)) {
        directory = parser.value(libraryDirOption);
        // Only a folder the user named is checked; the default one is left to the store.
        if (!QFileInfo(*directory).isDir())
            throw CliFailure{QStringLiteral("The library folder “%1” does not exist.").arg(*directory)};
    }
    MusicLibraryStore store(directory);
    QString failure;
    const MusicLibrarySnapshot library = store.loadLibrary(&failure);
    // Without this check a library that could not be read might be reported as one with few or no
    // tracks.
    if (!failure.isEmpty())
        throw CliFailure{failure};

    // Runs one predicate over all tracks. Each count is taken separately, so a track that is both
    // lossless and hi-res adds one to both numbers, and they need not add up to "tracks".
    const auto count = [&](auto predicate) {
        return static_cast<std::int64_t>(std::count_if(library.tracks.cbegin(), library.tracks.cend(), predicate));
    };
    ZorvJsonWriter json;
    json.beginObject();
    json.key("tracks");
    json.value(static_cast<std::int64_t>(library.tracks.size()));
    json.key("playlists");
    json.value(static_cast<std::int64_t>(library.playlists.size()));
    json.key("lossless");
    json.value(count([](const AudioTrack& track) { return track.isLossless(); }));
    json.key("hiRes");
    json.value(count([](const AudioTrack& track) { return track.isHiRes(); }));
    json.endObject();
    streams.out << QString::fromUtf8(json.bytes()) << Qt::endl;
}

} // namespace

CliCommand libraryStatsCommand()
{
    return {
        {QStringLiteral("library"), QStringLiteral("stats")},
        QStringLiteral("[--library-dir DIR]"),
        QStringLiteral("Print the number of tracks, playlists, lossless and hi-res tracks of the stored library."),
        [](QCommandLineParser& parser) { parser.addOption(libraryDirOption); },
        printStats,
    };
}
