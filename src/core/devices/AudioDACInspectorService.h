#pragma once

#include "core/devices/AlsaPlaybackDevice.h"
#include "core/devices/AudioDACDevice.h"
#include "core/devices/SampleRateRange.h"
#include "core/devices/SignalPathEvaluation.h"
#include "core/devices/SoundServerKind.h"
#include "core/model/AudioTrack.h"

#include <QString>

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

// The output devices of the sound server (its sinks): listing them, reading and switching the default
// output, locking the output rate, and judging the signal path to one of them.
//
// Threads: every member may be called from any thread, several at once. Each operation opens its own
// connection to the server and closes it before returning: the service keeps nothing between calls,
// so there is no lock to share and no connection to go stale when the server restarts. Connecting and
// listing take about 20 ms against a local server, and these operations run on demand only. Every
// operation blocks until the server has answered (libpulse's timeouts bound the wait): call them off
// the GUI thread.
//
// Failures are absorbed as the operations below say (an empty list, false, none), except in the
// require… members, which throw AudioDeviceError naming the cause for callers that report it.
class AudioDACInspectorService {
public:
    static constexpr std::array<double, 8> standardSampleRates = {44100, 48000, 88200, 96000,
                                                                  176400, 192000, 352800, 384000};
    static constexpr const char* defaultProcAsoundRoot = "/proc/asound";

    // The output named when no device is known.
    static constexpr const char* fallbackOutputName = "System Output";
    static constexpr double fallbackOutputRateHz = 48000;
    static constexpr int fallbackOutputBitDepth = 24;

    // Values for what a sink does not say.
    static constexpr const char* unnamedOutputName = "Audio Output";
    static constexpr int unknownBitDepth = 24;

    // `procAsoundRoot` is where ALSA cards' rate lists are read (tests point it at copies).
    explicit AudioDACInspectorService(QString procAsoundRoot = QString::fromLatin1(defaultProcAsoundRoot));

    // Every sink with at least one channel, in the server's order; empty when the server cannot be asked.
    std::vector<AudioDACDevice> listOutputDevices() const;
    std::vector<AudioDACDevice> requireOutputDevices() const;

    // The sound cards' playback devices, which a direct output opens without the sound server (see
    // AlsaDeviceCatalog), then the ALSA PCMs named in the environment variable below (comma-separated,
    // for PCMs of the user's own ALSA configuration); empty without either. Needs no sound server.
    std::vector<AlsaPlaybackDevice> directOutputDevices() const;
    static constexpr const char* namedPcmsVariable = "ZORVMUSIC_ALSA_PCMS";

    // The default sink's index; none when the query fails or there is no default. (Index 0 is a real
    // sink, so it cannot stand for a failure.)
    std::optional<std::uint32_t> defaultOutputDeviceID() const;
    // The listed device marked default, else the first listed, else none.
    std::optional<AudioDACDevice> activeDefaultOutputDevice() const;

    // True when the server accepted the sink with index `id` as its default.
    bool setDefaultOutputDevice(std::uint32_t id) const;

    // PipeWire only: forces the graph's clock rate (clock.force-rate in its settings metadata, through
    // pw-metadata) when `id` is the default sink, which the player plays to. False on PulseAudio, which
    // cannot change a running sink's rate, for any other device, for a rate that is not a positive
    // whole number the server can carry, and when pw-metadata fails. The rate the sink then reports
    // may follow later: re-read the devices.
    bool setNominalSampleRate(double rateHz, std::uint32_t id) const;

    // The sound server that answers; PulseAudio when none does (that is the protocol spoken).
    SoundServerKind soundServer() const;

    // SignalPathEvaluation::evaluate on `outputDevice`, else the active default device, else the
    // fallback output, with the player's `volume`.
    SignalPathEvaluation evaluateSignalPath(const std::optional<AudioTrack>& track, bool eqEnabled, double volume,
                                            const std::optional<AudioDACDevice>& outputDevice) const;

    // The listed rates for what a device offers: single rates as they are, and for a span every
    // standard rate within it (1 Hz of slack at both ends); [fallback] when that leaves nothing.
    // Ascending, without repeats.
    static std::vector<double> supportedSampleRates(const std::vector<SampleRateRange>& ranges, double fallback);

private:
    QString m_procAsoundRoot;
};
