/*
 * Plays the given files one after another and reports what the player does as JSON lines. play
 * checks the options, picks an output, expands the arguments into a queue, sets the engine's
 * callbacks and waits in an event loop until the queue ends or a signal arrives. The callbacks
 * share the queue and an index into it: gapless transitions, finished tracks, errors, media keys
 * and suite commands move that index. The callbacks have to be set before the first track starts,
 * and the engine is shut down before the sound server's rate is restored.
 */
#include "cli/PlayCommand.h"

#include "cli/DopPlayback.h"
#include "core/artwork/ArtworkDiskCache.h"
#include "core/audio/output/AudioOutputError.h"
#include "core/library/MusicLibraryScanner.h"
#include "core/audio/output/AudioOutputFactory.h"
#include "core/audio/output/alsa/AlsaFormatChoice.h"
#include "core/audio/output/alsa/AlsaPcm.h"
#include "core/devices/AudioDACInspectorService.h"
#include "core/devices/DeviceReservation.h"
#include "core/devices/PipeWireRateFollower.h"
#include "core/nowplaying/MprisNowPlayingService.h"
#include "core/playback/MusicPlaybackEngine.h"
#include "kit/files/ZorvFilePath.h"
#include "kit/json/ZorvJsonWriter.h"
#include "kit/log/ZorvAppLogger.h"
#include "kit/process/ZorvTerminationSignals.h"
#include "kit/suite/ZorvMusicLiveStatus.h"
#include "kit/suite/ZorvSuiteCommandBus.h"
#include "kit/suite/ZorvSuiteCommandListener.h"
#include "kit/suite/ZorvSuiteTelemetryBus.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QSocketNotifier>
#include <QUuid>

#include <QDateTime>

#include <cmath>
#include <cstring>
#include <unistd.h>

