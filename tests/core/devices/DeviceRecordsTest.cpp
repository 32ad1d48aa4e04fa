/*
 * Pins down the small value types that describe an output device: its transport, its rates, the
 * sound server behind it and the verdict shown as a badge. The enum-like types are checked with
 * tables that go from case to raw text and back, so a changed spelling or a lost case fails here.
 * The device record is built by deviceWithRates and probed at the edges of its rate rules. None of
 * these tests needs a sound server.
 */
#include "core/devices/AudioDACDevice.h"
#include "core/devices/DACTransportKind.h"
#include "core/devices/SignalPathMatchState.h"
#include "core/devices/SoundServerKind.h"
#include "support/TemporaryHome.h"

#include <gtest/gtest.h>

namespace {

TEST(DACTransportKind, factsOfEveryCase)
{
    const struct {
        DACTransportKind kind;
        const char* raw;
        const char* label;
        const char* symbol;
    } cases[] = {
        {DACTransportKind::builtIn, "builtIn", "Built-in", "laptopcomputer"},
        {DACTransportKind::usb, "usb", "USB DAC", "cable.connector"},
        {DACTransportKind::bluetooth, "bluetooth", "Bluetooth", "headphones"},
        {DACTransportKind::airPlay, "airPlay", "AirPlay", "airplayaudio"},
        {DACTransportKind::thunderbolt, "thunderbolt", "Thunderbolt", "bolt.horizontal.fill"},
        {DACTransportKind::hdmi, "hdmi", "HDMI / DisplayPort", "display"},
        {DACTransportKind::virtualDevice, "virtual", "Virtual", "waveform.circle"},
        {DACTransportKind::aggregate, "aggregate", "Aggregate", "square.stack.3d.up"},
        {DACTransportKind::other, "other", "External", "hifispeaker.fill"},
    };
    // The loop below uses one index for both the table and allCases(), so the sizes must agree
    // before it starts. A newly added case fails here until it gets a row, and the rows must
    // follow the order of allCases().
    ASSERT_EQ(std::size(cases), DACTransportKind::allCases().size());
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const auto& c = cases[i];
        EXPECT_EQ(DACTransportKind::allCases()[i], c.kind) << "case order";
        EXPECT_EQ(c.kind.rawValue(), QString::fromLatin1(c.raw));
        EXPECT_EQ(c.kind.label(), QString::fromLatin1(c.label));
        EXPECT_EQ(c.kind.symbolName(), QString::fromLatin1(c.symbol));
        EXPECT_EQ(DACTransportKind::fromRawValue(QString::fromLatin1(c.raw)), c.kind);
    }
    // Raw values match exactly, case included. "virtualDevice" is the name in code, while the
    // stored text is "virtual", so it must be refused like any unknown word.
    for (const char* raw : {"USB", "virtualDevice", "", "builtin"})
        EXPECT_FALSE(DACTransportKind::fromRawValue(QString::fromLatin1(raw))) << raw;
}

// Sets only the two rate fields and leaves the others at their defaults, so two devices built from
// the same rates compare equal.
AudioDACDevice deviceWithRates(std::vector<double> rates, double nominal = 44100)
{
    AudioDACDevice device;
    device.nominalSampleRate = nominal;
    device.supportedSampleRates = std::move(rates);
    return device;
}

