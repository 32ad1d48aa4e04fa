/*
 * Converts between playlists and lists of files: one command prints the paths a playlist names,
 * the other writes a playlist from audio files. Both check their arguments first, then let
 * PlaylistIOService read or write the playlist, and turn its ZorvFileError into a CliFailure.
 * Export describes all its tracks before it writes, so one audio file that cannot be opened ends
 * the command with no playlist written.
 */
#include "cli/PlaylistCommand.h"

#include "core/audio/file/AudioFile.h"
#include "core/playlists/PlaylistIOService.h"
#include "core/tags/AudioTagEditorEngine.h"
#include "kit/files/ZorvFileError.h"


namespace {

void import(const QCommandLineParser& parser, CliStreams streams)
{
    const QStringList arguments = parser.positionalArguments();
    // With no argument the message says so; with two or more it names the second, the first one
    // too many.
    if (arguments.size() != 1)
        throw CliUsageError{arguments.isEmpty() ? QStringLiteral("Missing argument.")
                                                : QStringLiteral("Unexpected argument: %1").arg(arguments.at(1))};
    // The loop below runs over a data member of a returned temporary, which keeps the whole result
    // alive until the loop ends.
    try {
        // A path that is not valid UTF-8 is printed as its file URL, which names it exactly.
        for (const QUrl& url : PlaylistIOService::importM3U(ZorvFilePath::fromArgument(arguments.first())).trackURLs)
            streams.out << ZorvFilePath::fromUrl(url).toStoredText() << '\n';
    } catch (const ZorvFileError& error) {
        throw CliFailure{error.description()};
    }
}

const QCommandLineOption outOption(QStringLiteral("out"), QStringLiteral("Playlist file to write."), QStringLiteral("FILE"));
const QCommandLineOption relativeToOption(QStringLiteral("relative-to"),
                                          QStringLiteral("Write the paths of files inside DIR relative to it."),
                                          QStringLiteral("DIR"));

// Title and artist from the tags (the file name stands in for a missing title), duration from the audio.
AudioTrack describe(const ZorvFilePath& path)
{
    AudioTrack track;
    track.url = path.absolute().toUrl();
    try {
        // Opens the audio to learn its length, so a file that cannot be opened fails here, before
        // its tags are read.
        track.duration = AudioFile(path).duration();
    } catch (const AudioFile::OpenError& error) {
        throw CliFailure{error.description()};
    }
    const AudioTagMetadata tags = AudioTagEditorEngine::readMetadata(path);
    const QString name = path.displayName();
    // The fallback applies when the tag is absent; one that is present but empty is kept. “01
    // Intro.flac” without a title tag becomes “01 Intro”.
    track.title = tags.title.value_or(name.left(name.lastIndexOf(u'.')));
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
        tracks.append(describe(ZorvFilePath::fromArgument(path)));
    // Made absolute because describe() stores absolute locations, so the two can be compared
    // wherever the command is run. An empty value means that --relative-to was not given.
    const std::optional<QString> base =
        parser.isSet(relativeToOption) ? std::optional(ZorvFilePath::fromArgument(parser.value(relativeToOption)).absolute().displayText())
                                       : std::nullopt;
    try {
        PlaylistIOService::writeM3U8(tracks, ZorvFilePath::fromArgument(parser.value(outOption)), base);
    } catch (const ZorvFileError& error) {
        throw CliFailure{error.description()};
    }
    // Reached only after the write returned without an error, so a failed export prints no path.
    streams.out << ZorvFilePath::fromArgument(parser.value(outOption)).absolute().displayText() << Qt::endl;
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