namespace {

const QCommandLineOption outputOption(QStringLiteral("output"),
    QStringLiteral("Where the sound goes: pulse, null, auto (default: the sound server if it can be reached), or "
                   "alsa:DEVICE for an ALSA device directly (alsa:hw:1,0, or any PCM name)."),
    QStringLiteral("KIND"), QStringLiteral("auto"));
const QCommandLineOption eqOption(QStringLiteral("eq"), QStringLiteral("Turn the equaliser on with this preset."), QStringLiteral("PRESET"));
const QCommandLineOption preampOption(QStringLiteral("preamp"),
    QStringLiteral("Equaliser pre-amplification in dB, −12…12 (turns the equaliser on)."), QStringLiteral("DB"));
const QCommandLineOption dopOption(QStringLiteral("dop"),
    QStringLiteral("Send DSD files as DSD over PCM to a DoP-capable DAC (with --output alsa:DEVICE; DSD files only)."));
const QCommandLineOption followRateOption(QStringLiteral("follow-rate"),
    QStringLiteral("On PipeWire, run the sound server at each file's rate while it plays (restored at the end, even after a crash)."));
const QCommandLineOption noGaplessOption(QStringLiteral("no-gapless"), QStringLiteral("Start every file on its own."));
const QCommandLineOption startOption(QStringLiteral("start"), QStringLiteral("Start the first file at this second."),
    QStringLiteral("SECONDS"), QStringLiteral("0"));
const QCommandLineOption trackOption(QStringLiteral("track"),
    QStringLiteral("Play only track N of each file's CUE sheet (beside the file or inside it)."), QStringLiteral("N"));
const QCommandLineOption volumeOption(QStringLiteral("volume"),
    QStringLiteral("Volume 0…1 (default 1: the samples reach the server unchanged)."), QStringLiteral("V"), QStringLiteral("1"));

// Empty when neither --eq nor --preamp is given; play then leaves the engine's equaliser setting
// alone. Either option is enough to turn the equaliser on: --preamp alone keeps the bands of a
// default configuration, and --eq alone gets a pre-amplification of 0 dB.
std::optional<EQConfiguration> equaliserFrom(const QCommandLineParser& parser)
{
    if (!parser.isSet(eqOption) && !parser.isSet(preampOption))
        return std::nullopt;
    EQConfiguration configuration;
    if (parser.isSet(eqOption)) {
        const std::optional<EQPreset> preset = EQPreset::fromRawValue(parser.value(eqOption));
        if (!preset)
            throw CliUsageError {QStringLiteral("Unknown equaliser preset “%1”.").arg(parser.value(eqOption))};
        configuration.apply(*preset);
    }
    const double preamp = parser.isSet(preampOption) ? numberOptionValue(parser, preampOption, -12, 12) : 0;
    // Only the preset and its bands are carried over. The pre-amplification comes from the option
    // or is 0, whatever apply may have set.
    return EQConfiguration(true, configuration.preset, configuration.bandsDB, static_cast<float>(preamp));
}

// A queue entry made from the path alone, without reading the file's tags, so the title comes from
// the file name.
AudioTrack trackForFile(const ZorvFilePath& path)
{
    AudioTrack track;
    track.id = QUuid::createUuid();
    track.url = path.toUrl();
    const QString name = path.displayName();
    // "01 Intro.flac" gives "01 Intro", and only the last dot counts: "a.b.flac" gives "a.b".
    // Without a dot lastIndexOf returns -1, for which left keeps the whole name.
    track.title = name.left(name.lastIndexOf(u'.'));
    return track;
}

// What an argument plays: a file as it is; a .cue file as the tracks of its images; with --track, that
// track of the file's sheet.
QList<AudioTrack> tracksForArgument(const QString& argument, std::optional<int> trackNumber, CliStreams streams)
{
    const ZorvFilePath path = ZorvFilePath::fromArgument(argument).absolute();
    // A plain file needs no scan. Only a .cue file or --track has to have a sheet read.
    if (!trackNumber && path.suffix() != u"cue")
        return {trackForFile(path)};
    QStringList notes;
    const QList<AudioTrack> tracks = MusicLibraryScanner(ArtworkDiskCache::shared()).inspectFileTracks(path, &notes);
    // Shown before the checks below, so that the scanner's remarks can be read even when the
    // command then gives up.
    for (const QString& note : std::as_const(notes))
        streams.err << note << '\n' << Qt::flush;
    if (tracks.isEmpty() && path.suffix() == u"cue")
        throw CliFailure {QStringLiteral("The sheet “%1” names no file that can be played.").arg(path.displayText())};
    // Only a .cue file gets here without --track, and an empty list has thrown above, so the
    // result holds at least one track. play relies on that when it takes the queue's front.
    if (!trackNumber)
        return tracks;
    for (const AudioTrack& track : tracks) {
        // Both conditions matter: a track number can also come from a file's ordinary tags, while
        // cue marks an entry that belongs to a sheet. An entry without a number never matches,
        // because an empty optional differs from a filled one.
        if (track.cue && track.trackNumber == trackNumber)
            return {track};
    }
    throw CliFailure {QStringLiteral("“%1” has no track %2 in a CUE sheet.").arg(path.displayText()).arg(*trackNumber)};
}

// Writes one JSON object per line, with the event's name as its first key, and flushes it at once
// so that a program reading through a pipe sees events as they happen. It holds only a reference
// to the stream, which has to outlive it.
class EventPrinter {
public:
    explicit EventPrinter(QTextStream& out) : m_out(out) {}

    // members is called while the object is still open and adds its keys after "event". It must
    // not close the object, since that is done here.
    void print(std::string_view event, const std::function<void(ZorvJsonWriter&)>& members)
    {
        ZorvJsonWriter json;
        json.beginObject();
        json.key("event");
        json.value(event);
        members(json);
        json.endObject();
        m_out << QString::fromUtf8(json.bytes()) << '\n' << Qt::flush;
    }

