/*
 * Tests how a sound card's playback rates are read from ALSA's text files and reduced to a list of
 * usable rates. Two parsers, one for USB streams and one for HDA codecs, turn text into ranges;
 * read() chooses the file by card and device below a given root. supportedSampleRates then turns
 * the ranges into sorted single rates, and the last test runs that whole path on the USB fixture.
 */
#include "core/devices/AlsaCardRates.h"
#include "core/devices/AudioDACInspectorService.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

// The macro has to expand to a string literal, because the compiler joins it to the path that
// follows before QStringLiteral makes one string of both.
const QString fixtureRoot = QStringLiteral(ZORV_DEVICES_FIXTURES "/proc-asound");

// A file that cannot be opened marks the test as failed but still returns an empty text. ASSERT is
// no choice here, since it needs a function that returns void.
QString fixtureText(const QString& relativePath)
{
    QFile file(fixtureRoot + u'/' + relativePath);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << relativePath.toStdString();
    return QString::fromUtf8(file.readAll());
}

// Builds the form in which the parsers return a listed rate: a range whose two ends are equal, so
// 44100 becomes {44100, 44100}.
std::vector<SampleRateRange> singles(std::initializer_list<double> rates)
{
    std::vector<SampleRateRange> ranges;
    for (double rate : rates)
        ranges.push_back({rate, rate});
    return ranges;
}

// Spells out the ranges for a failure message, for example " [44100.000000, 192000.000000]".
std::string describe(const std::vector<SampleRateRange>& ranges)
{
    std::string text;
    for (const SampleRateRange& range : ranges)
        text += " [" + std::to_string(range.minimum) + ", " + std::to_string(range.maximum) + "]";
    return text;
}

TEST(AlsaCardRates, usbStreamListsThePlaybackRatesOfEveryAltset)
{
    // Listed rates come back one by one and a span as a single range. Vectors compare in order and
    // with repeats, so the parser must keep the sequence of the file.
    std::vector<SampleRateRange> expected = singles({44100, 48000, 88200, 96000});
    expected.push_back({44100, 192000});
    // The capture interface's 16 and 32 kHz are not the output's.
    const std::vector<SampleRateRange> found = AlsaCardRates::fromUsbStream(fixtureText(QStringLiteral("card1/stream0")));
    EXPECT_EQ(found, expected) << describe(found);
}

TEST(AlsaCardRates, usbStreamWhilePlayingAndWithoutPlayback)
{
    // While a stream plays, its status block has Interface, Altset and frequency lines of its own.
    // The momentary 48000 Hz must not be taken for an offered rate; the Rates line alone counts,
    // and its continuous span becomes one range.
    const QString running = QStringLiteral("DAC at usb-0000:00:14.0-1, full speed : USB Audio\n\n"
                                           "Playback:\n"
                                           "  Status: Running\n"
                                           "    Interface = 1\n"
                                           "    Altset = 1\n"
                                           "    Packet Size = 196\n"
                                           "    Momentary freq = 48000 Hz (0x30.0000)\n"
                                           "  Interface 1\n"
                                           "    Altset 1\n"
                                           "    Format: S24_3LE\n"
                                           "    Rates: 8000 - 96000 (continuous)\n");
    EXPECT_EQ(AlsaCardRates::fromUsbStream(running), (std::vector<SampleRateRange> {{8000, 96000}}));
    const QString captureOnly = QStringLiteral("Mic at usb-0000:00:14.0-2 : USB Audio\n\nCapture:\n"
                                               "  Interface 1\n    Altset 1\n    Rates: 48000\n");
    EXPECT_TRUE(AlsaCardRates::fromUsbStream(captureOnly).empty());
    EXPECT_TRUE(AlsaCardRates::fromUsbStream(u"").empty());
}

TEST(AlsaCardRates, hdaCodecListsItsAnalogOrItsDigitalOutputs)
{
    // The flag chooses digital outputs when true and analog ones when false. The analog answer
    // holds the same four rates twice: the parser keeps repeats, and supportedSampleRates removes
    // them later.
    const QString codec = fixtureText(QStringLiteral("card0/codec#0"));
    // The capture converter's 16 and 32 kHz are not an output's.
    EXPECT_EQ(AlsaCardRates::fromHdaCodec(codec, false), singles({44100, 48000, 96000, 192000, 44100, 48000, 96000, 192000}));
    EXPECT_EQ(AlsaCardRates::fromHdaCodec(codec, true), singles({44100, 48000, 88200, 96000, 192000}));
}

