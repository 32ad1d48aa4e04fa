/*
 * Compares what the inspector service reports with the sinks of the tests' PulseAudio server,
 * using pactl as a second witness for indexes and for the default. Card rates are read from a
 * fixture tree handed to the service's constructor, so they do not depend on the machine's sound
 * cards. The tests share the server's state: several expect exactly three sinks with test_cd44 as
 * the default, so those that add a sink or switch the default do it through objects bound to a
 * scope.
 */
#include "core/devices/AudioDACInspectorService.h"
#include "core/devices/AudioDeviceError.h"
#include "support/EnvironmentOverride.h"
#include "support/SoundServerTest.h"
#include "support/SoundServerTools.h"

#include <pulse/def.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <thread>

namespace {

// The macro has to expand to a string literal, since it is joined to the path at compile time.
const QString fixtureRoot = QStringLiteral(ZORV_DEVICES_FIXTURES "/proc-asound");

// The sink's index as pactl shows it.
std::uint32_t indexOfSink(const QString& name)
{
    // The short listing separates its columns by tabs, index first and name second.
    // QStringList::value gives an empty string for a column that is not there, so the empty last
    // line is passed over without an out-of-range access.
    for (const QString& line : pactl({QStringLiteral("list"), QStringLiteral("short"), QStringLiteral("sinks")}).split(u'\n')) {
        const QStringList columns = line.split(u'\t');
        if (columns.value(1) == name)
            return columns.value(0).toUInt();
    }
    ADD_FAILURE() << "no sink " << name.toStdString();
    return PA_INVALID_INDEX;
}

class AudioDACInspectorServiceTest : public SoundServerTest {
protected:
    // The pointer leads into the caller's vector: keep that vector in a named variable for as long
    // as the pointer is used, and never pass a temporary whose result is kept.
    static const AudioDACDevice* find(const std::vector<AudioDACDevice>& devices, const QString& uid)
    {
        const auto found = std::find_if(devices.begin(), devices.end(),
                                        [&](const AudioDACDevice& device) { return device.uid == uid; });
        return found == devices.end() ? nullptr : &*found;
    }

