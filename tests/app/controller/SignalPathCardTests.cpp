// The device studio's signal-path card worked out from the controller's state: when the rate-match
// button is offered, its label, the verdict's badge, the offer to put the volume at 100% and the three
// stage boxes.
#include "app/controller/SignalPathCard.h"

#include "core/devices/AudioDACInspectorService.h"

#include "support/TrackFixtures.h"

#include <gtest/gtest.h>

#include <ostream>

// Failures show a stage as its texts.
void PrintTo(const SignalPathStage& stage, std::ostream* out)
{
    *out << '{' << stage.stepLabel.toStdString() << " | " << stage.title.toStdString() << " | " << stage.subtitle.toStdString()
         << (stage.isActive ? " | active}" : " | inactive}");
}

namespace {

// Builds a track for the tables. Lossless codecs get no fourth value and the others get 320. The
// std::optional<int> is spelled out because the conditional operator finds no common type for
// std::nullopt and a plain int.
AudioTrack trackAt(AudioCodecKind codec, double rate, int bits, int channels = 2)
{
    AudioTrack track = qualityTrack(codec, rate, bits, codec.isLossless() ? std::nullopt : std::optional<int>(320));
    track.channelCount = channels;
    return track;
}

// Builds the output device for the tables. Each one has the same id and name, so cases differ only
// in rates, depth and channels, and "USB Audio DAC" is the output title wherever a device is
// present.
AudioDACDevice deviceAt(double nominal, std::vector<double> supported, int bits = 24, int channels = 2)
{
    AudioDACDevice device;
    device.id = 3;
    device.name = QStringLiteral("USB Audio DAC");
    device.nominalSampleRate = nominal;
    device.supportedSampleRates = std::move(supported);
    device.bitDepth = bits;
    device.outputChannels = channels;
    device.isDefaultOutput = true;
    return device;
}

// Builds inputs whose parts agree: the evaluation is worked out from the same track, device,
// equaliser switch and volume. Those four must therefore be passed in here, as changing
// inputs.eq.isEnabled afterwards would leave the evaluation behind. Preset, language, gapless and
// sound server are not part of the evaluation, so tests set them on the result.
SignalPathCard::Inputs inputsFor(const std::optional<AudioTrack>& track, const std::optional<AudioDACDevice>& device,
                                 bool eqEnabled = false, double volume = 1)
{
    SignalPathCard::Inputs inputs;
    inputs.track = track;
    inputs.activeDevice = device;
    inputs.eq.isEnabled = eqEnabled;
    // Without a device the evaluation gets the inspector's fallback name, rate and depth. That is
    // why the deviceless rows further down still expect "System Output" at 48 kHz and 24-bit.
    inputs.evaluation = SignalPathEvaluation::evaluate(
        track, device ? device->name : QString::fromLatin1(AudioDACInspectorService::fallbackOutputName),
        device ? device->nominalSampleRate : AudioDACInspectorService::fallbackOutputRateHz,
        device ? device->bitDepth : AudioDACInspectorService::fallbackOutputBitDepth, eqEnabled, volume);
    return inputs;
}

// One row of the rate-match table. When deviceRate is empty no device is built, so supportedRates
// has no effect in that row.
struct RateMatchCase {
    const char* name;
    std::optional<double> trackRate;     // none: no current track
    std::optional<double> deviceRate;    // none: no active device
    std::vector<double> supportedRates;
    bool offered;
};

// These lists must stay above the tables that copy them: variables in one source file are
// initialised from top to bottom, and a table placed earlier would copy a vector that is not yet
// built.
const std::vector<double> cdAndDvd = {44100, 48000};
const std::vector<double> everyStandardRate = {44100, 48000, 88200, 96000, 176400, 192000};

// Rates less than 10 Hz apart count as equal: 44109 against 44100 is 9 Hz off and gets no offer,
// while 44110 is exactly 10 off and does. The same tolerance helps when searching the device's
// list, where 44095 stands in for 44100 at 5 Hz away.
const RateMatchCase rateMatchCases[] = {
    {"no track", std::nullopt, 48000, cdAndDvd, false},
    {"no device", 44100, std::nullopt, cdAndDvd, false},
    {"device already at the track's rate", 44100, 44100, cdAndDvd, false},
    {"device 9 Hz away counts as the same rate", 44100, 44109, cdAndDvd, false},
    {"device exactly 10 Hz away", 44100, 44110, cdAndDvd, true},
    {"CD track on a device running at 48 kHz that lists 44.1", 44100, 48000, cdAndDvd, true},
    {"hi-res track on a device that lists only CD and DVD rates", 96000, 48000, cdAndDvd, false},
    {"hi-res track on a device that lists it", 96000, 48000, everyStandardRate, true},
    {"rate listed within 10 Hz of the track's", 44100, 48000, {44095, 48000}, true},
    {"device that lists nothing", 44100, 48000, {}, false},
};

class RateMatchTest : public testing::TestWithParam<RateMatchCase> {};

TEST_P(RateMatchTest, isOfferedOnlyForAKnownDeviceThatListsTheTracksRateAndRunsAnother)
{
    const RateMatchCase& c = GetParam();
    // Stays empty unless the row gives a rate, so "no track" is tested as a missing value and not
    // as a track with rate 0.
    std::optional<AudioTrack> track;
    if (c.trackRate)
        track = trackAt(AudioCodecKind::flac, *c.trackRate, 24);
    std::optional<AudioDACDevice> device;
    if (c.deviceRate)
        device = deviceAt(*c.deviceRate, c.supportedRates);
    // The static check and the finished card are compared with the same expectation, so the two
    // cannot drift apart.
    EXPECT_EQ(SignalPathCard::canMatchRate(track, device), c.offered);

    const SignalPathCard card = SignalPathCard::make(inputsFor(track, device));
    EXPECT_EQ(card.offersRateMatch, c.offered);
    // The label is filled exactly when the button is offered; text without an offer fails as much
    // as an offer without text.
    EXPECT_EQ(card.rateMatchText.isEmpty(), !c.offered);
}

// Tests are named by row number because GoogleTest allows no spaces or punctuation in these names,
// which the rows' own names contain. Counting starts at 0, so test 4 is the row "device exactly 10
// Hz away". Inserting a row renumbers those after it.
INSTANTIATE_TEST_SUITE_P(SignalPathCard, RateMatchTest, testing::ValuesIn(rateMatchCases),
                         [](const auto& info) { return testing::PrintToString(info.index); });

TEST(SignalPathCardTest, rateMatchButtonNamesTheTracksRateInEitherLanguage)
{
    // The device lists 44100 but runs at 48000, so a match is offered and there is a label to
    // read. The language is left at its default here, which must be English.
    SignalPathCard::Inputs inputs = inputsFor(trackAt(AudioCodecKind::flac, 44100, 16), deviceAt(48000, cdAndDvd));
    EXPECT_EQ(SignalPathCard::make(inputs).rateMatchText, QStringLiteral("Match DAC to 44.1 kHz"));
    inputs.language = ZorvLanguage::tr;
    EXPECT_EQ(SignalPathCard::make(inputs).rateMatchText, QStringLiteral("DAC'ı 44.1 kHz Yap"));
}

// Expected texts of one stage as plain literals, which keeps the table readable; stage() turns
// them into the type the card holds.
struct StageTexts {
    const char* stepLabel;
    const char* title;
    const char* subtitle;
    bool isActive;

