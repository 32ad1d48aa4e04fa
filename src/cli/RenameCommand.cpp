/*
 * Renames audio files after their tags, one at a time. The template is checked before any file is
 * touched; then the tags of each file are read into a track, AudioTagEditorEngine does the
 * renaming, and a JSON line reports the old and new locations. Errors are collected per file and
 * thrown together at the end, so a command that fails may already have renamed some of its files.
 */
#include "cli/RenameCommand.h"

#include "core/tags/AudioTagEditorEngine.h"
#include "kit/files/ZorvFileError.h"
#include "kit/files/ZorvFileSystem.h"
#include "kit/json/ZorvJsonWriter.h"

namespace {

const QCommandLineOption templateOption(QStringLiteral("template"),
                                        QStringLiteral("trackArtistTitle, trackTitle or artistTitle."),
                                        QStringLiteral("T"));

// There is no default template: leaving the option out is a usage error, and so is a name that
// fromRawValue does not know.
FilenameTemplate requireTemplate(const QCommandLineParser& parser)
{
    if (!parser.isSet(templateOption))
        throw CliUsageError{QStringLiteral("Missing --template.")};
    const std::optional<FilenameTemplate> chosen = FilenameTemplate::fromRawValue(parser.value(templateOption));
    if (!chosen)
        throw CliUsageError{QStringLiteral("Unknown template “%1”: use trackArtistTitle, trackTitle or artistTitle.")
                                .arg(parser.value(templateOption))};
    return *chosen;
}

// The track as the renamer sees it: its location and the tags read from the file.
AudioTrack trackFromFile(const ZorvFilePath& absolutePath)
{
    const AudioTagMetadata metadata = AudioTagEditorEngine::readMetadata(absolutePath);
    AudioTrack track;
    track.url = absolutePath.toUrl();
    // A missing title or artist is passed on as an empty string. The file name does not stand in
    // for it, so the renamer sees that the tag gave nothing.
    track.title = metadata.title.value_or(QString());
    track.artist = metadata.artist.value_or(QString());
    track.trackNumber = metadata.trackNumber;
    return track;
}

void renameFiles(const QCommandLineParser& parser, CliStreams streams)
{
    const FilenameTemplate chosen = requireTemplate(parser);
    const QStringList paths = parser.positionalArguments();
    if (paths.isEmpty())
        throw CliUsageError{QStringLiteral("Missing argument.")};

    // Given three files of which the second does not exist, the loop prints two JSON lines and
    // this list ends up with one message.
    QStringList failures;
    for (const QString& argument : paths) {
        const ZorvFilePath path = ZorvFilePath::fromArgument(argument);
        if (!ZorvFileSystem::isFile(path)) {
            failures.append(ZorvFileError::cannotOpen(path, QStringLiteral("No such file or directory")).description());
            continue;
        }
        // The try block covers a single file, so after either kind of error the loop goes on with
        // the next one.
        try {
            // Kept from before the rename, because the JSON line needs the old location
            // afterwards.
            const ZorvFilePath old = path.absolute();
            const QUrl renamed = AudioTagEditorEngine::renameTrackFile(trackFromFile(old), chosen);
            ZorvJsonWriter json;
            json.beginObject();
            json.key("old");
            json.value(QStringView(old.displayText()));
            json.key("new");
            json.value(QStringView(ZorvFilePath::fromUrl(renamed).displayText()));
            json.key("oldUrl");
            json.value(std::string_view(old.toUrl().toEncoded()));
            json.key("newUrl");
            json.value(std::string_view(renamed.toEncoded()));
            json.endObject();
            // Flushed for every file, so the renames already done are reported even if a later one
            // fails.
            streams.out << QString::fromUtf8(json.bytes()) << Qt::endl;
        } catch (const AudioTagError& error) {
            failures.append(error.description());
        } catch (const ZorvFileError& error) {
            failures.append(error.description());
        }
    }
    if (!failures.isEmpty())
        throw CliFailure{failures.join(u'\n')};
}

} // namespace

CliCommand renameCommand()
{
    return {{QStringLiteral("rename")},
            QStringLiteral("--template trackArtistTitle|trackTitle|artistTitle FILE..."),
            QStringLiteral("Rename each file after its tags and print the old and new paths."),
            [](QCommandLineParser& parser) { parser.addOption(templateOption); },
            renameFiles};
}