    AudioDACInspectorService inspector {fixtureRoot};
};

TEST_F(AudioDACInspectorServiceTest, listsEverySinkWithItsFacts)
{
    const std::vector<AudioDACDevice> devices = inspector.listOutputDevices();
    // The values follow the order in which the fields are declared, so a field inserted in the
    // middle of the struct shifts them all. Each of the three sinks supports one rate, its nominal
    // one.
    AudioDACDevice cd {indexOfSink(QStringLiteral("test_cd44")), QStringLiteral("test_cd44"),
                       QStringLiteral("Test CD 44.1 kHz"), QStringLiteral("Test Vendor"), DACTransportKind::usb,
                       44100, {44100}, 2, 16, true};
    AudioDACDevice hiRes {indexOfSink(QStringLiteral("test_hires96")), QStringLiteral("test_hires96"),
                          QStringLiteral("Test HiRes 96 kHz"), QString(), DACTransportKind::builtIn,
                          96000, {96000}, 2, 24, false};
    AudioDACDevice dvd {indexOfSink(QStringLiteral("test_dvd48")), QStringLiteral("test_dvd48"),
                        QStringLiteral("Test 48 kHz"), QString(), DACTransportKind::bluetooth,
                        48000, {48000}, 2, 32, false};
    // Comparing whole vectors fixes the order of the sinks as well as their facts.
    EXPECT_EQ(devices, (std::vector<AudioDACDevice> {cd, hiRes, dvd}));
    EXPECT_EQ(inspector.requireOutputDevices(), devices);
    EXPECT_EQ(inspector.activeDefaultOutputDevice(), cd);
    // The first sink of the server is index 0, a real device: the default's index is an optional, since
    // 0 cannot stand for a failed query.
    EXPECT_EQ(cd.id, 0u);
    EXPECT_EQ(inspector.defaultOutputDeviceID(), std::optional<std::uint32_t>(0));
    EXPECT_EQ(inspector.soundServer(), SoundServerKind::pulseAudio);
}

TEST_F(AudioDACInspectorServiceTest, answersSeveralThreadsAtOnce)
{
    constexpr int listingsPerThread = 5;
    const std::vector<AudioDACDevice> expected = inspector.listOutputDevices();
    // Without this check a failed listing, which comes back empty, would equal an empty
    // expectation in each thread and the test would pass for nothing.
    ASSERT_EQ(expected.size(), 3u);
    std::array<int, 4> matching {};
    std::vector<std::thread> threads;
    // Each thread adds to an array element of its own, so the counters need no lock; they are read
    // after the joins. A pass adds 1 if both answers are right and 0 otherwise, so a full 5 means
    // that no call went wrong.
    for (int& count : matching) {
        threads.emplace_back([&] {
            for (int i = 0; i < listingsPerThread; ++i)
                count += inspector.listOutputDevices() == expected && inspector.soundServer() == SoundServerKind::pulseAudio;
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    for (int count : matching)
        EXPECT_EQ(count, listingsPerThread);
}

TEST_F(AudioDACInspectorServiceTest, alsaSinksOfferTheRatesTheirCardLists)
{
    // The rates come from the card and device numbers, not from the sink, which runs at 48000
    // throughout. Devices 3 and 0 of card 0 differ (only the first lists 88200), so the device
    // number counts as well. Both are on the pci bus yet one is hdmi and the other builtIn, so the
    // bus alone does not settle the transport. Card 9 is not in the fixture, and the list falls
    // back to the sink's 48000.
    const struct {
        const char* name;
        const char* properties;
        DACTransportKind transport;
        std::vector<double> rates;
    } cases[] = {
        {"test_alsa_usb", "device.description='USB DAC' device.bus=usb alsa.card=1 alsa.device=0",
         DACTransportKind::usb, {44100, 48000, 88200, 96000, 176400, 192000}},
        {"test_alsa_hdmi", "device.description='HDMI' device.bus=pci alsa.card=0 alsa.device=3 device.profile.name=hdmi-stereo",
         DACTransportKind::hdmi, {44100, 48000, 88200, 96000, 192000}},
        {"test_alsa_analog", "device.description='Speakers' device.bus=pci alsa.card=0 alsa.device=0",
         DACTransportKind::builtIn, {44100, 48000, 96000, 192000}},
        {"test_alsa_missing", "device.description='Gone' device.bus=usb alsa.card=9", DACTransportKind::usb, {48000}},
    };
    for (const auto& c : cases) {
        const LoadedNullSink sink(QString::fromLatin1(c.name), QString::fromLatin1(c.properties));
        const std::vector<AudioDACDevice> devices = inspector.listOutputDevices();
        const AudioDACDevice* device = find(devices, QString::fromLatin1(c.name));
        ASSERT_NE(device, nullptr) << c.name;
        EXPECT_EQ(device->transport, c.transport) << c.name;
        EXPECT_EQ(device->supportedSampleRates, c.rates) << c.name;
        EXPECT_EQ(device->nominalSampleRate, 48000) << c.name;
    }
}

TEST_F(AudioDACInspectorServiceTest, switchesTheServersDefaultOutput)
{
    // Makes test_cd44 the default first, so that going to test_hires96 is a real change.
    const DefaultSinkSwitch restore(QStringLiteral("test_cd44"));
    const std::uint32_t hiRes = indexOfSink(QStringLiteral("test_hires96"));
    ASSERT_TRUE(inspector.setDefaultOutputDevice(hiRes));
    EXPECT_EQ(pactl({QStringLiteral("get-default-sink")}), QStringLiteral("test_hires96"));
    EXPECT_TRUE(pactl({QStringLiteral("info")}).contains(QStringLiteral("Default Sink: test_hires96")));
    EXPECT_EQ(inspector.defaultOutputDeviceID(), hiRes);
    const std::optional<AudioDACDevice> active = inspector.activeDefaultOutputDevice();
    ASSERT_TRUE(active);
    EXPECT_EQ(active->uid, QStringLiteral("test_hires96"));
    EXPECT_TRUE(active->isDefaultOutput);
    const std::vector<AudioDACDevice> devices = inspector.listOutputDevices();
    // Exactly one: the former default has to lose its flag when the new one gains it.
    EXPECT_EQ(std::count_if(devices.begin(), devices.end(), [](const AudioDACDevice& d) { return d.isDefaultOutput; }), 1);
}

TEST_F(AudioDACInspectorServiceTest, refusesAnUnknownDefaultAndKeepsTheOldOne)
{
    // A default other than the usual test_cd44, so that a reset to the usual one would not pass
    // for an unchanged default.
    const DefaultSinkSwitch restore(QStringLiteral("test_dvd48"));
    // PA_INVALID_INDEX itself is the library's mark for "no index"; one less is an ordinary number
    // that no sink here has.
    EXPECT_FALSE(inspector.setDefaultOutputDevice(PA_INVALID_INDEX - 1));
    EXPECT_EQ(pactl({QStringLiteral("get-default-sink")}), QStringLiteral("test_dvd48"));
}

TEST_F(AudioDACInspectorServiceTest, pulseAudioCannotLockTheRate)
{
    const std::uint32_t cd = indexOfSink(QStringLiteral("test_cd44"));
    // Even 44100, the rate the sink already runs at, is refused, so the refusal does not depend on
    // the value.
    for (double rate : {44100.0, 96000.0, 0.0, -48000.0, 44100.5})
        EXPECT_FALSE(inspector.setNominalSampleRate(rate, cd)) << rate;
    const std::vector<AudioDACDevice> devices = inspector.listOutputDevices();
    ASSERT_NE(find(devices, QStringLiteral("test_cd44")), nullptr);
    EXPECT_EQ(find(devices, QStringLiteral("test_cd44"))->nominalSampleRate, 44100);
}

TEST_F(AudioDACInspectorServiceTest, signalPathUsesTheGivenDeviceElseTheDefault)
{
    AudioTrack track;
    track.codec = AudioCodecKind::flac;
    track.sampleRate = 96000;
    track.bitDepth = 24;
    // With no device given the default sink is used: a 96000/24 track on its 44100/16 comes out as
    // downsampling.
    const SignalPathEvaluation onDefault = inspector.evaluateSignalPath(track, false, 1, std::nullopt);
    EXPECT_EQ(onDefault, (SignalPathEvaluation {SignalPathMatchState::downsampling, 96000, 24, 44100, 16,
                                                QStringLiteral("Test CD 44.1 kHz"), false, 1}));
    const std::vector<AudioDACDevice> devices = inspector.listOutputDevices();
    const AudioDACDevice* hiRes = find(devices, QStringLiteral("test_hires96"));
    ASSERT_NE(hiRes, nullptr);
    // The same track fits this sink's 96000/24 exactly. Active processing, or a volume below 1,
    // leaves the rates matched but takes away the bit-perfect state.
    EXPECT_EQ(inspector.evaluateSignalPath(track, false, 1, *hiRes).state, SignalPathMatchState::bitPerfectMatch);
    EXPECT_EQ(inspector.evaluateSignalPath(track, true, 1, *hiRes).state, SignalPathMatchState::dspActiveMatch);
    const SignalPathEvaluation quieter = inspector.evaluateSignalPath(track, false, 0.85, *hiRes);
    EXPECT_EQ(quieter.state, SignalPathMatchState::dspActiveMatch) << "the volume scales the samples";
    EXPECT_EQ(quieter.volume, 0.85);
}

TEST_F(AudioDACInspectorServiceTest, withoutAServerEveryOperationFallsBack)
{
    // The inspector already exists at this point, so the test also shows that the server address
    // is looked up at each call.
    const EnvironmentOverride gone("PULSE_SERVER", "unix:/nonexistent/zorvmusic-test/native");
    EXPECT_TRUE(inspector.listOutputDevices().empty());
    EXPECT_FALSE(inspector.defaultOutputDeviceID());
    EXPECT_FALSE(inspector.activeDefaultOutputDevice());
    // Index 0 is a real sink on the tests' server, so it is the lack of a server that makes these
    // two calls fail.
    EXPECT_FALSE(inspector.setDefaultOutputDevice(0));
    EXPECT_FALSE(inspector.setNominalSampleRate(48000, 0));
    EXPECT_EQ(inspector.soundServer(), SoundServerKind::pulseAudio);
    // Where listOutputDevices returns an empty list, this variant throws, which lets a caller tell
    // a server without sinks from no server at all.
    try {
        inspector.requireOutputDevices();
        ADD_FAILURE() << "no error";
    } catch (const AudioDeviceError& error) {
        EXPECT_TRUE(error.description().startsWith(QStringLiteral("The sound server cannot be reached: ")))
            << error.description().toStdString();
    }
    const SignalPathEvaluation idle = inspector.evaluateSignalPath(std::nullopt, false, 1, std::nullopt);
    EXPECT_EQ(idle, (SignalPathEvaluation {SignalPathMatchState::idle, 0, 0, 48000, 24, QStringLiteral("System Output"), false, 1}));
    EXPECT_EQ(idle.compactPillText(), QStringLiteral("System Output"));
}

} // namespace
