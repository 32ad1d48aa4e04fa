#include "cli/RenameCommand.h"

#include "core/tags/AudioTagEditorEngine.h"
#include "kit/files/ZorvFileError.h"
#include "kit/json/ZorvJsonWriter.h"

#include <QFileInfo>

namespace {

const QCommandLineOption templateOption(QStringLiteral("template"),
                                        QStringLiteral("trackArtistTitle, trackTitle or artistTitle."),
                                        QStringLiteral("T"));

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
AudioTrack trackFromFile(const QString& absolutePath)
{
    const AudioTagMetadata metadata = AudioTagEditorEngine::readMetadata(absolutePath);
    AudioTrack track;
    track.url = QUrl::fromLocalFile(absolutePath);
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

    QStringList failures;
    for (const QString& path : paths) {
        const QFileInfo info(path);
        if (!info.isFile()) {
            failures.append(ZorvFileError::cannotOpen(path, QStringLiteral("No such file or directory")).description());
            continue;
        }
        try {
            const QString old = info.absoluteFilePath();
            const QUrl renamed = AudioTagEditorEngine::renameTrackFile(trackFromFile(old), chosen);
            ZorvJsonWriter json;
            json.beginObject();
            json.key("old");
            json.value(QStringView(old));
            json.key("new");
            json.value(QStringView(renamed.toLocalFile()));
            json.endObject();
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
