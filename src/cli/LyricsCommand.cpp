/*
 * Reads lyrics and prints them as JSON, either whole or as the single line active at a given time.
 * Both commands get their lyrics from the same loader, which accepts a lyrics file or an audio
 * file with lyrics beside it, and both write a line through the same helper, so its members are
 * the same in either output. The JSON is built in memory and printed at the end, after the steps
 * that can throw CliFailure.
 */
#include "cli/LyricsCommand.h"

#include "core/lyrics/LyricsParserEngine.h"
#include "kit/files/ZorvFileSystem.h"
#include "kit/json/ZorvJsonWriter.h"

#include <QFile>
#include <QStringDecoder>

namespace {

// An .lrc file is read as it is; any other file is taken as audio and its sidecar is read.
ParsedLyrics loadLyrics(const QString& argument)
{
    const ZorvFilePath path = ZorvFilePath::fromArgument(argument);
    const QString shown = path.displayText();
    // Checked for both kinds of file, so an audio path that does not exist is reported as such and
    // not as missing lyrics.
    if (!ZorvFileSystem::isFile(path))
        throw CliFailure{QStringLiteral("The file “%1” does not exist.").arg(shown)};
    if (path.suffix() != u"lrc") {
        std::optional<ParsedLyrics> sidecar = LyricsParserEngine::loadSidecar(path);
        if (!sidecar)
            throw CliFailure{QStringLiteral("No readable .lrc lyrics file lies beside “%1”.").arg(shown)};
        // The dereferenced optional is a named object's content, so without the move the parsed
        // lyrics would be copied.
        return std::move(*sidecar);
    }
    QFile file;
    // A Failure tests true when opening went wrong and then holds the reason, which the message
    // below quotes.
    if (const ZorvFileSystem::Failure failure = ZorvFileSystem::openForReading(path, file))
        throw CliFailure{QStringLiteral("The file “%1” couldn’t be opened: %2.").arg(shown, *failure)};
    // The decoder puts replacement characters in place of invalid bytes and carries on. The error
    // flag is therefore read after decoding, so that damaged text is refused and not shown as
    // lyrics.
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString text = utf8(file.readAll());
    if (utf8.hasError())
        throw CliFailure{QStringLiteral("The lyrics file “%1” is not UTF-8 text.").arg(shown)};
    return LyricsParserEngine::parse(text, path.absolute().toUrl());
}

// `expectedArguments` must be at least 1, as the first argument is returned without a further
// check.
QString onePath(const QCommandLineParser& parser, qsizetype expectedArguments)
{
    const QStringList arguments = parser.positionalArguments();
    if (arguments.size() < expectedArguments)
        throw CliUsageError{QStringLiteral("Missing argument.")};
    if (arguments.size() > expectedArguments)
        throw CliUsageError{QStringLiteral("Unexpected argument: %1").arg(arguments.at(expectedArguments))};
    return arguments.first();
}

// An absent value leaves out the key altogether; it is not written as null or as an empty string.
void writeOptionalText(ZorvJsonWriter& json, std::string_view key, const std::optional<QString>& value)
{
    if (value) {
        json.key(key);
        json.value(QStringView(*value));
    }
}

void writeLine(ZorvJsonWriter& json, const LyricLine& line)
{
    json.beginObject();
    json.key("id");
    json.value(line.id);
    json.key("timestamp");
    json.value(line.timestamp);
    json.key("text");
    json.value(QStringView(line.text));
    json.endObject();
}

void show(const QCommandLineParser& parser, CliStreams streams)
{
    const ParsedLyrics lyrics = loadLyrics(onePath(parser, 1));
    ZorvJsonWriter json;
    json.beginObject();
    writeOptionalText(json, "title", lyrics.title);
    writeOptionalText(json, "artist", lyrics.artist);
    writeOptionalText(json, "album", lyrics.album);
    json.key("offsetSeconds");
    json.value(lyrics.offsetSeconds);
    json.key("lines");
    json.beginArray();
    for (const LyricLine& line : lyrics.lines)
        writeLine(json, line);
    json.endArray();
    if (lyrics.sourceURL) {
        json.key("sourceURL");
        // The encoded bytes are a temporary that lives until the end of this statement, so the
        // view is valid for this call only and must not be kept in a variable.
        json.value(std::string_view(lyrics.sourceURL->toEncoded()));
    }
    json.endObject();
    streams.out << QString::fromUtf8(json.bytes()) << Qt::endl;
}

void lineAt(const QCommandLineParser& parser, CliStreams streams)
{
    const QStringList arguments = parser.positionalArguments();
    if (arguments.size() != 2)
        throw CliUsageError{QStringLiteral("Expected a file and a time in seconds.")};
    bool isNumber = false;
    // Takes plain seconds such as "90.5"; a clock time such as "1:30" is not a number and is
    // refused. The check comes before the file is read.
    const double seconds = arguments.at(1).toDouble(&isNumber);
    if (!isNumber)
        throw CliUsageError{QStringLiteral("Not a time in seconds: %1").arg(arguments.at(1))};

    const ParsedLyrics lyrics = loadLyrics(arguments.at(0));
    // Empty when no line is active at that time, which the -1 below stands for.
    const std::optional<qsizetype> index = lyrics.activeLineIndex(seconds);
    ZorvJsonWriter json;
    json.beginObject();
    json.key("index");
    if (index) {
        json.value(static_cast<std::int64_t>(*index));
        json.key("line");
        // The index counts positions in `lines`, whereas the "id" inside the line is the line's
        // own value.
        writeLine(json, lyrics.lines.at(*index));
    } else {
        // The "line" key is left out here, so readers should test "index" before they look for it.
        json.value(std::int64_t{-1});
    }
    json.endObject();
    streams.out << QString::fromUtf8(json.bytes()) << Qt::endl;
}

} // namespace

CliCommand lyricsShowCommand()
{
    return {
        {QStringLiteral("lyrics"), QStringLiteral("show")},
        QStringLiteral("FILE.lrc|AUDIOFILE"),
        QStringLiteral("Print parsed lyrics as JSON: an .lrc file, or the .lrc file beside an audio file."),
        {},
        show,
    };
}

CliCommand lyricsAtCommand()
{
    return {
        {QStringLiteral("lyrics"), QStringLiteral("at")},
        QStringLiteral("FILE.lrc|AUDIOFILE SECONDS"),
        QStringLiteral("Print the line sung at SECONDS as JSON ({\"index\": -1} before the first line)."),
        {},
        lineAt,
    };
}
