#pragma once

#include "core/devices/DACTransportKind.h"

#include <pulse/def.h>
#include <pulse/sample.h>

#include <QHash>
#include <QString>

#include <cstdint>
#include <optional>

struct pa_sink_info;

// What the sound server says about one sink, copied out of libpulse's callback so that it can be read
// after the call. A plain value; the derived facts are pure functions of it.
struct PulseSinkDescription {
    std::uint32_t index = PA_INVALID_INDEX;
    QString name;
    QString description;
    QString driver;     // "module-null-sink.c", "module-alsa-card.c", "PipeWire"
    QString activePort; // the active port's name; empty for sinks without ports
    QHash<QString, QString> properties;
    pa_sample_format_t sampleFormat = PA_SAMPLE_INVALID;
    std::uint32_t sampleRate = 0;
    int channelCount = 0;
    bool isHardware = false; // the server drives a real device (PA_SINK_HARDWARE)

    PulseSinkDescription() = default;
    explicit PulseSinkDescription(const pa_sink_info& info);

    // Empty when the property is not set.
    QString property(const char* key) const;

    // By the bus first (USB, Bluetooth, Thunderbolt), then an HDMI or DisplayPort port or profile,
    // AirPlay (RAOP) and combined sinks, PCI and platform cards (built in), sinks without a bus that
    // drive no hardware (virtual), and other for the rest.
    DACTransportKind transport() const;

    // The bits per sample of a sample format: 32 for float32 and s32, 24 for s24 and s24-in-32, 16 for
    // s16, 8 for u8, A-law and µ-law; 0 for an invalid format.
    static int bitDepthOf(pa_sample_format_t format);

    // The ALSA card and PCM device behind the sink, when it is an ALSA device.
    std::optional<int> alsaCard() const;
    int alsaDevice() const;
};