    // Converts with fromUtf8 because the Turkish rows hold letters outside ASCII. The braces fill
    // SignalPathStage by position, so their order must follow that type.
    SignalPathStage stage() const
    {
        return {QString::fromUtf8(stepLabel), QString::fromUtf8(title), QString::fromUtf8(subtitle), isActive};
    }
};

// One row: everything that goes into the card, then the three boxes expected from it. The table
// fills it by position, so a new field has to be added at the same place in each row.
struct StageCase {
    const char* name;
    std::optional<AudioTrack> track;
    std::optional<AudioDACDevice> device;
    bool eqEnabled;
    double volume;
    EQPreset preset;
    bool gapless;
    SoundServerKind server;
    ZorvLanguage language;
    StageTexts source;
    StageTexts processing;
    StageTexts output;
};

// The source box is active when there is a track, the output box when there is a device, and the
// processing box in all rows, even when idle. The output box shows the device's own figures, so a
// 44.1 kHz MP3 still reads 48 kHz there. A track depth of 0 is shown as 16-bit. "Bit-Clean" needs
// both the equaliser off and full volume; when both change the sound, their texts are joined with
// "+".
const StageCase stageCases[] = {
    {"nothing playing, no device, English",
     std::nullopt, std::nullopt, false, 1, EQPreset::flat, true, SoundServerKind::pulseAudio, ZorvLanguage::en,
     {"1. SOURCE", "Idle", "No active stream", false},
     {"2. DSP ENGINE", "Direct Bypass (Bit-Clean)", "Gapless Pre-Scheduled · 32-Band FFT", true},
     {"3. PULSEAUDIO DAC", "System Output", "48 kHz · 24-bit · 2ch", false}},
    {"nothing playing, no device, Turkish",
     std::nullopt, std::nullopt, false, 1, EQPreset::flat, false, SoundServerKind::pipeWire, ZorvLanguage::tr,
     {"1. SOURCE", "Idle", "Aktif akış yok", false},
     {"2. DSP ENGINE", "Doğrudan Geçiş (Bypass)", "32-Band FFTW FFT", true},
     {"3. PIPEWIRE DAC", "System Output", "48 kHz · 24-bit · 2ch", false}},
    {"hi-res FLAC through the equaliser to a DAC",
     trackAt(AudioCodecKind::flac, 96000, 24), deviceAt(96000, everyStandardRate, 32, 2), true, 1, EQPreset::bassBoost, true,
     SoundServerKind::pipeWire, ZorvLanguage::en,
     {"1. SOURCE", "FLAC", "96 kHz · 24-bit · 2ch", true},
     {"2. DSP ENGINE", "10-Band EQ (Bass Boost)", "Gapless Pre-Scheduled · 32-Band FFT", true},
     {"3. PIPEWIRE DAC", "USB Audio DAC", "96 kHz · 32-bit · 2ch", true}},
    {"MP3 without a depth of its own on a six-channel output",
     trackAt(AudioCodecKind::mp3, 44100, 0, 1), deviceAt(48000, cdAndDvd, 16, 6), false, 1, EQPreset::flat, true,
     SoundServerKind::pulseAudio, ZorvLanguage::en,
     {"1. SOURCE", "MP3", "44.1 kHz · 16-bit · 1ch", true},
     {"2. DSP ENGINE", "Direct Bypass (Bit-Clean)", "Gapless Pre-Scheduled · 32-Band FFT", true},
     {"3. PULSEAUDIO DAC", "USB Audio DAC", "48 kHz · 16-bit · 6ch", true}},
    // The player's volume below 100% is a stage that changes the samples: never "bit-clean" then.
    {"hi-res FLAC at the player's 85% to a DAC at its rate",
     trackAt(AudioCodecKind::flac, 96000, 24), deviceAt(96000, everyStandardRate, 24, 2), false, 0.85, EQPreset::flat, true,
     SoundServerKind::pulseAudio, ZorvLanguage::en,
     {"1. SOURCE", "FLAC", "96 kHz · 24-bit · 2ch", true},
     {"2. DSP ENGINE", "Volume 85%", "Gapless Pre-Scheduled · 32-Band FFT", true},
     {"3. PULSEAUDIO DAC", "USB Audio DAC", "96 kHz · 24-bit · 2ch", true}},
    {"the equaliser and the volume, Turkish",
     trackAt(AudioCodecKind::flac, 96000, 24), deviceAt(96000, everyStandardRate, 24, 2), true, 0.5, EQPreset::bassBoost, false,
     SoundServerKind::pipeWire, ZorvLanguage::tr,
     {"1. SOURCE", "FLAC", "96 kHz · 24-bit · 2ch", true},
     {"2. DSP ENGINE", "10-Band EQ (Bas Güçlendirici) + Ses %50", "32-Band FFTW FFT", true},
     {"3. PIPEWIRE DAC", "USB Audio DAC", "96 kHz · 24-bit · 2ch", true}},
    {"nothing playing at the player's 85%",
     std::nullopt, std::nullopt, false, 0.85, EQPreset::flat, true, SoundServerKind::pulseAudio, ZorvLanguage::en,
     {"1. SOURCE", "Idle", "No active stream", false},
     {"2. DSP ENGINE", "Volume 85%", "Gapless Pre-Scheduled · 32-Band FFT", true},
     {"3. PULSEAUDIO DAC", "System Output", "48 kHz · 24-bit · 2ch", false}},
};

class SignalPathStagesTest : public testing::TestWithParam<StageCase> {};

TEST_P(SignalPathStagesTest, describeTheFileTheEqualiserAndTheOutput)
{
    const StageCase& c = GetParam();
    // Values the evaluation depends on go through inputsFor; the four set below only affect
    // wording and can safely follow.
    SignalPathCard::Inputs inputs = inputsFor(c.track, c.device, c.eqEnabled, c.volume);
    inputs.eq.preset = c.preset;
    inputs.gaplessEnabled = c.gapless;
    inputs.soundServer = c.server;
    inputs.language = c.language;
    const SignalPathCard card = SignalPathCard::make(inputs);
    // The order of the stages is fixed: source, processing, output. The row's name is added to
    // each failure because the test's own name is just a number.
    EXPECT_EQ(card.stages[0], c.source.stage()) << c.name;
    EXPECT_EQ(card.stages[1], c.processing.stage()) << c.name;
    EXPECT_EQ(card.stages[2], c.output.stage()) << c.name;
}

INSTANTIATE_TEST_SUITE_P(SignalPathCard, SignalPathStagesTest, testing::ValuesIn(stageCases),
                         [](const auto& info) { return testing::PrintToString(info.index); });

// One row of the badge table: two rates, the two things that can change the samples, the server,
// the language and the badge they should produce.
struct BadgeCase {
    double trackRate;
    double deviceRate;
    bool eqEnabled;
    double volume;
    SoundServerKind server;
    ZorvLanguage language;
    const char* badge;
};

// Upsampling names the sound server, while downsampling says "DAC" whichever server is set in its
// row. With equal rates, a volume of 0.85 replaces the bit-perfect badge by "Volume 85% · not
// bit-perfect"; with different rates it is appended, as in "PipeWire Upsampling + Volume 85%".
const BadgeCase badgeCases[] = {
    {44100, 44100, false, 1, SoundServerKind::pulseAudio, ZorvLanguage::en, "Bit-Perfect Rate Match"},
    {44100, 44100, true, 1, SoundServerKind::pulseAudio, ZorvLanguage::en, "Rate Matched + 10-Band EQ"},
    {44100, 96000, false, 1, SoundServerKind::pipeWire, ZorvLanguage::en, "PipeWire Upsampling"},
    {44100, 96000, false, 1, SoundServerKind::pulseAudio, ZorvLanguage::tr, "PulseAudio Yukarı Örnekleme"},
    {96000, 48000, false, 1, SoundServerKind::pulseAudio, ZorvLanguage::en, "DAC Downsampling"},
    {44100, 44100, false, 0.85, SoundServerKind::pulseAudio, ZorvLanguage::en, "Volume 85% · not bit-perfect"},
    {44100, 44100, false, 0.85, SoundServerKind::pulseAudio, ZorvLanguage::tr, "Ses %85 · bit-perfect değil"},
    {44100, 96000, false, 0.85, SoundServerKind::pipeWire, ZorvLanguage::en, "PipeWire Upsampling + Volume 85%"},
};

TEST(SignalPathCardTest, badgeNamesTheVerdictAndTheServerThatResamples)
{
    for (const BadgeCase& c : badgeCases) {
        // The device lists all the standard rates in each row, so the badge depends on the rate it
        // runs at and not on what it could run at.
        SignalPathCard::Inputs inputs = inputsFor(trackAt(AudioCodecKind::flac, c.trackRate, 24), deviceAt(c.deviceRate, everyStandardRate),
                                                  c.eqEnabled, c.volume);
        inputs.soundServer = c.server;
        inputs.language = c.language;
        EXPECT_EQ(SignalPathCard::make(inputs).badgeText, QString::fromUtf8(c.badge)) << c.badge;
    }
    // With neither track nor device there is nothing to judge, so the badge is "Standby" and not a
    // rate match against the fallback output.
    EXPECT_EQ(SignalPathCard::make(inputsFor(std::nullopt, std::nullopt)).badgeText, QStringLiteral("Standby"));
}

TEST(SignalPathCardTest, offersAHundredPercentOnlyWhileTheVolumeScalesTheSamples)
{
    const AudioTrack track = trackAt(AudioCodecKind::flac, 96000, 24);
    const AudioDACDevice device = deviceAt(96000, everyStandardRate);
    // Track and device are both at 96 kHz with the equaliser off, so volume is the only difference
    // between this card and the scaled one. It is kept for the comparison further down.
    const SignalPathCard atUnity = SignalPathCard::make(inputsFor(track, device, false, 1));
    EXPECT_FALSE(atUnity.offersUnityVolume);
    EXPECT_TRUE(atUnity.unityVolumeText.isEmpty());
    EXPECT_TRUE(atUnity.volumeNoteText.isEmpty());

    // Kept in a variable because the Turkish and direct-output checks reuse it; both change only
    // how the advice is worded, while the 85% stays in the evaluation.
    SignalPathCard::Inputs inputs = inputsFor(track, device, false, 0.85);
    const SignalPathCard scaled = SignalPathCard::make(inputs);
    EXPECT_TRUE(scaled.offersUnityVolume);
    EXPECT_EQ(scaled.unityVolumeText, QStringLiteral("Set volume to 100%"));
    EXPECT_EQ(scaled.volumeNoteText, QStringLiteral("The player's volume changes every sample. For a bit-perfect stream leave it at "
                                                    "100% and turn the sound down with the system's volume control."));
    inputs.language = ZorvLanguage::tr;
    const SignalPathCard turkish = SignalPathCard::make(inputs);
    EXPECT_EQ(turkish.unityVolumeText, QStringLiteral("Sesi %100 yap"));
    EXPECT_EQ(turkish.volumeNoteText, QStringLiteral("Oynatıcının ses düzeyi her örneği değiştirir. Bit-perfect akış için %100'de "
                                                     "bırakın; sesi sistemin ses denetiminden kısın."));
    // Inequality has to notice the volume change, since a comparison that missed it would leave
    // the old card on show.
    EXPECT_NE(scaled, atUnity) << "the controller tells the views about the change";

    // Software volume on a direct output: no system volume stands in that path to turn it down with.
    inputs.language = ZorvLanguage::en;
    // Only the presence of a direct path matters to this check. The evaluation still says 85%, so
    // a note is still due, but it now points to the Software Volume switch. The language had to be
    // set back first, as the previous check left it Turkish.
    inputs.direct = DirectOutputPath{QStringLiteral("alsa:hw:1,0"), std::nullopt, {}, std::nullopt};
    EXPECT_EQ(SignalPathCard::make(inputs).volumeNoteText,
              QStringLiteral("The player's volume changes every sample. For a bit-perfect stream switch Software Volume off "
                             "and turn the sound down on the DAC or the amplifier."));
}

} // namespace
