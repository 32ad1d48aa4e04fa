#include "cli/PlaylistCommand.h"

#include "core/playlists/PlaylistIOService.h"
#include "kit/files/ZorvFileError.h"

namespace {

void import(const QCommandLineParser& parser, CliStreams streams)
{
    const QStringList arguments = parser.positionalArguments();
    if (arguments.size() != 1)
        throw CliUsageError{arguments.isEmpty() ? QStringLiteral("Missing argument.")
                                                : QStringLiteral("Unexpected argument: %1").arg(arguments.at(1))};
    try {
        for (const QUrl& url : PlaylistIOService::importM3U(arguments.first()).trackURLs)
            streams.out << url.toLocalFile() << '\n';
    } catch (const ZorvFileError& error) {
        throw CliFailure{error.description()};
    }
}

} // namespace

CliCommand playlistImportCommand()
{
    return {
        {QStringLiteral("playlist"), QStringLiteral("import")},
        QStringLiteral("FILE.m3u"),
        QStringLiteral("Print the entries of an M3U/M3U8 playlist, one absolute path per line."),
        {},
        import,
    };
}
