/*
 * Prints and changes the tags of audio files from the command line, with JSON as the output. The
 * functions at the end return descriptors that tie a pair of command words to a handler and, where
 * needed, to the registration of its options. A handler first checks its arguments, then probes
 * the file, then calls the tag engine or the CUE sheet editor. Bad arguments leave as
 * CliUsageError and file troubles mostly as CliFailure, into which engine errors are translated.
 * Showing and setting tags share one JSON builder, so both print the same shape.
 */
#include "cli/TagsCommand.h"

#include "core/cue/CueSheetEditor.h"
#include "core/cue/CueSheetError.h"
#include "core/cue/CueSheetFile.h"
#include "core/tags/AudioTagEditorEngine.h"
#include "kit/files/ZorvFileError.h"
#include "kit/files/ZorvFileSystem.h"
#include "kit/json/ZorvJsonWriter.h"

#include <QCryptographicHash>
#include <QFile>

namespace {

// Throws CliFailure with the reason when `path` is not a readable file.
void requireReadableFile(const ZorvFilePath& path, QFile& file)
{
    // The returned failure converts to true when opening did not succeed, and it carries the
    // reason used in the message. On a normal return the caller's QFile is open for reading.
    if (const ZorvFileSystem::Failure failure = ZorvFileSystem::openForReading(path, file))
        throw CliFailure{ZorvFileError::cannotOpen(path, *failure).description()};
}

// A probe only: the local QFile closes again on return, and the engine later opens the path by
// itself. It is called first so that an unreadable file is reported with the reason for the failed
// open.
void requireReadableFile(const ZorvFilePath& path)
{
    QFile file;
    requireReadableFile(path, file);
}

// Returns between one and `maximum` paths and throws otherwise, so callers may take first()
// without a check. With a maximum of 1 and the arguments "a b", the message names arguments.at(1),
// which is "b", the first one too many.
QList<ZorvFilePath> requirePaths(const QCommandLineParser& parser, qsizetype maximum)
{
    const QStringList arguments = parser.positionalArguments();
    if (arguments.isEmpty())
        throw CliUsageError{QStringLiteral("Missing argument.")};
    if (arguments.size() > maximum)
        throw CliUsageError{QStringLiteral("Unexpected argument: %1").arg(arguments.at(maximum))};
    QList<ZorvFilePath> paths;
    for (const QString& argument : arguments)
        paths.append(ZorvFilePath::fromArgument(argument));
    return paths;
}

// An absent value leaves the key out altogether instead of writing null. A value that is present
// but empty is still written, as an empty string.
void writeText(ZorvJsonWriter& json, std::string_view key, const std::optional<QString>& value)
{
    if (value) {
        json.key(key);
        json.value(QStringView(*value));
    }
}

void writeNumber(ZorvJsonWriter& json, std::string_view key, std::optional<int> value)
{
    if (value) {
        json.key(key);
        json.value(*value);
    }
}

// Without `entries` the key is missing from the line; an empty list still gives an empty array. A
// reader can thus tell "not asked for" from "no entries found".
QString tagsJsonLine(const ZorvFilePath& path, const AudioTagMetadata& metadata,
                     const std::optional<QList<TagEntry>>& entries = std::nullopt)
{
    ZorvJsonWriter json;
    json.beginObject();
    json.key("file");
    json.value(QStringView(path.displayText()));
    json.key("url");
    // The encoded bytes are a temporary that lives until the end of this statement, so the view
    // stays valid for the whole call but not beyond it.
    json.value(std::string_view(path.absolute().toUrl().toEncoded()));
    writeText(json, "title", metadata.title);
    writeText(json, "artist", metadata.artist);
    writeText(json, "album", metadata.album);
    writeText(json, "albumArtist", metadata.albumArtist);
    writeText(json, "genre", metadata.genre);
    writeNumber(json, "year", metadata.year);
    writeNumber(json, "trackNumber", metadata.trackNumber);
    writeNumber(json, "discNumber", metadata.discNumber);
    writeText(json, "comment", metadata.comment);
    writeText(json, "artworkMimeType", metadata.artworkMimeType);
    // The image itself is not printed. Its size and SHA-256 are enough to compare artwork between
    // files and keep the line short.
    if (metadata.artworkData) {
        json.key("artworkBytes");
        json.value(static_cast<std::int64_t>(metadata.artworkData->size()));
        json.key("artworkSHA256");
        json.value(std::string_view(QCryptographicHash::hash(*metadata.artworkData, QCryptographicHash::Sha256).toHex()));
    }
    if (!metadata.replayGain.isEmpty()) {
        // In dB to ReplayGain's −18 LUFS (R128 gains of Opus turned into it); peaks linear.
        json.key("replayGain");
        json.beginObject();
        // Each of the four values is optional on its own; a file with only a track gain gets an
        // object with the single key "trackGain".
        for (const auto& [key, value] : {std::pair{"trackGain", metadata.replayGain.trackGain}, std::pair{"trackPeak", metadata.replayGain.trackPeak},
                                         std::pair{"albumGain", metadata.replayGain.albumGain}, std::pair{"albumPeak", metadata.replayGain.albumPeak}}) {
            if (value) {
                json.key(key);
                json.value(*value);
            }
        }
        json.endObject();
    }
    if (entries) {
        json.key("entries");
        json.beginArray();
        for (const TagEntry& entry : *entries) {
            json.beginObject();
            json.key("id");
            json.value(QStringView(entry.identifier));
            // Only the description is optional within an entry; "id" and "value" are written even
            // when they are empty.
            if (!entry.description.isEmpty()) {
                json.key("description");
                json.value(QStringView(entry.description));
            }
            json.key("value");
            json.value(QStringView(entry.value));
            json.endObject();
        }
        json.endArray();
    }
    json.endObject();
    return QString::fromUtf8(json.bytes());
}

// The same option object is registered by tagsShowCommand and queried in showTags, so the two
// cannot drift apart in name.
const QCommandLineOption allOption(QStringLiteral("all"),
                                  QStringLiteral("Also list every frame, comment and metadata block of the tags."));

// Handles the files one by one and collects failures, so one bad file does not stop the rest. If
// three files are given and the second cannot be opened, two lines are printed and the command
// then fails with the second's reason.
void showTags(const QCommandLineParser& parser, CliStreams streams)
{
    QStringList failures;
    // The largest qsizetype means no upper limit. The call sits outside the try block, so a
    // missing argument ends the command at once as a usage error.
    for (const ZorvFilePath& path : requirePaths(parser, std::numeric_limits<qsizetype>::max())) {
        try {
            requireReadableFile(path);
            std::optional<QList<TagEntry>> entries;
            if (parser.isSet(allOption)) {
                // Only CliFailure is caught per file below. Without this translation an error from
                // listing the entries would leave the loop and the remaining files would not be
                // shown.
                try {
                    entries = AudioTagEditorEngine::readAllTagEntries(path);
                } catch (const ZorvFileError& error) {
                    throw CliFailure{error.description()};
                }
            }
            // The line is built completely before anything goes to the stream, so a file that
            // fails while being read leaves no partial JSON behind. Qt::endl also flushes, which
            // lets a reader of the pipe see each file as it is done.
            streams.out << tagsJsonLine(path, AudioTagEditorEngine::readMetadata(path), entries) << Qt::endl;
        } catch (const CliFailure& failure) {
            failures.append(failure.description); // the other files are still shown
        }
    }
    // Thrown only after the loop, so the command still ends as failed although other files were
    // printed. The message has one reason per line.
    if (!failures.isEmpty())
        throw CliFailure{failures.join(u'\n')};
}

void showStreamInfo(const QCommandLineParser& parser, CliStreams streams)
{
    const ZorvFilePath path = requirePaths(parser, 1).first();
    requireReadableFile(path);
    const std::optional<FLACStreamInfo> info = AudioTagEditorEngine::readFLACStreamInfo(path);
    if (!info)
        throw CliFailure{QStringLiteral("The file “%1” has no FLAC stream information.").arg(path.displayName())};
    ZorvJsonWriter json;
    json.beginObject();
    json.key("sampleRate");
    json.value(info->sampleRate);
    json.key("channels");
    json.value(info->channels);
    json.key("bitDepth");
    json.value(info->bitDepth);
    json.key("totalSamples");
    json.value(static_cast<std::int64_t>(info->totalSamples));
    json.key("duration");
    json.value(info->duration());
    json.endObject();
    streams.out << QString::fromUtf8(json.bytes()) << Qt::endl;
}

// The third constructor argument names a value, which makes the option expect one;
// --remove-artwork has none and is a plain switch. These objects serve both for registration in
// tagsSetCommand and for lookup in the handlers.
const QCommandLineOption titleOption(QStringLiteral("title"), QStringLiteral("Title (empty: remove)."), QStringLiteral("T"));
const QCommandLineOption artistOption(QStringLiteral("artist"), QStringLiteral("Artist."), QStringLiteral("A"));
const QCommandLineOption albumOption(QStringLiteral("album"), QStringLiteral("Album."), QStringLiteral("A"));
const QCommandLineOption albumArtistOption(QStringLiteral("album-artist"), QStringLiteral("Album artist."), QStringLiteral("A"));
const QCommandLineOption genreOption(QStringLiteral("genre"), QStringLiteral("Genre."), QStringLiteral("G"));
const QCommandLineOption yearOption(QStringLiteral("year"), QStringLiteral("Year (empty: remove)."), QStringLiteral("N"));
const QCommandLineOption trackOption(QStringLiteral("track"), QStringLiteral("Track number."), QStringLiteral("N"));
const QCommandLineOption discOption(QStringLiteral("disc"), QStringLiteral("Disc number."), QStringLiteral("N"));
const QCommandLineOption commentOption(QStringLiteral("comment"), QStringLiteral("Comment."), QStringLiteral("C"));
const QCommandLineOption artworkOption(QStringLiteral("artwork"), QStringLiteral("Image file to embed."), QStringLiteral("IMAGE"));
const QCommandLineOption removeArtworkOption(QStringLiteral("remove-artwork"), QStringLiteral("Remove the embedded artwork."));

// Separates three cases: an option not given keeps the field as read from the file, an empty value
// clears it, and other text replaces it. This is why isSet is asked first: value() alone returns
// an empty string for an option that was not given, which would clear the tag.
void setText(const QCommandLineParser& parser, const QCommandLineOption& option, std::optional<QString>& field)
{
    if (!parser.isSet(option))
        return;
    const QString value = parser.value(option);
    field = value.isEmpty() ? std::nullopt : std::optional(value);
}

// Follows the same three cases as setText, but the text must be a whole number: "7" is stored as
// 7, "" clears the field, and "7/12" is a usage error. The throw comes before setTags writes, so a
// mistyped number leaves the file as it was.
void setNumber(const QCommandLineParser& parser, const QCommandLineOption& option, std::optional<int>& field)
{
    if (!parser.isSet(option))
        return;
    const QString value = parser.value(option);
    if (value.isEmpty()) {
        field.reset();
        return;
    }
    bool ok = false;
    const int number = value.toInt(&ok);
    if (!ok)
        throw CliUsageError{QStringLiteral("--%1 needs a whole number, not “%2”.").arg(option.names().first(), value)};
    field = number;
}

// A track of a CUE sheet: the sheet holds its title and performer and the album's fields, and is
// rewritten line by line; the image's own tags are left alone.
void setSheetTrack(const QCommandLineParser& parser, const ZorvFilePath& path, CliStreams streams)
{
    // The edit built below has no place for these fields. Refusing them before the sheet is
    // touched keeps the user from believing they were stored.
    for (const QCommandLineOption* option : {&discOption, &commentOption, &artworkOption, &removeArtworkOption}) {
        if (parser.isSet(*option))
            throw CliUsageError{QStringLiteral("A CUE sheet holds no --%1.").arg(option->names().first())};
    }
    // Here --track selects the track to change, whereas for an audio file it is the new track
    // number. It is therefore required, and an empty value is refused by the number check below
    // instead of removing anything.
    if (!parser.isSet(trackOption))
        throw CliUsageError{QStringLiteral("--track N names the track of the sheet to change.")};
    bool isNumber = false;
    const int number = parser.value(trackOption).toInt(&isNumber);
    if (!isNumber)
        throw CliUsageError{QStringLiteral("--track needs a whole number, not “%1”.").arg(parser.value(trackOption))};
    // Unlike setText, this passes an empty value on as a present but empty string, so the editor
    // can tell "not given" from "given as empty". The year also stays text and is not checked for
    // being a number here.
    const auto given = [&](const QCommandLineOption& option) {
        return parser.isSet(option) ? std::optional(parser.value(option)) : std::nullopt;
    };
    // The values are matched to the fields by position, and all six have the same type, so a
    // swapped pair would compile and write to the wrong field.
    const CueSheetEditor::Edit edit{given(titleOption), given(artistOption), given(albumOption),
                                    given(albumArtistOption), given(genreOption), given(yearOption)};
    try {
        CueSheetEditor::write(path, number, edit);
        // The sheet is read again after writing, so the printed line shows what it now holds,
        // including fields that were not part of this edit.
        const CueSheetFile written = CueSheetFile::read(path);
        const auto track = std::find_if(written.sheet.tracks.cbegin(), written.sheet.tracks.cend(),
                                        [&](const CueSheet::Track& candidate) { return candidate.number == number; });
        AudioTagMetadata shown;
        // The sheet uses empty strings for missing fields, while the JSON builder leaves out only
        // absent optionals; this turns the one into the other.
        const auto text = [](const QString& value) { return value.isEmpty() ? std::nullopt : std::optional(value); };
        shown.title = text(track->title);
        shown.artist = text(track->performer);
        shown.album = text(written.sheet.title);
        shown.albumArtist = text(written.sheet.performer);
        shown.genre = text(written.sheet.genre);
        shown.trackNumber = number;
        bool isYear = false;
        // Only the first four characters count: "1997-05-12" gives 1997. An empty date or one such
        // as "May 1997" does not parse, and the line then has no year.
        if (const int year = written.sheet.date.left(4).toInt(&isYear); isYear)
            shown.year = year;
        streams.out << tagsJsonLine(path, shown) << Qt::endl;
    } catch (const CueSheetError& error) {
        throw CliFailure{error.description()};
    }
}

// Reads the full set of tags, changes the fields named by options, writes the set back and prints
// what the file then holds. The options are all applied in memory first, so a bad number or an
// unreadable image throws before the file is written.
void setTags(const QCommandLineParser& parser, CliStreams streams)
{
    const ZorvFilePath path = requirePaths(parser, 1).first();
    if (path.suffix() == u"cue") {
        requireReadableFile(path);
        setSheetTrack(parser, path, streams);
        return;
    }
    // Checked after the CUE branch, because a sheet refuses both options anyway, and before the
    // file is opened, because it depends on the arguments alone.
    if (parser.isSet(artworkOption) && parser.isSet(removeArtworkOption))
        throw CliUsageError{QStringLiteral("--artwork and --remove-artwork exclude each other.")};
    requireReadableFile(path);

    // The engine is handed a whole metadata object, so it has to start from the existing tags;
    // starting from an empty one would not carry over the fields the user left out.
    AudioTagMetadata metadata = AudioTagEditorEngine::readMetadata(path);
    setText(parser, titleOption, metadata.title);
    setText(parser, artistOption, metadata.artist);
    setText(parser, albumOption, metadata.album);
    setText(parser, albumArtistOption, metadata.albumArtist);
    setText(parser, genreOption, metadata.genre);
    setNumber(parser, yearOption, metadata.year);
    setNumber(parser, trackOption, metadata.trackNumber);
    setNumber(parser, discOption, metadata.discNumber);
    setText(parser, commentOption, metadata.comment);
    if (parser.isSet(artworkOption)) {
        QFile image;
        requireReadableFile(ZorvFilePath::fromArgument(parser.value(artworkOption)), image);
        metadata.artworkData = image.readAll();
        // The type is detected from the bytes just read, not from the image's file name, so the
        // data has to be assigned first.
        metadata.artworkMimeType = AudioTagEditorEngine::detectImageMimeType(*metadata.artworkData);
    } else if (parser.isSet(removeArtworkOption)) {
        // Data and type are cleared together, since the JSON builder writes the type independently
        // of the data and a leftover type would describe an image that is gone.
        metadata.artworkData.reset();
        metadata.artworkMimeType.reset();
    }
    try {
        AudioTagEditorEngine::writeMetadata(metadata, path);
    } catch (const AudioTagError& error) {
        throw CliFailure{error.description()};
    }
    // Read back from the file instead of printing `metadata`, so the output shows what was really
    // stored.
    streams.out << tagsJsonLine(path, AudioTagEditorEngine::readMetadata(path)) << Qt::endl;
}

// Works on the text of the argument alone; no file is opened, so the name need not exist on disk.
// The title is written in every case, the other three only when the name yields them.
void suggestFromFilename(const QCommandLineParser& parser, CliStreams streams)
{
    const FilenameTagSuggestion suggestion = AudioTagEditorEngine::parseFilenameToTags(requirePaths(parser, 1).first().displayText());
    ZorvJsonWriter json;
    json.beginObject();
    writeNumber(json, "discNumber", suggestion.discNumber);
    writeNumber(json, "trackNumber", suggestion.trackNumber);
    writeText(json, "artist", suggestion.artist);
    json.key("title");
    json.value(QStringView(suggestion.title));
    json.endObject();
    streams.out << QString::fromUtf8(json.bytes()) << Qt::endl;
}

} // namespace