TEST(AudioDACDevice, supportsARateWithinTenHertz)
{
    const AudioDACDevice device = deviceWithRates({44100, 96000});
    // The distance must be strictly below 10 Hz, in either direction. 44105 is 5 Hz from 44100 and
    // passes, 44110 and 44090 are exactly 10 Hz away and fail, and 96009.9 passes through the
    // second rate in the list.
    const struct {
        double rate;
        bool supported;
    } cases[] = {
        {44100, true}, {44105, true}, {44090.5, true}, {44110, false}, {44090, false}, {48000, false}, {96009.9, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(device.supportsSampleRate(c.rate), c.supported) << c.rate;
}

TEST(AudioDACDevice, hiResNeedsARateOfAtLeast88200)
{
    // One rate of 88200 or more is enough, whatever else the list holds. 88199 falls just short,
    // and an empty list gives false.
    EXPECT_TRUE(deviceWithRates({44100, 96000}).supportsHiRes());
    EXPECT_TRUE(deviceWithRates({88200}).supportsHiRes());
    EXPECT_FALSE(deviceWithRates({44100, 48000, 88199}).supportsHiRes());
    EXPECT_FALSE(deviceWithRates({}).supportsHiRes());
}

TEST(AudioDACDevice, nominalRateReadsInKilohertz)
{
    // The rate is divided by 1000 and a zero decimal is dropped: 44100 gives 44.1, but 192000
    // gives 192 and not 192.0.
    EXPECT_EQ(deviceWithRates({}, 44100).formattedNominalRate(), QStringLiteral("44.1 kHz"));
    EXPECT_EQ(deviceWithRates({}, 192000).formattedNominalRate(), QStringLiteral("192 kHz"));
}

TEST(AudioDACDevice, equalOnlyWhenEveryFieldIs)
{
    AudioDACDevice a = deviceWithRates({44100});
    a.uid = QStringLiteral("sink");
    AudioDACDevice b = a;
    EXPECT_EQ(a, b);
    b.isDefaultOutput = true;
    EXPECT_NE(a, b);
    // Starts again from an equal copy, so that the list of rates is the only difference the next
    // comparison can see.
    b = a;
    b.supportedSampleRates.push_back(48000);
    EXPECT_NE(a, b);
}

// PipeWire's name contains "PulseAudio" as well, so finding PipeWire in the text has to win over
// the other match. An empty name falls back to pulseAudio.
TEST(SoundServerKind, pipeWireAnswersUnderItsOwnNameInsideThePulseAudioOne)
{
    EXPECT_EQ(SoundServerKind::fromServerName(u"pulseaudio"), SoundServerKind::pulseAudio);
    EXPECT_EQ(SoundServerKind::fromServerName(u"PulseAudio (on PipeWire 0.3.65)"), SoundServerKind::pipeWire);
    EXPECT_EQ(SoundServerKind::fromServerName(u""), SoundServerKind::pulseAudio);
    EXPECT_EQ(SoundServerKind(SoundServerKind::pipeWire).displayName(), QStringLiteral("PipeWire"));
    EXPECT_EQ(SoundServerKind(SoundServerKind::pulseAudio).displayName(), QStringLiteral("PulseAudio"));
}

TEST(SignalPathMatchState, badgesInEnglishAndTurkishNameTheSoundServerThatUpsamples)
{
    const TemporaryHome home;
    // The two upsampling rows differ only in the server, which shows that this badge takes its
    // first word from it. The downsampling badge names the DAC even though its row passes
    // pipeWire.
    const struct {
        SignalPathMatchState state;
        const char* raw;
        SoundServerKind server;
        const char* english;
        const char* turkish;
    } cases[] = {
        {SignalPathMatchState::idle, "idle", SoundServerKind::pulseAudio, "Standby", "Hazır"},
        {SignalPathMatchState::bitPerfectMatch, "bitPerfectMatch", SoundServerKind::pulseAudio,
         "Bit-Perfect Rate Match", "Bit-Perfect Örnekleme Eşleşmesi"},
        {SignalPathMatchState::dspActiveMatch, "dspActiveMatch", SoundServerKind::pipeWire,
         "Rate Matched + 10-Band EQ", "Eşleşmiş Hız + 10-Bant EQ"},
        {SignalPathMatchState::upsampling, "upsampling", SoundServerKind::pulseAudio, "PulseAudio Upsampling",
         "PulseAudio Yukarı Örnekleme"},
        {SignalPathMatchState::upsampling, "upsampling", SoundServerKind::pipeWire, "PipeWire Upsampling",
         "PipeWire Yukarı Örnekleme"},
        {SignalPathMatchState::downsampling, "downsampling", SoundServerKind::pipeWire, "DAC Downsampling",
         "DAC Aşağı Örnekleme"},
        {SignalPathMatchState::lossySource, "lossySource", SoundServerKind::pulseAudio, "Lossy Stream",
         "Kayıplı Akış"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.state.rawValue(), QString::fromLatin1(c.raw));
        EXPECT_EQ(SignalPathMatchState::fromRawValue(QString::fromLatin1(c.raw)), c.state);
        // The expected texts hold letters and signs outside Latin-1, so they are read as UTF-8,
        // unlike the plain ASCII raw values above.
        EXPECT_EQ(c.state.badgeLabel(ZorvLanguage::en, c.server), QString::fromUtf8(c.english));
        EXPECT_EQ(c.state.badgeLabel(ZorvLanguage::tr, c.server), QString::fromUtf8(c.turkish));
    }
    // Compared with a number and not with the table, because upsampling takes two of the seven
    // rows.
    EXPECT_EQ(SignalPathMatchState::allCases().size(), 6u);
}

} // namespace
