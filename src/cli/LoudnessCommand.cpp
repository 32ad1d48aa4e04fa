/*
 * Measures the loudness of the given files and prints one result per file, as a line of text or a
 * JSON object. measure turns each argument into a Measured, which holds either the figures or the
 * reason there are none, and hands it to print. Without --album a result is printed right after
 * its measurement; with it, printing waits until the album figures have been computed from the
 * files that succeeded. A file that cannot be measured does not stop the run, but makes the
 * command fail at its end.
 */
#include "cli/LoudnessCommand.h"

#include "core/loudness/LoudnessMeasurement.h"
#include "kit/json/ZorvJsonWriter.h"

#include <vector>

namespace {

const QCommandLineOption jsonOption(QStringLiteral("json"), QStringLiteral("One JSON object per file instead of a line of text."));
const QCommandLineOption albumOption(QStringLiteral("album"),
                                     QStringLiteral("The files are one album: also print the album's gain and peak."));

// Writes the key even without a value, as null, so that a reader finds the same keys for silence
// as for sound.
void number(ZorvJsonWriter& json, const char* key, const std::optional<double>& value)
{
    json.key(key);
    if (value)
        json.value(*value);
    else
        json.null();
}

// "−7.3" with one decimal, or "–" for a figure silence does not have.
QString figure(const std::optional<double>& value, const char* unit)
{
    // Rounds to one decimal: -7.26 with the unit LUFS gives "-7.3 LUFS". The dash stands without a
    // unit.
    return value ? QStringLiteral("%1 %2").arg(*value, 0, 'f', 1).arg(QLatin1StringView(unit)) : QStringLiteral("–");
}

// One argument's outcome. failure is filled only when measurement is empty, so testing measurement
// tells which of the two to read.
struct Measured {
    QString path;
    std::optional<LoudnessMeasurement> measurement;
    QString failure;
};

void print(CliStreams streams, bool asJson, const Measured& file, const std::optional<LoudnessMeasurement::AlbumLoudness>& album)
{
    // In text mode a failed file gets no line here, because measure has already written its
    // message to the error stream. In JSON mode it still gets an object, so that the output has
    // one per argument.
    if (!file.measurement) {
        if (asJson) {
            ZorvJsonWriter json;
            json.beginObject();
            json.key("path");
            json.value(QStringView(file.path));
            json.key("error");
            json.value(QStringView(file.failure));
            json.endObject();
            streams.out << QString::fromUtf8(json.bytes()) << '\n';
        }
        return;
    }
    const LoudnessMeasurement& measured = *file.measurement;
    if (!asJson) {
        streams.out << file.path << ": " << figure(measured.integratedLoudness(), "LUFS") << ", range "
                    << figure(measured.loudnessRange(), "LU") << ", true peak " << figure(measured.truePeak(), "dBTP")
                    << ", track gain " << figure(measured.trackGain(), "dB");
        if (album)
            streams.out << ", album gain " << figure(album->gain(), "dB");
        streams.out << '\n';
        return;
    }
    ZorvJsonWriter json;
    json.beginObject();
    json.key("path");
    json.value(QStringView(file.path));
    number(json, "integratedLoudness", measured.integratedLoudness());
    number(json, "loudnessRange", measured.loudnessRange());
    number(json, "samplePeak", measured.samplePeak());
    number(json, "truePeak", measured.truePeak());
    number(json, "trackGain", measured.trackGain());
    if (album) {
        number(json, "albumGain", album->gain());
        number(json, "albumPeak", album->samplePeak);
    }
    json.endObject();
    streams.out << QString::fromUtf8(json.bytes()) << '\n';
}

void measure(const QCommandLineParser& parser, CliStreams streams)
{
    const QStringList arguments = parser.positionalArguments();
    if (arguments.isEmpty())
        throw CliUsageError{QStringLiteral("No file given.")};
    const bool asJson = parser.isSet(jsonOption);
    const bool asAlbum = parser.isSet(albumOption);
    std::vector<Measured> files;
    int failed = 0;
    for (const QString& argument : arguments) {
        const ZorvFilePath path = ZorvFilePath::fromArgument(argument);
        Measured file{path.displayText(), std::nullopt, {}};
        try {
            file.measurement = LoudnessMeasurement::of(path);
        } catch (const LoudnessMeasurement::MeasurementError& error) {
            ++failed;
            file.failure = error.description();
            streams.err << error.description() << '\n';
        }
        // Alone, each file is printed as soon as it is measured; an album's gain needs all of them.
        if (!asAlbum) {
            print(streams, asJson, file, std::nullopt);
            streams.out.flush();
        }
        // Comes after the printing above, because the move takes the contents out of file.
        files.push_back(std::move(file));
    }
    if (asAlbum) {
        // Pointers into files, which stay valid because the vector no longer grows. Failed files
        // do not count towards the album, but are still handed to print below in the order of the
        // arguments.
        std::vector<const LoudnessMeasurement*> measured;
        for (const Measured& file : files) {
            if (file.measurement)
                measured.push_back(&*file.measurement);
        }
        const LoudnessMeasurement::AlbumLoudness album = LoudnessMeasurement::album(measured);
        for (const Measured& file : files)
            print(streams, asJson, file, album);
    }
    // Thrown last, when the other results are already written. One failure among three arguments
    // gives "1 of 3 files could not be measured."
    if (failed > 0)
        throw CliFailure{QStringLiteral("%1 of %2 files could not be measured.").arg(failed).arg(arguments.size())};
}

} // namespace

CliCommand loudnessCommand()
{
    return {
        {QStringLiteral("loudness")},
        QStringLiteral("FILE... [--album] [--json]"),
        QStringLiteral("Measure each file's loudness by EBU R128: integrated loudness (LUFS), loudness range (LU), sample and true "
                       "peak, and the ReplayGain 2.0 gain to −18 LUFS. With --album the files are also measured as one album, "
                       "for its gain and peak."),
        [](QCommandLineParser& parser) { parser.addOptions({albumOption, jsonOption}); },
        measure,
    };
}
