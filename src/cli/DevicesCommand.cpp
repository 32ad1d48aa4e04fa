/*
 * Defines four subcommands about sound outputs: listing them, choosing the default, setting a
 * sample rate, and judging or measuring the signal path of a file. The factories at the end pair
 * usage text and options with a handler from the anonymous namespace. A handler first checks its
 * positional arguments, then asks AudioDACInspectorService or SignalPathVerifier, and writes a
 * table, a sentence or one-line JSON to the output stream. Malformed arguments leave as
 * CliUsageError, while devices, servers or files that refuse leave as CliFailure.
 */
#include "cli/DevicesCommand.h"

#include "core/audio/file/AudioFile.h"
#include "core/devices/AlsaDeviceCatalog.h"
#include "core/devices/AudioDACInspectorService.h"
#include "core/audio/output/AudioOutputError.h"
#include "core/devices/AudioDeviceError.h"
#include "core/devices/SignalPathVerifier.h"
#include "kit/log/ZorvAppLogger.h"
#include "kit/files/ZorvFilePath.h"
#include "kit/json/ZorvJsonWriter.h"

#include <algorithm>

namespace {

// The same option objects register the options in the factories and look them up in the handlers.
// QCommandLineParser warns and answers as if unset when asked about an option that was not added,
// so a handler may read only what its own factory registers.
const QCommandLineOption jsonOption(QStringLiteral("json"), QStringLiteral("One JSON object per device and line."));
// Read with values(), which keeps each occurrence in the order given; value() would return only
// the last one.
const QCommandLineOption alsaOption(QStringLiteral("alsa"),
    QStringLiteral("Also describe this ALSA PCM, as `play --output alsa:PCM` opens it (repeatable)."), QStringLiteral("PCM"));
const QCommandLineOption deviceOption(QStringLiteral("device"),
                                      QStringLiteral("The output to judge (default: the default output)."),
                                      QStringLiteral("UID"));
const QCommandLineOption eqOption(QStringLiteral("eq"), QStringLiteral("Judge with the equaliser on."));
// The default value means that reading this option yields a preset name even when the user gave
// only --eq. It is read only when --verify and --eq are both set.
const QCommandLineOption eqPresetOption(QStringLiteral("eq-preset"),
    QStringLiteral("The equaliser preset --verify --eq plays with (default: bassBoost)."), QStringLiteral("PRESET"),
    QStringLiteral("bassBoost"));
const QCommandLineOption verifyOption(QStringLiteral("verify"),
    QStringLiteral("Prove it: play a stretch of FILE and compare what reached the output with the file's samples "
                   "(the sound server's monitor, or the hardware's parameters of a direct output)."));
const QCommandLineOption volumeOption(QStringLiteral("volume"),
    QStringLiteral("Judge at the player's volume 0…1 (default 1, as `play`: below 1 every sample is scaled)."),
    QStringLiteral("V"), QStringLiteral("1"));

// Space between the table's columns.
constexpr int columnGap = 2;

// The positional arguments, exactly `count` of them.
QStringList arguments(const QCommandLineParser& parser, qsizetype count)
{
    // The parser must hold only what follows the command words: `devices` asks for 0 arguments and
    // would reject its own name if it were still in the list.
    const QStringList given = parser.positionalArguments();
    if (given.size() < count)
        throw CliUsageError{QStringLiteral("Missing argument.")};
    // given.at(count) is the first surplus argument: with a count of 1 and the arguments a, b and
    // c, the message names b.
    if (given.size() > count)
        throw CliUsageError{QStringLiteral("Unexpected argument: %1").arg(given.at(count))};
    return given;
}

// Turns the inspector's AudioDeviceError into a CliFailure, so the handlers that need the list
// don't each have to catch it.
std::vector<AudioDACDevice> outputDevices(const AudioDACInspectorService& inspector)
{
    try {
        return inspector.requireOutputDevices();
    } catch (const AudioDeviceError& error) {
        throw CliFailure{error.description()};
    }
}

// Resolves a UID typed by the user to a device by exact, case-sensitive comparison. The list is
// fetched anew on each call, and the device is returned by value because that list ends with the
// function.
AudioDACDevice outputNamed(const AudioDACInspectorService& inspector, const QString& uid)
{
    const std::vector<AudioDACDevice> devices = outputDevices(inspector);
    const auto found = std::find_if(devices.begin(), devices.end(),
                                    [&](const AudioDACDevice& device) { return device.uid == uid; });
    if (found == devices.end())
        throw CliFailure{QStringLiteral("No output device named “%1”.").arg(uid)};
    return *found;
}

// One sound server output as a single JSON object. The kind "pulse" tells it apart from the "alsa"
// objects of directDeviceJson, which share the output but have different keys; here the set of
// keys is the same for each device.
QString deviceJson(const AudioDACDevice& device)
{
    ZorvJsonWriter json;
    json.beginObject();
    json.key("kind");
    json.value(std::string_view("pulse"));
    json.key("id");
    json.value(static_cast<std::int64_t>(device.id));
    json.key("uid");
    json.value(QStringView(device.uid));
    json.key("name");
    json.value(QStringView(device.name));
    json.key("manufacturer");
    json.value(QStringView(device.manufacturer));
    json.key("transport");
    json.value(QStringView(device.transport.rawValue()));
    json.key("nominalSampleRate");
    json.value(device.nominalSampleRate);
    json.key("supportedSampleRates");
    json.beginArray();
    for (double rate : device.supportedSampleRates)
        json.value(rate);
    json.endArray();
    json.key("outputChannels");
    json.value(device.outputChannels);
    json.key("bitDepth");
    json.value(device.bitDepth);
    json.key("isDefaultOutput");
    json.value(device.isDefaultOutput);
    json.endObject();
    return QString::fromUtf8(json.bytes());
}

// One direct ALSA device as a JSON object. Unlike deviceJson it leaves out keys that do not apply,
// so a reader must accept objects without "card", "device" or "problem".
QString directDeviceJson(const AlsaPlaybackDevice& device)
{
    ZorvJsonWriter json;
    json.beginObject();
    json.key("kind");
    json.value(std::string_view("alsa"));
    json.key("uid");
    json.value(QStringView(device.uid()));
    json.key("name");
    json.value(QStringView(device.name));
    json.key("pcm");
    json.value(QStringView(device.pcmName));
    // A negative card number means that no card is known for this PCM. The device number has no
    // meaning without its card, so the two keys come or go together.
    if (device.card >= 0) {
        json.key("card");
        json.value(device.card);
        json.key("device");
        json.value(device.device);
    }
    json.key("supportedSampleRates");
    json.beginArray();
    for (double rate : device.sampleRates)
        json.value(rate);
    json.endArray();
    json.key("minimumSampleRate");
    json.value(device.minimumRate);
    json.key("maximumSampleRate");
    json.value(device.maximumRate);
    json.key("sampleFormats");
    json.beginArray();
    for (const QString& format : device.sampleFormats)
        json.value(QStringView(format));
    json.endArray();
    json.key("minimumChannels");
    json.value(device.minimumChannels);
    json.key("maximumChannels");
    json.value(device.maximumChannels);
    json.key("hasHardwareVolume");
    json.value(device.hasHardwareVolume);
    json.key("isBusy");
    json.value(device.isBusy);
    // The key is present only when there is a problem to tell, so its mere presence is the signal.
    if (!device.problem.isEmpty()) {
        json.key("problem");
        json.value(QStringView(device.problem));
    }
    json.endObject();
    return QString::fromUtf8(json.bytes());
}

// An empty list of rates gives an empty string, which the table shows as a blank cell.
QString ratesText(const std::vector<double>& rates)
{
    QStringList texts;
    for (double rate : rates)
        texts << SignalPathEvaluation::formatKHz(rate);
    return texts.join(QStringLiteral(", "));
}

// Turns both kinds of device into rows of text first, then measures, then prints, because the
// width of a column is known only once its longest cell has been seen.
void printTable(const std::vector<AudioDACDevice>& devices, const std::vector<AlsaPlaybackDevice>& direct,
                QTextStream& out)
{
    // The headings are an ordinary row, so they count towards the column widths. The first row
    // also fixes the number of columns: each row added below needs these eight cells in this
    // order, since a longer one would index past the end of widths.
    QList<QStringList> rows{{QString(), QStringLiteral("UID"), QStringLiteral("NAME"), QStringLiteral("TRANSPORT"),
                             QStringLiteral("RATE"), QStringLiteral("BITS"), QStringLiteral("CHANNELS"),
                             QStringLiteral("RATES OFFERED")}};
    for (const AudioDACDevice& device : devices) {
        rows.append({device.isDefaultOutput ? QStringLiteral("*") : QString(), device.uid, device.name,
                     device.transport.label(), device.formattedNominalRate(), QString::number(device.bitDepth),
                     QString::number(device.outputChannels), ratesText(device.supportedSampleRates)});
    }
    for (const AlsaPlaybackDevice& device : direct) {
        // Equal limits print as one number and others as a range: 2 and 2 give "2", while 2 and 8
        // give "2–8".
        const QString channels = device.minimumChannels == device.maximumChannels
            ? QString::number(device.maximumChannels)
            : QStringLiteral("%1–%2").arg(device.minimumChannels).arg(device.maximumChannels);
        // A direct device has no current rate to show, so RATE stays blank. The BITS column
        // carries its sample format names, or "busy" in their place.
        rows.append({QString(), device.uid(), device.name, QStringLiteral("Direct (ALSA)"), QString(),
                     device.isBusy ? QStringLiteral("busy") : device.sampleFormats.join(u' '), channels,
                     ratesText(device.sampleRates)});
    }
    std::vector<qsizetype> widths(rows.front().size(), 0);
    for (const QStringList& row : rows) {
        for (qsizetype column = 0; column < row.size(); ++column)
            widths[column] = std::max(widths[column], row[column].size());
    }
    for (const QStringList& row : rows) {
        QString line;
        // Pads to the widest cell plus the gap: if the longest UID has 10 characters, each UID
        // cell takes 12 and the next column starts at the same place in every row.
        for (qsizetype column = 0; column < row.size(); ++column)
            line += row[column].leftJustified(widths[column] + columnGap);
        // Removes the padding of the last column, and of blank cells before it, so that lines
        // carry no trailing spaces.
        while (line.endsWith(u' '))
            line.chop(1);
        out << line << '\n';
    }
    // The explanation of the asterisk gives way to a plain statement when both lists are empty and
    // only the headings were printed.
    out << (devices.empty() && direct.empty() ? "No output devices.\n" : "* the default output\n");
}

// Gathers both kinds of device before printing anything, so a sound server that cannot be asked
// ends the command without partial output.
void listDevices(const QCommandLineParser& parser, CliStreams streams)
{
    // Called for its check alone: any positional argument is an error here, and the empty list it
    // returns is not needed.
    arguments(parser, 0);
    const AudioDACInspectorService inspector;
    const std::vector<AudioDACDevice> devices = outputDevices(inspector);
    std::vector<AlsaPlaybackDevice> direct = inspector.directOutputDevices();
    // PCMs named by the user follow the discovered devices without a check for duplicates, so
    // naming one twice lists it twice.
    for (const QString& pcm : parser.values(alsaOption))
        direct.push_back(AlsaDeviceCatalog::describe(pcm));
    if (!parser.isSet(jsonOption)) {
        printTable(devices, direct, streams.out);
        return;
    }
    // Sound server outputs come first, then direct ones, as in the table. With no devices at all
    // the JSON form prints nothing, so a reader sees zero lines and not a message.
    for (const AudioDACDevice& device : devices)
        streams.out << deviceJson(device) << '\n';
    for (const AlsaPlaybackDevice& device : direct)
        streams.out << directDeviceJson(device) << '\n';
}

// The user names the output by UID but the inspector sets it by numeric id, so the device is
// looked up first. An unknown UID therefore stops the command before the sound server is asked to
// change anything.
void setDefault(const QCommandLineParser& parser, CliStreams streams)
{
    const QString uid = arguments(parser, 1).first();
    const AudioDACInspectorService inspector;
    const AudioDACDevice device = outputNamed(inspector, uid);
    if (!inspector.setDefaultOutputDevice(device.id))
        throw CliFailure{QStringLiteral("The sound server did not make “%1” the default output.").arg(uid)};
    streams.out << QStringLiteral("Default output: %1 (%2)").arg(device.name, device.uid) << '\n';
}

// Tries the change first and looks for the reason only after a refusal. The rate is checked before
// any device is looked up, so a malformed number is reported even when the UID is wrong too.
void setRate(const QCommandLineParser& parser, CliStreams streams)
{
    const QStringList given = arguments(parser, 2);
    bool ok = false;
    // The whole text must be an integer: "96000" passes, while "96k" and "44100.5" leave ok false.
    // Zero and negative numbers do parse, hence the separate test of the sign.
    const qlonglong rate = given.at(1).toLongLong(&ok);
    if (!ok || rate <= 0)
        throw CliUsageError{QStringLiteral("HZ must be a whole number of hertz, such as 96000; got “%1”.").arg(given.at(1))};
    const AudioDACInspectorService inspector;
    const AudioDACDevice device = outputNamed(inspector, given.at(0));
    // Success means only that the request was accepted. The output may still be running at its old
    // rate, so the message says it was asked and does not report a new rate.
    if (inspector.setNominalSampleRate(static_cast<double>(rate), device.id)) {
        streams.out << QStringLiteral("%1 (%2) asked to run at %3; the server applies it when it can.")
                           .arg(device.name, device.uid, SignalPathEvaluation::formatKHz(static_cast<double>(rate)))
                    << '\n';
        return;
    }
    // The reasons are tried from the most general to the most specific. Where the server cannot
    // change rates at all, advice to make the output the default would lead nowhere, so that
    // advice comes second.
    if (inspector.soundServer() != SoundServerKind::pipeWire)
        throw CliFailure{QStringLiteral("PulseAudio cannot change an output's sample rate; only PipeWire can.")};
    if (!device.isDefaultOutput)
        throw CliFailure{QStringLiteral("PipeWire sets the rate of the default output only; make “%1” the default first.")
                             .arg(device.uid)};
    // What remains is PipeWire refusing a request for its default output, so the message points to
    // the tool that carries the request.
    throw CliFailure{QStringLiteral("PipeWire did not accept %1 Hz for “%2” (pw-metadata failed or is missing).")
                         .arg(rate)
                         .arg(device.uid)};
}

// Builds a track from the file's own format, without the library, for judging the path. Only the
// location and the format fields are filled; the rest of the track keeps its defaults.
AudioTrack trackFromFile(const QString& argument)
{
    const ZorvFilePath path = ZorvFilePath::fromArgument(argument);
    try {
        const AudioFile file(path);
        AudioTrack track;
        track.url = path.absolute().toUrl();
        // The suffix alone does not settle the codec: an .m4a file may hold lossy AAC or Apple
        // Lossless, so the flag read from the file is passed along.
        track.codec = AudioCodecKind::from(path.suffix(), file.fileFormat().isAppleLossless);
        track.sampleRate = file.fileFormat().sampleRate;
        track.bitDepth = file.fileFormat().bitsPerChannel;
        track.channelCount = file.fileFormat().channelCount;
        return track;
    } catch (const AudioFile::OpenError& error) {
        throw CliFailure{error.description()};
    }
}

// Writes the measured result as one JSON line. The keys are the same whatever the verdict, and
// "alteredBy" is an empty array when no stage is named.
void printVerification(const SignalPathVerification& verification, QTextStream& out)
{
    ZorvJsonWriter json;
    json.beginObject();
    json.key("bitPerfect");
    json.value(verification.bitPerfect);
    json.key("alteredBy");
    json.beginArray();
    for (const QString& stage : verification.alteredBy)
        json.value(QStringView(stage));
    json.endArray();
    json.key("method");
    json.value(QStringView(verification.method));
    json.key("device");
    json.value(QStringView(verification.device));
    json.key("fileSampleRate");
    json.value(verification.fileRateHz);
    json.key("fileBits");
    json.value(verification.fileBits);
    json.key("fileChannels");
    json.value(verification.fileChannels);
    json.key("deviceSampleRate");
    json.value(verification.deviceRateHz);
    json.key("deviceFormat");
    json.value(QStringView(verification.deviceFormat));
    json.key("deviceChannels");
    json.value(verification.deviceChannels);
    json.key("comparedFrames");
    json.value(static_cast<std::int64_t>(verification.comparedFrames));
    json.key("note");
    json.value(QStringView(verification.note));
    json.key("takenAt");
    json.value(QStringView(verification.takenAt.toString(Qt::ISODateWithMs)));
    json.endObject();
    out << QString::fromUtf8(json.bytes()) << '\n';
}

// Measures the path by playing, where signalPath otherwise only judges it. An altered path is a
// valid result and is printed like a bit-perfect one; only a file or an output that cannot be used
// becomes a CliFailure.
void verifySignalPath(const QCommandLineParser& parser, CliStreams streams, const QString& file, double volume)
{
    SignalPathVerifier::Setup setup;
    setup.volume = volume;
    // Without --eq the setup keeps its own default equaliser, and a preset given with --eq-preset
    // is not even checked.
    if (parser.isSet(eqOption)) {
        const std::optional<EQPreset> preset = EQPreset::fromRawValue(parser.value(eqPresetOption));
        if (!preset)
            throw CliUsageError{QStringLiteral("Unknown equaliser preset “%1”.").arg(parser.value(eqPresetOption))};
        EQConfiguration configuration;
        configuration.apply(*preset);
        // The scratch configuration serves to turn the preset into band values. Only its preset
        // and bands are carried over, and the other two arguments are fixed here.
        setup.equaliser = EQConfiguration(true, configuration.preset, configuration.bandsDB, 0);
    }
    const ZorvFilePath path = ZorvFilePath::fromArgument(file);
    const QString device = parser.value(deviceOption);
    const QString alsaPrefix = QString::fromLatin1(AlsaPlaybackDevice::uidPrefix);
    SignalPathVerification verification;
    try {
        // The UID's prefix chooses the route and is cut off before the PCM name is passed on: with
        // the prefix "alsa:", "alsa:hw:1,0" becomes "hw:1,0". Without --device the string is
        // empty, so the sound server route is taken with no output named.
        verification = device.startsWith(alsaPrefix)
            ? SignalPathVerifier::throughDirectOutput(path, device.mid(alsaPrefix.size()), setup)
            : SignalPathVerifier::throughSoundServer(path, device, setup);
    } catch (const AudioFile::OpenError& error) {
        throw CliFailure{error.description()};
    } catch (const AudioDeviceError& error) {
        throw CliFailure{error.description()};
    } catch (const AudioOutputError& error) {
        throw CliFailure{error.description()};
    }
    // The log keeps every verdict, with when it was taken.
    ZorvAppLogger::shared(QStringLiteral("ZorvMusic"))
        .info(QStringLiteral("Signal path of %1 to %2: %3")
                  .arg(path.displayName(), verification.device,
                       verification.bitPerfect ? QStringLiteral("bit-perfect")
                                               : QStringLiteral("altered by ") + verification.alteredBy.join(QStringLiteral(", "))),
              QStringLiteral("audio"));
    // Reached only after a completed measurement, since the errors above have already left as
    // CliFailure without a verdict in the log or the output.
    printVerification(verification, streams.out);
}

void signalPath(const QCommandLineParser& parser, CliStreams streams)
{
    const QString file = arguments(parser, 1).first();
    // Read before the two ways part, so judging and measuring accept the same range from 0 to 1.
    const double volume = numberOptionValue(parser, volumeOption, 0, 1);
    if (parser.isSet(verifyOption)) {
        verifySignalPath(parser, streams, file, volume);
        return;
    }
    const AudioTrack track = trackFromFile(file);
    const AudioDACInspectorService inspector;
    // Left empty without --device, which leaves the choice of output to the inspector. A UID that
    // is given must be found, so a typing error fails and is not judged against another output.
    std::optional<AudioDACDevice> device;
    if (parser.isSet(deviceOption))
        device = outputNamed(inspector, parser.value(deviceOption));
    const SignalPathEvaluation evaluation = inspector.evaluateSignalPath(track, parser.isSet(eqOption), volume, device);
    const ZorvLanguage language = ZorvLanguage::current();

    // The badge and pill are texts in the current language, while the state is taken without a
    // language. Scripts should therefore compare "state" and only display the other two.
    ZorvJsonWriter json;
    json.beginObject();
    json.key("state");
    json.value(QStringView(evaluation.state.rawValue()));
    json.key("badge");
    json.value(QStringView(evaluation.badgeLabel(language, inspector.soundServer())));
    json.key("pill");
    json.value(QStringView(evaluation.pillText(language)));
    json.key("sourceRateHz");
    json.value(evaluation.sourceRateHz);
    json.key("sourceBitDepth");
    json.value(evaluation.sourceBitDepth);
    json.key("dacRateHz");
    json.value(evaluation.dacRateHz);
    json.key("dacBitDepth");
    json.value(evaluation.dacBitDepth);
    json.key("dacName");
    json.value(QStringView(evaluation.dacName));
    json.key("eqEnabled");
    json.value(evaluation.eqEnabled);
    json.key("volume");
    json.value(evaluation.volume);
    json.endObject();
    streams.out << QString::fromUtf8(json.bytes()) << '\n';
}

} // namespace

