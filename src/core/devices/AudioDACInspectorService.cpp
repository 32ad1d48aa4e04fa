/*
 * Turns the sinks a sound server reports into device snapshots, and switches the default sink or
 * the forced clock rate. A listing runs from the session's sinks through deviceFrom, which adds
 * the rates read for the sink's ALSA card and reduces them with supportedSampleRates; the active
 * default device and the signal path evaluation build on that list. Sinks are addressed by index
 * from outside but by name towards the server, so the setters look the index up first. The only
 * state is the directory the card rates are read from, set at construction and only read
 * afterwards.
 */
#include "core/devices/AudioDACInspectorService.h"

#include "core/devices/AlsaCardRates.h"
#include "core/devices/AlsaDeviceCatalog.h"
#include "core/devices/AudioDeviceError.h"
#include "core/devices/PulseDeviceSession.h"

#include <QProcess>

#include <algorithm>
#include <cmath>
#include <set>

namespace {

// A span's ends are taken with this slack, so that 44099.5–48000.5 still holds 44100 and 48000.
constexpr double rangeSlackHz = 1;
// Ranges narrower than this are one rate.
constexpr double singleRateWidthHz = 1;
// pw-metadata answers at once when PipeWire runs; this only bounds a hung one.
constexpr int pwMetadataTimeoutMs = 10'000;

// Merges the sink's own fields, the server's default sink name and the rate list of the card
// behind the sink. A sink without an ALSA card leaves `offered` empty, so its only supported rate
// is the one it runs at now.
AudioDACDevice deviceFrom(const PulseSinkDescription& sink, const QString& defaultSinkName,
                          const QString& procAsoundRoot)
{
    AudioDACDevice device;
    device.id = sink.index;
    device.uid = sink.name;
    device.name = sink.description.isEmpty() ? QString::fromLatin1(AudioDACInspectorService::unnamedOutputName)
                                             : sink.description;
    device.manufacturer = sink.property("device.vendor.name");
    device.transport = sink.transport();
    device.nominalSampleRate = sink.sampleRate;
    std::vector<SampleRateRange> offered;
    if (const std::optional<int> card = sink.alsaCard()) {
        offered = AlsaCardRates::read(procAsoundRoot, *card, sink.alsaDevice(),
                                      device.transport == DACTransportKind::hdmi);
    }
    device.supportedSampleRates = AudioDACInspectorService::supportedSampleRates(offered, device.nominalSampleRate);
    device.outputChannels = sink.channelCount;
    const int bits = PulseSinkDescription::bitDepthOf(sink.sampleFormat);
    device.bitDepth = bits > 0 ? bits : AudioDACInspectorService::unknownBitDepth;
    // Without the emptiness check, a sink with an empty name would count as default on a server
    // that reports no default.
    device.isDefaultOutput = !defaultSinkName.isEmpty() && sink.name == defaultSinkName;
    return device;
}

// Searches the sinks as they are now, so an index taken from an earlier listing gives none once
// that sink has gone.
std::optional<PulseSinkDescription> sinkWithIndex(PulseDeviceSession& session, std::uint32_t id)
{
    for (PulseSinkDescription& sink : session.sinks()) {
        if (sink.index == id)
            return std::move(sink);
    }
    return std::nullopt;
}

// NaN, infinities, zero, negatives and fractions such as 44100.5 all fail here, which lets
// forcePipeWireClockRate cast to an integer without losing anything.
bool isCarriableRate(double rateHz)
{
    return std::isfinite(rateHz) && rateHz >= 1 && rateHz <= PA_RATE_MAX && rateHz == std::round(rateHz);
}

// PipeWire reads its settings metadata at once; 0 would lift the forced rate again.
bool forcePipeWireClockRate(double rateHz)
{
    QProcess process;
    process.start(QStringLiteral("pw-metadata"),
                  {QStringLiteral("-n"), QStringLiteral("settings"), QStringLiteral("0"),
                   QStringLiteral("clock.force-rate"), QString::number(static_cast<std::int64_t>(rateHz))});
    // False on a timeout and also when pw-metadata could not be started. After a kill the second
    // wait lets the process end before the QProcess is destroyed.
    if (!process.waitForFinished(pwMetadataTimeoutMs)) {
        process.kill();
        process.waitForFinished();
        return false;
    }
    // The exit code means something only after a normal exit, so a crash is ruled out first.
    return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

} // namespace

AudioDACInspectorService::AudioDACInspectorService(QString procAsoundRoot)
    : m_procAsoundRoot(std::move(procAsoundRoot))
{
}

// One session supplies both the default's name and the sinks. An AudioDeviceError from any step
// passes to the caller, and no partial list is returned.
std::vector<AudioDACDevice> AudioDACInspectorService::requireOutputDevices() const
{
    PulseDeviceSession session;
    const PulseDeviceSession::ServerInfo server = session.serverInfo();
    std::vector<AudioDACDevice> devices;
    for (const PulseSinkDescription& sink : session.sinks()) {
        if (sink.channelCount > 0)
            devices.push_back(deviceFrom(sink, server.defaultSinkName, m_procAsoundRoot));
    }
    return devices;
}

// An empty result can mean either no usable sinks or a failed query; requireOutputDevices tells
// the two apart.
std::vector<AudioDACDevice> AudioDACInspectorService::listOutputDevices() const
{
    try {
        return requireOutputDevices();
    } catch (const AudioDeviceError&) {
        return {};
    }
}

std::vector<AlsaPlaybackDevice> AudioDACInspectorService::directOutputDevices() const
{
    std::vector<AlsaPlaybackDevice> devices = AlsaDeviceCatalog::playbackDevices();
    // Blank entries are dropped in two steps: "a,,b" loses its empty part in the split, while "a,
    // ,b" loses its blank one after trimming. Repeats are kept, so a card's device that is also
    // named here is listed twice.
    for (const QString& name : qEnvironmentVariable(namedPcmsVariable).split(u',', Qt::SkipEmptyParts)) {
        if (const QString pcm = name.trimmed(); !pcm.isEmpty())
            devices.push_back(AlsaDeviceCatalog::describe(pcm));
    }
    return devices;
}

std::optional<std::uint32_t> AudioDACInspectorService::defaultOutputDeviceID() const
{
    try {
        PulseDeviceSession session;
        const QString defaultSink = session.serverInfo().defaultSinkName;
        for (const PulseSinkDescription& sink : session.sinks()) {
            if (!defaultSink.isEmpty() && sink.name == defaultSink)
                return sink.index;
        }
    } catch (const AudioDeviceError&) {
    }
    return std::nullopt;
}

// A default sink without channels is not in the list, so the first listed device stands in for it
// too.
std::optional<AudioDACDevice> AudioDACInspectorService::activeDefaultOutputDevice() const
{
    const std::vector<AudioDACDevice> devices = listOutputDevices();
    const auto marked = std::find_if(devices.begin(), devices.end(),
                                     [](const AudioDACDevice& device) { return device.isDefaultOutput; });
    if (marked != devices.end())
        return *marked;
    if (!devices.empty())
        return devices.front();
    return std::nullopt;
}

bool AudioDACInspectorService::setDefaultOutputDevice(std::uint32_t id) const
{
    try {
        PulseDeviceSession session;
        // The server takes the new default by name, hence the lookup; an unknown index ends in
        // false without a request.
        const std::optional<PulseSinkDescription> sink = sinkWithIndex(session, id);
        return sink && session.setDefaultSink(sink->name);
    } catch (const AudioDeviceError&) {
        return false;
    }
}

// Checks run from cheap to costly: the rate before connecting, then the server kind, then the
// sink. The session lives only inside the try block, so it is closed before pw-metadata is
// started.
bool AudioDACInspectorService::setNominalSampleRate(double rateHz, std::uint32_t id) const
{
    if (!isCarriableRate(rateHz))
        return false;
    try {
        PulseDeviceSession session;
        const PulseDeviceSession::ServerInfo server = session.serverInfo();
        if (SoundServerKind::fromServerName(server.serverName) != SoundServerKind::pipeWire)
            return false;
        // The forced rate is the whole graph's; it reaches the device the player plays to only when
        // that device is the default.
        const std::optional<PulseSinkDescription> sink = sinkWithIndex(session, id);
        if (!sink || server.defaultSinkName.isEmpty() || sink->name != server.defaultSinkName)
            return false;
    } catch (const AudioDeviceError&) {
        return false;
    }
    return forcePipeWireClockRate(rateHz);
}

SoundServerKind AudioDACInspectorService::soundServer() const
{
    try {
        PulseDeviceSession session;
        return SoundServerKind::fromServerName(session.serverInfo().serverName);
    } catch (const AudioDeviceError&) {
        return SoundServerKind::pulseAudio;
    }
}

SignalPathEvaluation AudioDACInspectorService::evaluateSignalPath(const std::optional<AudioTrack>& track,
                                                                  bool eqEnabled, double volume,
                                                                  const std::optional<AudioDACDevice>& outputDevice) const
{
    // A device passed in is used as it stands, without asking the server. Otherwise a failed
    // listing arrives here as no device and leads to the fallback values.
    const std::optional<AudioDACDevice> device = outputDevice ? outputDevice : activeDefaultOutputDevice();
    if (!device) {
        return SignalPathEvaluation::evaluate(track, QString::fromLatin1(fallbackOutputName), fallbackOutputRateHz,
                                              fallbackOutputBitDepth, eqEnabled, volume);
    }
    return SignalPathEvaluation::evaluate(track, device->name, device->nominalSampleRate, device->bitDepth, eqEnabled,
                                          volume);
}

std::vector<double> AudioDACInspectorService::supportedSampleRates(const std::vector<SampleRateRange>& ranges,
                                                                   double fallback)
{
    // The set gives both the ascending order and the removal of repeats when ranges overlap:
    // 44100–48000 and 48000–96000 together yield 44100, 48000, 88200 and 96000.
    std::set<double> rates;
    for (const SampleRateRange& range : ranges) {
        // A single rate is kept even when it is not a standard one: 50000–50000 gives 50000,
        // whereas a span of 49000–51000 gives nothing.
        if (std::abs(range.minimum - range.maximum) < singleRateWidthHz) {
            rates.insert(range.minimum);
            continue;
        }
        for (double standard : standardSampleRates) {
            if (standard >= range.minimum - rangeSlackHz && standard <= range.maximum + rangeSlackHz)
                rates.insert(standard);
        }
    }
    if (rates.empty())
        rates.insert(fallback);
    return {rates.begin(), rates.end()};
}
