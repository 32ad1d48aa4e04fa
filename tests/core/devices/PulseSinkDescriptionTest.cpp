/*
 * Checks how a sink's raw description, meaning its property list, driver, active port and hardware
 * flag, is turned into a transport kind, a bit depth and ALSA numbers. Each transport row is a
 * TransportCase that sinkWith turns into a PulseSinkDescription, so a row states only what matters
 * to it. Many rows carry two competing hints, and together they fix which hint wins. No sound
 * server is contacted; the descriptions are filled in by hand.
 */
#include "core/devices/PulseSinkDescription.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <utility>

namespace {

using Properties = std::initializer_list<std::pair<const char*, const char*>>;

// Rows are filled by position, and the fields with defaults come last so that a row can stop
// early. A new field belongs at the end with a default, or the existing rows change meaning.
struct TransportCase {
    const char* what;
    // An initializer_list does not own its pairs. They live as long as the array of cases in the
    // test, so a copy of a case must not outlive that array.
    Properties properties;
    DACTransportKind expected;
    const char* driver = "module-alsa-card.c";
    const char* activePort = "";
    bool isHardware = true;
};

// Only the fields that a row controls are set, along with a fixed name; the rest of the
// description keeps its defaults.
PulseSinkDescription sinkWith(const TransportCase& c)
{
    PulseSinkDescription sink;
    sink.name = QStringLiteral("sink");
    sink.driver = QString::fromUtf8(c.driver);
    sink.activePort = QString::fromUtf8(c.activePort);
    sink.isHardware = c.isHardware;
    for (const auto& [key, value] : c.properties)
        sink.properties.insert(QString::fromUtf8(key), QString::fromUtf8(value));
    return sink;
}

TEST(PulseSinkDescription, transportFollowsBusPortProfileAndDriver)
{
    // The rows settle precedence. A usb bus beats an HDMI profile, but an HDMI port or profile
    // beats a pci bus. A pci bus gives builtIn even with the null sink driver and no hardware
    // flag. A sink with no telling property is virtualDevice when it is not hardware and other
    // when it is, while an unlisted bus such as firewire gives other even without the flag.
    const TransportCase cases[] = {
        {"USB DAC", {{"device.bus", "usb"}, {"alsa.card", "1"}}, DACTransportKind::usb},
        {"USB with an HDMI-like profile stays USB", {{"device.bus", "usb"}, {"device.profile.name", "hdmi-stereo"}},
         DACTransportKind::usb},
        {"Bluetooth headset", {{"device.bus", "bluetooth"}, {"device.api", "bluez"}}, DACTransportKind::bluetooth,
         "module-bluez5-device.c"},
        {"Bluetooth known by its API only", {{"device.api", "bluez5"}}, DACTransportKind::bluetooth, "PipeWire"},
        {"Thunderbolt", {{"device.bus", "thunderbolt"}}, DACTransportKind::thunderbolt},
        {"HDMI port of a PCI card", {{"device.bus", "pci"}, {"alsa.card", "0"}}, DACTransportKind::hdmi,
         "module-alsa-card.c", "hdmi-output-0"},
        {"HDMI profile", {{"device.bus", "pci"}, {"device.profile.name", "hdmi-stereo-extra1"}},
         DACTransportKind::hdmi},
        {"DisplayPort port", {{"device.bus", "pci"}}, DACTransportKind::hdmi, "PipeWire", "[Out] DisplayPort2"},
        {"analog port of a PCI card", {{"device.bus", "pci"}, {"device.profile.name", "analog-stereo"}},
         DACTransportKind::builtIn, "module-alsa-card.c", "analog-output-speaker"},
        {"platform card", {{"device.bus", "platform"}}, DACTransportKind::builtIn},
        {"PCI card known by its path", {{"device.bus_path", "pci-0000:00:1f.3"}}, DACTransportKind::builtIn},
        {"SoC card known by its path", {{"device.bus_path", "platform-sound"}}, DACTransportKind::builtIn},
        {"PCI bus without an ALSA card", {{"device.bus", "pci"}}, DACTransportKind::builtIn, "module-null-sink.c", "",
         false},
        {"AirPlay through PulseAudio", {{"device.string", "192.0.2.7"}}, DACTransportKind::airPlay,
         "module-raop-sink.c", "", false},
        {"AirPlay through PipeWire", {{"raop.ip", "192.0.2.7"}, {"raop.port", "7000"}}, DACTransportKind::airPlay,
         "PipeWire", "", false},
        {"combined sink", {{"device.class", "filter"}}, DACTransportKind::aggregate, "module-combine-sink.c", "", false},
        {"PipeWire combined stream", {{"combine.mode", "sink"}}, DACTransportKind::aggregate, "PipeWire", "", false},
        {"null sink", {{"device.class", "abstract"}}, DACTransportKind::virtualDevice, "module-null-sink.c", "", false},
        {"PipeWire null sink", {{"media.class", "Audio/Sink"}}, DACTransportKind::virtualDevice, "PipeWire", "", false},
        {"hardware without a bus", {{"alsa.card", "2"}}, DACTransportKind::other},
        {"some other bus", {{"device.bus", "firewire"}}, DACTransportKind::other, "module-ffado.c", "", false},
    };
    for (const TransportCase& c : cases)
        EXPECT_EQ(sinkWith(c).transport(), c.expected) << c.what << ": " << sinkWith(c).transport().rawValue().toStdString();
}

TEST(PulseSinkDescription, bitDepthOfEverySampleFormat)
{
    // The result is the number of meaningful bits, not the storage size: the S24_32 formats keep
    // 24 bits in a 32-bit word and report 24. The invalid format gives 0.
    const struct {
        pa_sample_format_t format;
        int bits;
    } cases[] = {
        {PA_SAMPLE_U8, 8},         {PA_SAMPLE_ALAW, 8},        {PA_SAMPLE_ULAW, 8},        {PA_SAMPLE_S16LE, 16},
        {PA_SAMPLE_S16BE, 16},     {PA_SAMPLE_S24LE, 24},      {PA_SAMPLE_S24BE, 24},      {PA_SAMPLE_S24_32LE, 24},
        {PA_SAMPLE_S24_32BE, 24},  {PA_SAMPLE_S32LE, 32},      {PA_SAMPLE_S32BE, 32},      {PA_SAMPLE_FLOAT32LE, 32},
        {PA_SAMPLE_FLOAT32BE, 32}, {PA_SAMPLE_INVALID, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PulseSinkDescription::bitDepthOf(c.format), c.bits) << "format " << c.format;
}

TEST(PulseSinkDescription, alsaCardAndDeviceFromTheProperties)
{
    PulseSinkDescription sink;
    // A missing card yields no value, because 0 is a real card number. A missing device number
    // simply reads as 0.
    EXPECT_FALSE(sink.alsaCard());
    EXPECT_EQ(sink.alsaDevice(), 0);
    sink.properties.insert(QStringLiteral("alsa.card"), QStringLiteral("2"));
    sink.properties.insert(QStringLiteral("alsa.device"), QStringLiteral("3"));
    EXPECT_EQ(sink.alsaCard(), 2);
    EXPECT_EQ(sink.alsaDevice(), 3);
    // Each insert replaces the previous card value. Empty text, letters, a negative number and a
    // fraction must all read as no card, and not as card 0 or 1.
    for (const char* bad : {"", "x", "-1", "1.5"}) {
        sink.properties.insert(QStringLiteral("alsa.card"), QString::fromLatin1(bad));
        EXPECT_FALSE(sink.alsaCard()) << bad;
    }
}

} // namespace