TEST(AlsaCardRates, hdaCodecFallsBackToItsDefaultRatesOnlyForOutputsItHas)
{
    // The output node has no PCM block, so the codec's default rates, 44100 and 48000, stand in
    // for it. The input node's 32000 must not slip in. Asked for digital outputs, which this codec
    // lacks, the parser must return nothing and not the defaults.
    const QString analogOnly = QStringLiteral("Codec: Test\n"
                                              "Default PCM:\n"
                                              "    rates [0x60]: 44100 48000\n"
                                              "    bits [0x2]: 16\n"
                                              "Node 0x02 [Audio Output] wcaps 0x41d: Stereo Amp-Out\n"
                                              "  Converter: stream=0, channel=0\n"
                                              "Node 0x08 [Audio Input] wcaps 0x10051b: Stereo Amp-In\n"
                                              "  PCM:\n"
                                              "    rates [0x10]: 32000\n");
    EXPECT_EQ(AlsaCardRates::fromHdaCodec(analogOnly, false), singles({44100, 48000}));
    EXPECT_TRUE(AlsaCardRates::fromHdaCodec(analogOnly, true).empty());
}

TEST(AlsaCardRates, readsTheFilesOfTheCardAndDevice)
{
    // The arguments are the root folder, the card, the device and whether digital outputs are
    // wanted. Card 1 is answered from its USB stream file and card 0 from its codec file. A
    // missing file, card or root gives an empty list and no error.
    EXPECT_EQ(AlsaCardRates::read(fixtureRoot, 1, 0, false),
              AlsaCardRates::fromUsbStream(fixtureText(QStringLiteral("card1/stream0"))));
    EXPECT_EQ(AlsaCardRates::read(fixtureRoot, 0, 3, true), singles({44100, 48000, 88200, 96000, 192000}));
    EXPECT_TRUE(AlsaCardRates::read(fixtureRoot, 1, 1, false).empty()) << "no stream1 and no codec";
    EXPECT_TRUE(AlsaCardRates::read(fixtureRoot, 7, 0, false).empty());
    EXPECT_TRUE(AlsaCardRates::read(QStringLiteral("/nonexistent"), 0, 0, false).empty());
}

TEST(SupportedSampleRates, singleRatesStayAndSpansHoldTheStandardRatesWithin)
{
    // A range with equal or nearly equal ends gives its lower end, standard rate or not. A wider
    // range gives just the standard rates within it. The result is sorted without repeats, and the
    // fallback is used when the ranges yield nothing, as for 8000 to 32000.
    const struct {
        const char* what;
        std::vector<SampleRateRange> ranges;
        double fallback;
        std::vector<double> expected;
    } cases[] = {
        {"two single rates", {{44100, 44100}, {96000, 96000}}, 48000, {44100, 96000}},
        {"a span of two standard rates", {{44100, 48000}}, 44100, {44100, 48000}},
        {"a span without a standard rate", {{8000, 32000}}, 32000, {32000}},
        {"nothing offered", {}, 48000, {48000}},
        {"a wide span", {{8000, 192000}}, 48000, {44100, 48000, 88200, 96000, 176400, 192000}},
        {"a span's ends with slack", {{44100.9, 47999.1}}, 44100, {44100, 48000}},
        {"beyond the slack", {{44101.5, 47998.5}}, 44100, {44100}},
        {"a single non-standard rate", {{32000, 32000}}, 48000, {32000}},
        {"almost single", {{44100, 44100.5}}, 48000, {44100}},
        {"repeats and order", {{96000, 96000}, {44100, 48000}, {48000, 48000}}, 48000, {44100, 48000, 96000}},
        {"everything", {{1, 1000000}}, 48000, {44100, 48000, 88200, 96000, 176400, 192000, 352800, 384000}},
    };
    // The slack at a span's ends lies between 0.9 and 1.5 Hz in these rows: 44100.9 still admits
    // 44100, but 44101.5 does not. With 47998.5 missing 48000 as well, that row returns its
    // fallback, 44100.
    for (const auto& c : cases)
        EXPECT_EQ(AudioDACInspectorService::supportedSampleRates(c.ranges, c.fallback), c.expected) << c.what;
}

TEST(SupportedSampleRates, theUsbFixtureOffersEveryStandardRateUpTo192k)
{
    // The fixture's single rates stop at 96000. Its span from 44100 to 192000 adds 176400 and
    // 192000, and the rates covered by both appear once.
    EXPECT_EQ(AudioDACInspectorService::supportedSampleRates(AlsaCardRates::read(fixtureRoot, 1, 0, false), 48000),
              (std::vector<double> {44100, 48000, 88200, 96000, 176400, 192000}));
}

} // namespace
