/*
 * Plays DSD files as DSD over PCM on one ALSA device and reports progress as JSON lines. The files
 * are first grouped into runs of equal rate and channel count, then the card is reserved, and each
 * run gets its own source and output. A local event loop blocks the caller during a run while a
 * timer polls the source and a notifier watches for termination signals. File and output errors
 * leave as CliFailure.
 */
#include "cli/DopPlayback.h"

#include "core/audio/file/AudioFile.h"
#include "core/audio/file/DsdRawReader.h"
#include "core/audio/graph/DopRenderSource.h"
#include "core/audio/output/AlsaAudioOutput.h"
#include "core/audio/output/AudioOutputError.h"
#include "core/audio/output/alsa/AlsaFormatChoice.h"
#include "core/devices/DeviceReservation.h"
#include "kit/files/ZorvFilePath.h"
#include "kit/json/ZorvJsonWriter.h"
#include "kit/process/ZorvTerminationSignals.h"

#include <QDBusConnection>
#include <QEventLoop>
#include <QSocketNotifier>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>

namespace {

// Progress is read from the source by polling, so this interval bounds how late an event may be
// noticed while the event loop is free.
constexpr int pollMilliseconds = 20;
// After the last frame went out: the device's buffer, and a little more.
constexpr int drainSlackMilliseconds = 100;

// Each event is a complete JSON object on its own line, flushed at once so that a program reading
// through a pipe sees it as it happens. The optional callback adds keys after "event" and "file"
// and must leave the object open.
void printEvent(QTextStream& out, std::string_view event, const ZorvFilePath& file,
                const std::function<void(ZorvJsonWriter&)>& members = {})
{
    ZorvJsonWriter json;
    json.beginObject();
    json.key("event");
    json.value(event);
    json.key("file");
    json.value(QStringView(file.displayText()));
    if (members)
        members(json);
    json.endObject();
    out << QString::fromUtf8(json.bytes()) << '\n' << Qt::flush;
}

} // namespace

void playAsDop(const QStringList& files, const QString& pcmName, CliStreams streams)
{
    // Every file is looked at first: one that is not DSD stops the queue before anything plays.
    struct Run {
        // Never empty: a run is created just before its first path is added. The calls to front()
        // and back() and the subtraction size() - 1 further down rely on this.
        std::vector<ZorvFilePath> paths;
        double dsdRate = 0;
        int channels = 0;
    };
    std::vector<Run> runs;
    for (const QString& argument : files) {
        const ZorvFilePath path = ZorvFilePath::fromArgument(argument).absolute();
        try {
            const DsdRawReader header(path);
            // Only neighbours are grouped, which keeps the order of the queue. Files A and B at
            // one rate followed by C at another give the runs [A, B] and [C], while A, C, B give
            // three runs.
            if (runs.empty() || runs.back().dsdRate != header.dsdRate() || runs.back().channels != header.channelCount())
                runs.push_back({{}, header.dsdRate(), header.channelCount()});
            runs.back().paths.push_back(path);
        } catch (const AudioFile::OpenError& error) {
            throw CliFailure {error.description()};
        }
    }

    // Held outside the block below so that the reservation lasts until the function returns,
    // across the closing and reopening between runs.
    std::unique_ptr<DeviceReservation> reservation;
    QDBusConnection bus = QDBusConnection::sessionBus();
    // A PCM name that yields no card number, or a missing session bus, skips the reservation and
    // playback goes on without one. A reservation that is attempted and refused ends the command.
    if (const std::optional<int> card = DeviceReservation::cardOfPcm(pcmName); card && bus.isConnected()) {
        reservation = std::make_unique<DeviceReservation>(bus, DeviceReservation::deviceNameForCard(*card), pcmName);
        QString problem;
        if (!reservation->acquire(&problem))
            throw CliFailure {problem};
    }
    const ZorvTerminationSignals signals({SIGINT, SIGTERM});
    bool interrupted = false;
    std::optional<double> previousRate;
    for (const Run& run : runs) {
        try {
            // Files of one rate and channel count follow each other in one stream, without a gap.
            DopRenderSource source(run.paths);
            // Declared after the source it reads from, so it is destroyed first, also when an
            // exception unwinds the block.
            AlsaAudioOutput output(pcmName);
            // Must be set before opening. Resampling would compute new sample values and destroy
            // the DSD bits and markers packed into the PCM words.
            output.setResamplingAllowed(false);
            output.open(source.format(), source);
            source.start();
            output.start();
            const AudioStreamFormat device = *output.deviceFormat();
            // Compares device rates, such as 176400 after DSD64 and 352800 after DSD128. A new run
            // that differs only in channel count prints just its "playing" state.
            if (previousRate && *previousRate != device.sampleRate) {
                streams.out << QStringLiteral("{\"event\":\"reopened\",\"gapless\":false,\"fromSampleRate\":%1,\"toSampleRate\":%2}\n")
                                   .arg(*previousRate)
                                   .arg(device.sampleRate)
                            << Qt::flush;
            }
            previousRate = device.sampleRate;
            printEvent(streams.out, "state", run.paths.front(), [&](ZorvJsonWriter& json) {
                json.key("state");
                json.value(std::string_view("playing"));
                json.key("dop");
                json.value(true);
                json.key("dsdRate");
                json.value(source.dsdRate());
                json.key("sampleRate");
                json.value(source.format().sampleRate);
                json.key("channels");
                json.value(source.format().channelCount);
                json.key("deviceSampleRate");
                json.value(device.sampleRate);
                json.key("deviceSampleFormat");
                json.value(QStringView(AlsaFormatChoice::alsaName(device.sampleFormat)));
            });
            QEventLoop loop;
            QTimer poll;
            std::size_t announced = 0; // files of the run whose end has been reported
            QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
                // Capped at the number of transitions, which is one less than the number of files.
                // With three files at most two "gapless" events appear, and the end of the third
                // is told by "finished". The loop below catches up when several files ended
                // between two polls.
                const std::size_t ended = std::min(source.filesRendered(), run.paths.size() - 1);
                for (; announced < ended; ++announced)
                    printEvent(streams.out, "gapless", run.paths[announced + 1]);
                if (source.isFinished())
                    loop.quit();
            });
            if (signals.notifier()) {
                // The loop is the context object, so this connection ends with the run and the
                // next run connects its own loop to the same notifier.
                QObject::connect(signals.notifier(), &QSocketNotifier::activated, &loop, [&] {
                    interrupted = true;
                    loop.quit();
                });
            }
            poll.start(pollMilliseconds);
            loop.exec();
            if (!interrupted) {
                const double heardIn = static_cast<double>(output.latencyFrames()) / source.format().sampleRate;
                QTimer::singleShot(static_cast<int>(std::ceil(heardIn * 1000)) + drainSlackMilliseconds, &loop, &QEventLoop::quit);
                loop.exec();
            }
            output.close();
        } catch (const AudioFile::OpenError& error) {
            throw CliFailure {error.description()};
        } catch (const AudioOutputError& error) {
            throw CliFailure {error.description()};
        }
        // An interruption drops the remaining runs and returns normally: it is reported as an
        // event, not as a CliFailure.
        if (interrupted) {
            streams.out << "{\"event\":\"interrupted\"}\n" << Qt::flush;
            return;
        }
        printEvent(streams.out, "finished", run.paths.back());
    }
}