// The members are given by position: command words, argument usage, description, a function that
// registers options, and the handler.
CliCommand devicesCommand()
{
    return {
        {QStringLiteral("devices")},
        QStringLiteral("[--json] [--alsa PCM]..."),
        QStringLiteral("List the sound server's output devices (* marks the default output) and the sound cards' devices for direct output."),
        [](QCommandLineParser& parser) { parser.addOptions({jsonOption, alsaOption}); },
        listDevices,
    };
}

// Shares its first word with `devices`, so the longer match has to win: listDevices would reject
// "set-default" as a surplus argument. The empty fourth member registers no options.
CliCommand devicesSetDefaultCommand()
{
    return {
        {QStringLiteral("devices"), QStringLiteral("set-default")},
        QStringLiteral("UID"),
        QStringLiteral("Make the output device UID (as `devices` lists it) the default output."),
        {},
        setDefault,
    };
}

// The order in the usage text is the order setRate reads: the UID at position 0 and the rate at
// position 1.
CliCommand devicesSetRateCommand()
{
    return {
        {QStringLiteral("devices"), QStringLiteral("set-rate")},
        QStringLiteral("UID HZ"),
        QStringLiteral("Lock the sample rate of output UID to HZ (PipeWire, and UID must be the default output)."),
        {},
        setRate,
    };
}

CliCommand signalPathCommand()
{
    return {
        {QStringLiteral("signal-path")},
        QStringLiteral("FILE [--verify] [--device UID] [--eq [--eq-preset PRESET]] [--volume V]"),
        QStringLiteral("Judge the signal path of FILE to an output (bit-perfect, resampled, equalised, lossy) as JSON; "
                       "with --verify, prove it by playing."),
        [](QCommandLineParser& parser) {
            // All five are registered whether or not --verify is given, because signalPath decides
            // between judging and measuring only after parsing.
            parser.addOption(deviceOption);
            parser.addOption(eqOption);
            parser.addOption(eqPresetOption);
            parser.addOption(verifyOption);
            parser.addOption(volumeOption);
        },
        signalPath,
    };
}