    // Adds the keys that identify a track to an object already open. The number is written only
    // for an entry of a CUE sheet, where one file can hold several tracks.
    static void track(ZorvJsonWriter& json, const AudioTrack& track)
    {
        json.key("file");
        json.value(QStringView(ZorvFilePath::fromUrl(track.url).displayText()));
        json.key("url");
        json.value(std::string_view(track.url.toEncoded()));
        if (track.cue && track.trackNumber) {
            json.key("track");
            json.value(*track.trackNumber);
        }
    }

private:
    QTextStream& m_out;
};

// What the suite's other applications see of this player.
void publishLiveStatus(const MusicPlaybackEngine& engine)
{
    // Nothing is published without a current track. play clears the status itself once playing has
    // ended.
    const std::optional<AudioTrack>& track = engine.currentTrack();
    if (!track)
        return;
    // A volume of 0.8 is held by the float as about 0.800000012. Multiplied by 1e6 and rounded it
    // becomes 800000, and divided again 0.8.
    ZorvSuiteTelemetryBus::shared().publishMusicStatus(ZorvMusicLiveStatus({
        .timestamp = QDateTime::currentDateTimeUtc(),
        .senderPID = static_cast<qint32>(getpid()),
        .title = track->title,
        .artist = track->artist,
        .album = track->album,
        .qualityBadge = track->shortQualityPill(),
        .isPlaying = engine.state() == PlaybackState::playing,
        .elapsedSeconds = engine.currentTime(),
        .durationSeconds = engine.duration(),
        .volume = std::round(engine.volume() * 1e6) / 1e6, // the float's own digits, not its binary tail
    }), true);
}

// For conditions that do not stop the music: the user sees the message at once on the error
// stream, and the application log keeps it.
void warn(CliStreams streams, const QString& message)
{
    streams.err << message << '\n' << Qt::flush;
    ZorvAppLogger::shared(QStringLiteral("ZorvMusic")).warn(message, QStringLiteral("audio"));
}

// A direct output to a sound card first reserves the card, so that a sound server that honours the
// reservation lets go of it, and checks that nobody else has it open. When either fails, the sound
// server plays instead, after one sentence saying why. The reservation is held until playing ends.
std::unique_ptr<AudioOutput> directOutputOrServer(const QString& kind, std::unique_ptr<DeviceReservation>& reservation,
                                                  CliStreams streams)
{
    // Cuts off the prefix, so that "alsa:hw:1,0" becomes "hw:1,0", the name ALSA knows.
    const QString pcmName = kind.mid(static_cast<qsizetype>(std::strlen(alsaOutputPrefix)));
    // Stays empty as long as nothing speaks against the direct output. A reason given by the
    // reservation also skips the trial opening below.
    QString problem;
    const std::optional<int> card = DeviceReservation::cardOfPcm(pcmName);
    QDBusConnection bus = QDBusConnection::sessionBus();
    // Without a session bus there is no one to ask, and no sound server that would honour it.
    if (card && bus.isConnected()) {
        // Handed out through the caller's pointer, because the reservation has to outlive this
        // function.
        reservation = std::make_unique<DeviceReservation>(bus, DeviceReservation::deviceNameForCard(*card), pcmName);
        if (!reservation->acquire(&problem))
            reservation.reset();
    }
    if (problem.isEmpty()) {
        try {
            // Opened only as a trial: the result is dropped, and what counts is whether an
            // exception is thrown. The output that plays is made further down.
            AlsaPcm::openForPlayback(pcmName, true);
        } catch (const AudioOutputError& error) {
            problem = error.description();
        }
    }
    if (problem.isEmpty())
        return createAudioOutput(kind);
    // The sentence goes on after a semicolon, so the reason loses its full stop: "Device busy."
    // becomes "Device busy; playing through the sound server instead."
    if (problem.endsWith(u'.'))
        problem.chop(1);
    warn(streams, QStringLiteral("%1; playing through the sound server instead.").arg(problem));
    return createAudioOutput(QStringLiteral("auto"));
}

void play(const QCommandLineParser& parser, CliStreams streams)
{
    const QStringList files = parser.positionalArguments();
    if (files.isEmpty())
        throw CliUsageError {QStringLiteral("No file given.")};
    // These values are checked first, so that a mistake in them ends the command before a card is
    // reserved or a device opened.
    const double volume = numberOptionValue(parser, volumeOption, 0, 1);
    const double start = numberOptionValue(parser, startOption, 0, 1e9);
    const std::optional<EQConfiguration> equaliser = equaliserFrom(parser);
    const QString kind = parser.value(outputOption);
    if (parser.isSet(dopOption)) {
        // The second test refuses the bare prefix with no device name after it.
        if (!kind.startsWith(QLatin1String(alsaOutputPrefix)) || kind.size() == static_cast<qsizetype>(std::strlen(alsaOutputPrefix)))
            throw CliUsageError {QStringLiteral("--dop needs a direct output: --output alsa:DEVICE.")};
        // DoP carries DSD bits inside PCM samples, with marker values in the top byte of each.
        // Scaling or filtering the samples would change both bits and markers, and the DAC could
        // no longer recognise the stream as DSD.
        if (equaliser || volume < 1)
            throw CliUsageError {QStringLiteral("DSD over PCM must reach the DAC untouched: --dop takes no volume or equaliser.")};
        // This path ends here: the queue, the engine, the media controls and the suite commands
        // below are not set up for it.
        playAsDop(files, kind.mid(static_cast<qsizetype>(std::strlen(alsaOutputPrefix))), streams);
        return;
    }

    QString warning;
    std::unique_ptr<AudioOutput> output;
    // Declared ahead of the engine, which takes over the output. On leaving play the engine is
    // therefore destroyed first and the card released after it.
    std::unique_ptr<DeviceReservation> reservation;
    try {
        if (kind.startsWith(QLatin1String(alsaOutputPrefix)) && kind.size() > static_cast<qsizetype>(std::strlen(alsaOutputPrefix)))
            output = directOutputOrServer(kind, reservation, streams);
        else
            output = createAudioOutput(kind, &warning);
    } catch (const AudioOutputError& error) {
        throw CliFailure {error.description()};
    }
    if (!warning.isEmpty())
        warn(streams, warning);
    // Only the sound server's path has a rate to follow; a direct output opens at the file's rate anyway.
    std::optional<PipeWireRateFollower> rateFollower;
    // Asks the output that was really made, not the option, since "auto" or a direct output that
    // fell back can also end at the sound server.
    if (parser.isSet(followRateOption) && output->name() == QLatin1String("pulse")) {
        if (AudioDACInspectorService().soundServer() == SoundServerKind::pipeWire)
            rateFollower.emplace();
        else
            warn(streams, QStringLiteral("Following the file's rate needs PipeWire; PulseAudio keeps its own rate."));
    }

    std::optional<int> trackNumber;
    if (parser.isSet(trackOption))
        trackNumber = static_cast<int>(numberOptionValue(parser, trackOption, 1, 99));
    // The arguments are all expanded before the first sound, so a sheet without playable files or
    // an unknown track number ends the command right away instead of in the middle of the queue.
    std::vector<AudioTrack> queue;
    for (const QString& file : files) {
        for (const AudioTrack& track : tracksForArgument(file, trackNumber, streams))
            queue.push_back(track);
    }
    // The queue position of the current track. The callbacks move it before they start or report
    // another track; after the last one has finished it equals the queue's size.
    std::size_t index = 0;
    bool failed = false;
    QEventLoop loop;
    EventPrinter printer(streams.out);
    // Desktop media controls (playerctl, media keys) drive the queue; without a session bus the
    // queue plays all the same.
    MprisNowPlayingService mpris(QDBusConnection::sessionBus());
    if (!mpris.isRegistered()) {
        warn(streams, QStringLiteral("Desktop media controls are unavailable (%1).").arg(mpris.failure()));
    }
    // The engine owns the output from here on. The local pointer is empty, so the callbacks reach
    // the output through engine.output().
    MusicPlaybackEngine engine(std::move(output));
    engine.setNowPlayingCenter(&mpris);
    engine.setVolume(static_cast<float>(volume));
    engine.setGaplessEnabled(!parser.isSet(noGaplessOption));
    // Nothing here draws a spectrum or a smoothly moving position, so the engine need not supply
    // data for them.
    engine.setSpectrumEnabled(false);
    engine.setHighFrequencyProgressEnabled(false);
    if (equaliser)
        engine.setEQConfiguration(*equaliser);

    // Shared by finished tracks and errors. The index moves before the test: with three tracks it
    // goes from 0 to 1 and 2, and at 3 the loop ends.
    const auto playNextOrQuit = [&] {
        if (++index < queue.size())
            engine.play(queue[index], 0);
        else
            loop.quit();
    };
    // The device's format while a direct output plays, to tell a seam where it had to be reopened.
    std::optional<AudioStreamFormat> lastDeviceFormat;
    // Tells the suite, has the sound server follow the file's rate, reports a reopened device and
    // then prints the state. The "reopened" line thus comes before the "state" line that shows the
    // new format.
    engine.onStateChanged = [&](PlaybackState state) {
        publishLiveStatus(engine);
        const std::optional<AudioStreamFormat> deviceFormat = engine.output().deviceFormat();
        // Between the queue's tracks the rate stays forced; it is restored once the queue ends.
        if (rateFollower && state == PlaybackState::playing && engine.connectedFormat()
            && !rateFollower->follow(engine.connectedFormat()->sampleRate))
            warn(streams, QStringLiteral("PipeWire did not take the file's rate (pw-metadata failed or is missing)."));
        if (state == PlaybackState::playing && deviceFormat) {
            // The first track has nothing to compare with. If the device ran at 44100 Hz and now
            // plays at 96000 Hz, the event carries both rates.
            if (lastDeviceFormat && !lastDeviceFormat->matches(*deviceFormat)) {
                printer.print("reopened", [&](ZorvJsonWriter& json) {
                    json.key("gapless");
                    json.value(false);
                    json.key("fromSampleRate");
                    json.value(lastDeviceFormat->sampleRate);
                    json.key("toSampleRate");
                    json.value(deviceFormat->sampleRate);
                });
            }
            // Updated only while playing, so that a pause or stop between two tracks does not lose
            // the format to compare with.
            lastDeviceFormat = deviceFormat;
        }
        printer.print("state", [&](ZorvJsonWriter& json) {
            json.key("state");
            json.value(QStringView(rawValue(state)));
            if (engine.currentTrack())
                EventPrinter::track(json, *engine.currentTrack());
            // In other states the line carries only the state and, if there is one, the track.
            if (state == PlaybackState::playing && engine.connectedFormat()) {
                json.key("sampleRate");
                json.value(engine.connectedFormat()->sampleRate);
                json.key("channels");
                json.value(engine.connectedFormat()->channelCount);
                json.key("sampleFormat");
                json.value(QStringView(sampleFormatName(engine.connectedFormat()->sampleFormat)));
            }
            if (state == PlaybackState::playing && deviceFormat) {
                json.key("deviceSampleRate");
                json.value(deviceFormat->sampleRate);
                json.key("deviceSampleFormat");
                json.value(QStringView(AlsaFormatChoice::alsaName(deviceFormat->sampleFormat)));
                // Present only when the device cannot take the file's rate.
                const QString resampler = engine.output().resamplerName();
                if (!resampler.isEmpty()) {
                    json.key("resampler");
                    json.value(QStringView(resampler));
                }
            }
        });
    };
    engine.onProgressUpdated = [&](double time, double duration) {
        publishLiveStatus(engine);
        printer.print("progress", [&](ZorvJsonWriter& json) {
            json.key("time");
            json.value(time);
            json.key("duration");
            json.value(duration);
        });
    };
    // The engine has already moved on to the track it got from onNextTrackProvider, so only the
    // index has to follow. Calling play here would start that track again.
    engine.onGaplessTransitioned = [&](const AudioTrack& track) {
        ++index;
        printer.print("gapless", [&](ZorvJsonWriter& json) { EventPrinter::track(json, track); });
    };
    engine.onTrackFinished = [&](const AudioTrack& track) {
        printer.print("finished", [&](ZorvJsonWriter& json) { EventPrinter::track(json, track); });
        playNextOrQuit();
    };
    // The step to the next track is queued rather than taken inside the callback, so the engine
    // can finish its error handling before play is called again. It also covers an error from the
    // very first play call: quitting a loop that does not run yet would have no effect, while a
    // queued call waits for it.
    engine.onError = [&](const QString& message) {
        // Remembered so that the command still fails at its end, after the rest of the queue has
        // had its turn.
        failed = true;
        printer.print("error", [&](ZorvJsonWriter& json) {
            json.key("message");
            json.value(QStringView(message));
        });
        // A file that cannot be played is skipped, as in any player's queue.
        QMetaObject::invokeMethod(&loop, playNextOrQuit, Qt::QueuedConnection);
    };
    engine.onRemoteNext = [&] {
        // On the last track the request is ignored and the track plays on.
        if (index + 1 < queue.size())
            engine.play(queue[++index], 0);
    };
    engine.onRemotePrevious = [&] {
        // On the first track this starts the same track again. The test is needed because the
        // index is unsigned and 0 - 1 would wrap to a huge number.
        index = index > 0 ? index - 1 : 0;
        engine.play(queue[index], 0);
    };
    // Only looks ahead and leaves the index alone, since the engine may ask before the current
    // track has ended. onGaplessTransitioned moves the index once the change has happened.
    engine.onNextTrackProvider = [&]() -> std::optional<AudioTrack> {
        if (index + 1 < queue.size())
            return queue[index + 1];
        return std::nullopt;
    };

    // The suite's other applications (and `zorvmusic-cli suite send`) drive the queue too.
    const std::unique_ptr<ZorvSuiteCommandListener> suiteListener = ZorvSuiteCommandBus::shared().startListening(
        ZorvSuiteApp::zorvMusic, [&](const ZorvSuiteCommandEnvelope& envelope) {
            ZorvAppLogger::shared(QStringLiteral("ZorvMusic")).info(
                QStringLiteral("Received suite command %1 from %2").arg(envelope.kind.rawValue(), envelope.sourceApp.rawValue()),
                QStringLiteral("ipc"));
            printer.print("suiteCommand", [&](ZorvJsonWriter& json) {
                json.key("kind");
                json.value(QStringView(envelope.kind.rawValue()));
            });
            // Next and previous go through the same callbacks as the media controls, which keeps
            // the index right. A command of another kind is logged and printed above but changes
            // nothing here.
            switch (envelope.kind) {
            case ZorvSuiteCommandKind::musicTogglePlayPause: engine.togglePlayPause(); break;
            case ZorvSuiteCommandKind::musicNextTrack: engine.onRemoteNext(); break;
            case ZorvSuiteCommandKind::musicPreviousTrack: engine.onRemotePrevious(); break;
            case ZorvSuiteCommandKind::musicSetVolume:
                // Without a number in the payload the volume stays as it is. The new volume is
                // published at once instead of with the next state or progress event.
                if (const std::optional<double> volume = envelope.decimalPayload()) {
                    engine.setVolume(static_cast<float>(*volume));
                    publishLiveStatus(engine);
                }
                break;
            }
        });

    // Signals are taken up through a notifier in the event loop, so the cleanup below runs as
    // ordinary code and not inside a signal handler.
    const ZorvTerminationSignals signals({SIGINT, SIGTERM});
    bool interrupted = false;
    if (signals.notifier())
        QObject::connect(signals.notifier(), &QSocketNotifier::activated, &loop, [&] {
            interrupted = true;
            loop.quit();
        });
    // The start position applies to the first track only; the other calls of play pass 0. The
    // queue has at least one entry, because tracksForArgument returns a track or throws.
    engine.play(queue.front(), start);
    loop.exec();
    // After an interruption the callbacks stay set, so that a state change during shutdown is
    // still printed.
    if (interrupted) {
        printer.print("interrupted", [](ZorvJsonWriter&) {});
    } else {
        engine.onStateChanged = nullptr; // the queue has ended: stopping has nothing more to say
        engine.onProgressUpdated = nullptr;
    }
    // Comes before the rate is restored, so that the server's rate does not change under sound
    // that is still playing.
    engine.shutdown();
    if (rateFollower)
        rateFollower->restore();
    ZorvSuiteTelemetryBus::shared().clearStatus(ZorvSuiteApp::zorvMusic);
    // Thrown last, so that the rate and the published status are reset even when some files
    // failed.
    if (failed)
        throw CliFailure {QStringLiteral("Some files could not be played.")};
}

} // namespace

CliCommand playCommand()
{
    return {
        {QStringLiteral("play")},
        QStringLiteral("[--output pulse|null|auto|alsa:DEVICE [--dop]] [--follow-rate] [--eq PRESET] [--preamp DB] [--no-gapless] [--start SECONDS] [--track N] [--volume V] FILE..."),
        QStringLiteral("Play files as a queue and print the player's events as JSON lines. A .cue file plays as its tracks."),
        [](QCommandLineParser& parser) {
            // play reads its options through these same constants, so an option added there has to
            // be registered here too.
            parser.addOptions({outputOption, dopOption, followRateOption, eqOption, preampOption, noGaplessOption, startOption,
                               trackOption, volumeOption});
        },
        play,
    };
}
