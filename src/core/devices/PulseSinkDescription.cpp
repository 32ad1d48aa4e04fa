/*
 * Copies a libpulse sink record into Qt values and derives facts from the copy. The constructor
 * takes the fixed fields and then the whole property list; transport, alsaCard and alsaDevice
 * later read that list through property(), where a missing key and an empty value look alike.
 */
#include "core/devices/PulseSinkDescription.h"

#include <pulse/introspect.h>
#include <pulse/proplist.h>

namespace {

QString fromUtf8(const char* text)
{
    return text ? QString::fromUtf8(text) : QString();
}

bool namesDigitalDisplay(const QString& portOrProfile)
{
    return portOrProfile.contains(u"hdmi", Qt::CaseInsensitive)
           || portOrProfile.contains(u"displayport", Qt::CaseInsensitive);
}

bool hasKeyWithPrefix(const QHash<QString, QString>& properties, QStringView prefix)
{
    for (auto entry = properties.cbegin(); entry != properties.cend(); ++entry) {
        if (entry.key().startsWith(prefix))
            return true;
    }
    return false;
}

// Rejects empty, non-numeric and negative text: "2" gives 2, while "" and "-1" give no value.
std::optional<int> wholeNumber(const QString& text)
{
    bool ok = false;
    const int number = text.toInt(&ok);
    return ok && number >= 0 ? std::optional<int>(number) : std::nullopt;
}

} // namespace

PulseSinkDescription::PulseSinkDescription(const pa_sink_info& info)
    : index(info.index)
    , name(fromUtf8(info.name))
    , description(fromUtf8(info.description))
    , driver(fromUtf8(info.driver))
    , activePort(info.active_port ? fromUtf8(info.active_port->name) : QString())
    , sampleFormat(info.sample_spec.format)
    , sampleRate(info.sample_spec.rate)
    , channelCount(info.sample_spec.channels)
    , isHardware((info.flags & PA_SINK_HARDWARE) != 0)
{
    if (!info.proplist)
        return;
    // libpulse keeps its position in this pointer, which must be null to start at the first key.
    void* state = nullptr;
    // A value that is not text comes back as null; its key is still stored with an empty string,
    // so searches by key prefix find it.
    while (const char* key = pa_proplist_iterate(info.proplist, &state))
        properties.insert(QString::fromUtf8(key), fromUtf8(pa_proplist_gets(info.proplist, key)));
}

QString PulseSinkDescription::property(const char* key) const
{
    return properties.value(QString::fromUtf8(key));
}

// The first match wins, so the order of the tests is part of the result. Specific evidence comes
// before the general bus tests: a sink on bus "pci" with the active port "hdmi-output-0" is hdmi,
// and would be builtIn if the bus were tested first.
DACTransportKind PulseSinkDescription::transport() const
{
    const QString bus = property(PA_PROP_DEVICE_BUS).toLower();
    if (bus == u"usb")
        return DACTransportKind::usb;
    // The prefix also covers versioned names such as "bluez5".
    if (bus == u"bluetooth" || property(PA_PROP_DEVICE_API).startsWith(u"bluez"))
        return DACTransportKind::bluetooth;
    if (bus == u"thunderbolt")
        return DACTransportKind::thunderbolt;
    if (namesDigitalDisplay(activePort) || namesDigitalDisplay(property(PA_PROP_DEVICE_PROFILE_NAME)))
        return DACTransportKind::hdmi;
    // PulseAudio's module-raop-sink, or PipeWire's, whose sinks carry raop.* properties.
    if (driver.contains(u"raop") || hasKeyWithPrefix(properties, u"raop."))
        return DACTransportKind::airPlay;
    if (driver.contains(u"combine") || hasKeyWithPrefix(properties, u"combine."))
        return DACTransportKind::aggregate;
    // udev's device path names the bus when device.bus is not set ("pci-0000:00:1f.3", "platform-…").
    const QString busPath = property(PA_PROP_DEVICE_BUS_PATH);
    if (bus == u"pci" || bus == u"platform" || busPath.startsWith(u"pci-") || busPath.startsWith(u"platform-"))
        return DACTransportKind::builtIn;
    // Both conditions are needed: a sink without a bus that has the hardware flag falls through to
    // other, as does one with an unlisted bus.
    if (bus.isEmpty() && !isHardware)
        return DACTransportKind::virtualDevice;
    return DACTransportKind::other;
}

int PulseSinkDescription::bitDepthOf(pa_sample_format_t format)
{
    switch (format) {
    case PA_SAMPLE_U8:
    case PA_SAMPLE_ALAW:
    case PA_SAMPLE_ULAW:
        return 8;
    case PA_SAMPLE_S16LE:
    case PA_SAMPLE_S16BE:
        return 16;
    // The 24-in-32 formats occupy four bytes per sample but carry only 24 significant bits, so
    // they count as 24.
    case PA_SAMPLE_S24LE:
    case PA_SAMPLE_S24BE:
    case PA_SAMPLE_S24_32LE:
    case PA_SAMPLE_S24_32BE:
        return 24;
    case PA_SAMPLE_S32LE:
    case PA_SAMPLE_S32BE:
    case PA_SAMPLE_FLOAT32LE:
    case PA_SAMPLE_FLOAT32BE:
        return 32;
    default:
        return 0;
    }
}

std::optional<int> PulseSinkDescription::alsaCard() const
{
    return wholeNumber(property("alsa.card"));
}

// Falls back to 0, which is also a real device number; only alsaCard() can show that the sink has
// no ALSA properties.
int PulseSinkDescription::alsaDevice() const
{
    return wholeNumber(property("alsa.device")).value_or(0);
}