CliCommand tagsShowCommand()
{
    return {{QStringLiteral("tags"), QStringLiteral("show")},
            QStringLiteral("[--all] FILE..."),
            QStringLiteral("Print each file's tags as one JSON object per line; --all adds every frame, comment and "
                           "block as \"entries\" (id, description, short value)."),
            [](QCommandLineParser& parser) { parser.addOption(allOption); },
            showTags};
}

CliCommand tagsStreamInfoCommand()
{
    return {{QStringLiteral("tags"), QStringLiteral("streaminfo")},
            QStringLiteral("FILE.flac"),
            QStringLiteral("Print the sample rate, channels, bit depth, total samples and duration of a FLAC file."),
            {},
            showStreamInfo};
}

CliCommand tagsSetCommand()
{
    return {{QStringLiteral("tags"), QStringLiteral("set")},
            QStringLiteral("FILE [--title T] [--artist A] [--album A] [--album-artist A] [--genre G] [--year N] "
                           "[--track N] [--disc N] [--comment C] [--artwork IMAGE | --remove-artwork]"),
            QStringLiteral("Change the given tags of a file (an empty value removes the tag) and print them. For a .cue "
                           "file, --track N names the track whose title and artist (and album fields) the sheet changes."),
            [](QCommandLineParser& parser) {
                // An option that a handler queries must also be listed here, otherwise the parser
                // rejects it as unknown when the user gives it. The list serves audio files and
                // CUE sheets alike; setSheetTrack turns away those a sheet cannot hold.
                parser.addOptions({titleOption, artistOption, albumOption, albumArtistOption, genreOption, yearOption,
                                   trackOption, discOption, commentOption, artworkOption, removeArtworkOption});
            },
            setTags};
}

CliCommand tagsFromFilenameCommand()
{
    return {{QStringLiteral("tags"), QStringLiteral("from-filename")},
            QStringLiteral("NAME"),
            QStringLiteral("Print the disc, track, artist and title a file name suggests."),
            {},
            suggestFromFilename};
}
