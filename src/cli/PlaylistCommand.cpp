#include "cli/PlaylistCommand.h"

#include "core/audio/file/AudioFile.h"
#include "core/playlists/PlaylistIOService.h"
#include "core/tags/AudioTagEditorEngine.h"
#include "kit/files/ZorvFileError.h"

#include <QFileInfo>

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

const QCommandLineOption outOption(QStringLiteral("out"), QStringLiteral("Playlist file to write."), QStringLiteral("FILE"));
const QCommandLineOption relativeToOption(QStringLiteral("relative-to"),
                                          QStringLiteral("Write the paths of files inside DIR relative to it."),
                                          QStringLiteral("DIR"));

// Title and artist from the tags (the file name stands in for a missing title), duration from the audio.
AudioTrack describe(const QString& path)
{
    const QFileInfo file(path);
    AudioTrack track;
    track.url = QUrl::fromLocalFile(file.absoluteFilePath());
    try {
        track.duration = AudioFile(path).duration();
    } catch (const AudioFile::OpenError& error) {
        throw CliFailure{error.description()};
    }
    const AudioTagMetadata tags = AudioTagEditorEngine::readMetadata(path);
    track.title = tags.title.value_or(file.completeBaseName());
    track.artist = tags.artist.value_or(QString());
    return track;
}

void exportPlaylist(const QCommandLineParser& parser, CliStreams streams)
{
    if (!parser.isSet(outOption))
        throw CliUsageError{QStringLiteral("The --out file is required.")};
    if (parser.positionalArguments().isEmpty())
        throw CliUsageError{QStringLiteral("No audio files given.")};
    QList<AudioTrack> tracks;
    for (const QString& path : parser.positionalArguments())
        tracks.append(describe(path));
    const std::optional<QString> base =
        parser.isSet(relativeToOption) ? std::optional(QFileInfo(parser.value(relativeToOption)).absoluteFilePath())
                                       : std::nullopt;
    try {
        PlaylistIOService::writeM3U8(tracks, parser.value(outOption), base);
    } catch (const ZorvFileError& error) {
        throw CliFailure{error.description()};
    }
    streams.out << QFileInfo(parser.value(outOption)).absoluteFilePath() << Qt::endl;
}

} // namespace

CliCommand playlistExportCommand()
{
    return {
        {QStringLiteral("playlist"), QStringLiteral("export")},
        QStringLiteral("--out FILE.m3u8 [--relative-to DIR] AUDIOFILE..."),
        QStringLiteral("Write an extended M3U8 playlist of the audio files (title, artist and duration from each "
                       "file); print its path."),
        [](QCommandLineParser& parser) { parser.addOptions({outOption, relativeToOption}); },
        exportPlaylist,
    };
}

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
