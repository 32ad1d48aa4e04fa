/*
 * Pins down how a track's format, the output rate, the equaliser and the volume become one verdict
 * on the signal path, and how that verdict is put into words. Each evaluation is a value built by
 * evaluate or filled in by hand, and the badge, pill and percentage are then read from it. The
 * expected states show an order of precedence: no track gives idle, a lossy or unknown codec comes
 * next, then a rate mismatch, and only at matching rates do the equaliser, the volume or a DSD
 * conversion decide against bit-perfect.
 */
#include "core/devices/SignalPathEvaluation.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Sets only the three fields these tests vary and leaves the rest of the track at its defaults.
// Lossy cases pass a bit depth of 0, and DSD cases pass 1.
AudioTrack trackOf(AudioCodecKind codec, double rate, int bits)
{
    AudioTrack track;
    track.codec = codec;
    track.sampleRate = rate;
    track.bitDepth = bits;
    return track;
}

TEST(SignalPathEvaluation, verdictComparesTheTrackRateWithTheOutput)
{
    // The rate tolerance is strict: 48009.9 against 48000 differs by 9.9 Hz and still matches,
    // while a difference of exactly 10 Hz in either direction is a mismatch. Some rows turn the
    // equaliser on where a stronger reason must win: 47990 stays downsampling, AAC on 96000 stays
    // lossySource, and no track stays idle.
    const struct {
        const char* what;
        std::optional<AudioTrack> track;
        double dacRate;
        bool eq;
        SignalPathMatchState expected;
    } cases[] = {
        {"same rate", trackOf(AudioCodecKind::flac, 44100, 16), 44100, false, SignalPathMatchState::bitPerfectMatch},
        {"same rate, equaliser on", trackOf(AudioCodecKind::flac, 44100, 16), 44100, true,
         SignalPathMatchState::dspActiveMatch},
        {"faster output", trackOf(AudioCodecKind::flac, 44100, 16), 96000, false, SignalPathMatchState::upsampling},
        {"slower output", trackOf(AudioCodecKind::flac, 44100, 16), 32000, false, SignalPathMatchState::downsampling},
        {"9.9 Hz apart is the same rate", trackOf(AudioCodecKind::wav, 48000, 24), 48009.9, false,
         SignalPathMatchState::bitPerfectMatch},
        {"10 Hz apart is not", trackOf(AudioCodecKind::wav, 48000, 24), 48010, false, SignalPathMatchState::upsampling},
        {"10 Hz below is not", trackOf(AudioCodecKind::aiff, 48000, 24), 47990, true,
         SignalPathMatchState::downsampling},
        {"ALAC", trackOf(AudioCodecKind::alac, 96000, 24), 96000, false, SignalPathMatchState::bitPerfectMatch},
        {"CAF", trackOf(AudioCodecKind::caf, 96000, 24), 96000, true, SignalPathMatchState::dspActiveMatch},
        {"MP3 at the same rate", trackOf(AudioCodecKind::mp3, 44100, 0), 44100, false, SignalPathMatchState::lossySource},
        {"AAC on a faster output", trackOf(AudioCodecKind::aac, 44100, 0), 96000, true, SignalPathMatchState::lossySource},
        {"M4A", trackOf(AudioCodecKind::m4a, 48000, 0), 48000, false, SignalPathMatchState::lossySource},
        {"unknown format", trackOf(AudioCodecKind::other, 48000, 16), 48000, false, SignalPathMatchState::lossySource},
        {"no track", std::nullopt, 48000, true, SignalPathMatchState::idle},
    };
    for (const auto& c : cases) {
        // Bit depth and volume stay fixed at 24 and 1, so the verdict can only move with the
        // track, the output rate and the equaliser.
        const SignalPathEvaluation evaluation =
            SignalPathEvaluation::evaluate(c.track, QStringLiteral("DAC"), c.dacRate, 24, c.eq, 1);
        EXPECT_EQ(evaluation.state, c.expected) << c.what << ": " << evaluation.state.rawValue().toStdString();
    }
}

TEST(SignalPathEvaluation, carriesTheFactsItWasDrawnFrom)
{
    // The equaliser is on and the volume is halved, yet the state is downsampling because 96000
    // does not match 44100. Both facts must still be stored, since the state alone no longer
    // reveals them.
    const SignalPathEvaluation withTrack = SignalPathEvaluation::evaluate(
        trackOf(AudioCodecKind::flac, 96000, 24), QStringLiteral("USB Audio DAC"), 44100, 16, true, 0.5);
    // The field order differs from evaluate's argument order: here the device name follows the
    // output's rate and bit depth, while evaluate takes it before them.
    const SignalPathEvaluation expected {SignalPathMatchState::downsampling, 96000, 24, 44100, 16,
                                         QStringLiteral("USB Audio DAC"), true, 0.5};
    EXPECT_EQ(withTrack, expected);

    // Without a track the source rate and depth are 0, but the output's name, rate and depth are
    // still carried.
    const SignalPathEvaluation idle =
        SignalPathEvaluation::evaluate(std::nullopt, QStringLiteral("Speakers"), 48000, 32, false, 1);
    // The extra parentheses keep the commas inside the braces from being read as separate macro
    // arguments.
    EXPECT_EQ(idle, (SignalPathEvaluation {SignalPathMatchState::idle, 0, 0, 48000, 32, QStringLiteral("Speakers"), false, 1}));
}

// The player's volume is a stage that changes every sample, like the equaliser: below 1 a matched
// path is not bit-perfect, and the badge and the pill say which stage is in the way.
TEST(SignalPathEvaluation, volumeBelowOneIsAStageThatChangesTheSamples)
{
    const AudioTrack hiRes = trackOf(AudioCodecKind::flac, 96000, 24);
    // This is the pill whenever the volume is not the sole reason a path fails to be bit-perfect,
    // so it recurs in the table for both languages.
    const char* const compact = "96 kHz / 24-bit → USB Audio DAC";
    // The pill gives way to the volume text only when the rates match, the equaliser is off and
    // the volume is below 1. The badge names the equaliser only at matching rates: at 48000 the
    // text is the same with it on or off, whereas a reduced volume is appended in either case.
    const struct {
        double dacRate;
        bool eq;
        double volume;
        SignalPathMatchState state;
        const char* badgeEnglish;
        const char* badgeTurkish;
        const char* pillEnglish;
        const char* pillTurkish;
    } cases[] = {
        {96000, false, 1, SignalPathMatchState::bitPerfectMatch, "Bit-Perfect Rate Match", "Bit-Perfect Örnekleme Eşleşmesi",
         compact, compact},
        {96000, true, 1, SignalPathMatchState::dspActiveMatch, "Rate Matched + 10-Band EQ", "Eşleşmiş Hız + 10-Bant EQ",
         compact, compact},
        {96000, false, 0.85, SignalPathMatchState::dspActiveMatch, "Volume 85% · not bit-perfect", "Ses %85 · bit-perfect değil",
         "Volume 85% · not bit-perfect", "Ses %85 · bit-perfect değil"},
        {96000, true, 0.85, SignalPathMatchState::dspActiveMatch, "Rate Matched + 10-Band EQ + Volume 85%",
         "Eşleşmiş Hız + 10-Bant EQ + Ses %85", compact, compact},
        {48000, false, 1, SignalPathMatchState::downsampling, "DAC Downsampling", "DAC Aşağı Örnekleme", compact, compact},
        {48000, true, 1, SignalPathMatchState::downsampling, "DAC Downsampling", "DAC Aşağı Örnekleme", compact, compact},
        {48000, false, 0.85, SignalPathMatchState::downsampling, "DAC Downsampling + Volume 85%", "DAC Aşağı Örnekleme + Ses %85",
         compact, compact},
        {48000, true, 0.85, SignalPathMatchState::downsampling, "DAC Downsampling + Volume 85%", "DAC Aşağı Örnekleme + Ses %85",
         compact, compact},
        {192000, false, 0.85, SignalPathMatchState::upsampling, "PulseAudio Upsampling + Volume 85%",
         "PulseAudio Yukarı Örnekleme + Ses %85", compact, compact},
    };
    for (const auto& c : cases) {
        const SignalPathEvaluation evaluation =
            SignalPathEvaluation::evaluate(hiRes, QStringLiteral("USB Audio DAC"), c.dacRate, 24, c.eq, c.volume);
        // The checks below share one trace, so a failure in a label also tells which rate,
        // equaliser and volume produced it.
        SCOPED_TRACE(testing::Message() << c.dacRate << " Hz, EQ " << c.eq << ", volume " << c.volume);
        EXPECT_EQ(evaluation.state, c.state) << evaluation.state.rawValue().toStdString();
        // The sound server kind supplies the name in the upsampling badge, as in "PulseAudio
        // Upsampling"; the downsampling badge says DAC instead. The expected texts hold Turkish
        // letters and symbols, hence the conversion from UTF-8.
        EXPECT_EQ(evaluation.badgeLabel(ZorvLanguage::en, SoundServerKind::pulseAudio), QString::fromUtf8(c.badgeEnglish));
        EXPECT_EQ(evaluation.badgeLabel(ZorvLanguage::tr, SoundServerKind::pulseAudio), QString::fromUtf8(c.badgeTurkish));
        EXPECT_EQ(evaluation.pillText(ZorvLanguage::en), QString::fromUtf8(c.pillEnglish));
        EXPECT_EQ(evaluation.pillText(ZorvLanguage::tr), QString::fromUtf8(c.pillTurkish));
    }
}

TEST(SignalPathEvaluation, volumeDoesNotChangeWhatIsAlreadyNotBitPerfect)
{
    // A volume of 0.5 would turn a matched lossless path into dspActiveMatch, but a lossy source
    // keeps its own state and its badge gets no volume suffix. The track's depth of 0 appears as
    // 16-bit in the pill.
    const SignalPathEvaluation lossy = SignalPathEvaluation::evaluate(trackOf(AudioCodecKind::mp3, 44100, 0),
                                                                      QStringLiteral("Speakers"), 44100, 16, false, 0.5);
    EXPECT_EQ(lossy.state, SignalPathMatchState::lossySource);
    EXPECT_EQ(lossy.badgeLabel(ZorvLanguage::en, SoundServerKind::pulseAudio), QStringLiteral("Lossy Stream"));
    EXPECT_EQ(lossy.pillText(ZorvLanguage::en), QStringLiteral("44.1 kHz / 16-bit → Speakers"));

    // With no source rate to show, the pill is reduced to the device name, and the badge leaves
    // the volume out.
    const SignalPathEvaluation idle = SignalPathEvaluation::evaluate(std::nullopt, QStringLiteral("Speakers"), 48000, 24, false, 0.5);
    EXPECT_EQ(idle.state, SignalPathMatchState::idle);
    EXPECT_EQ(idle.badgeLabel(ZorvLanguage::tr, SoundServerKind::pulseAudio), QStringLiteral("Hazır"));
    EXPECT_EQ(idle.pillText(ZorvLanguage::en), QStringLiteral("Speakers"));
    // The answer follows from the volume, not from the state, so it holds for an idle path too.
    EXPECT_TRUE(idle.volumeScalesSamples()) << "the stage is there even before a track plays";
}

TEST(SignalPathEvaluation, volumeIsClampedAndNeverShownAsAHundredWhileItScales)
{
    // Values above 1 become 1, and negative ones become 0. Rounding 0.9999 or 0.995 to a whole
    // percentage would give 100, which would deny the scaling that the state reports, so both must
    // show 99. At the other end 0.004 shows 0 although it is kept as 0.004. NaN must become 0: it
    // compares false with everything, so a clamp made of plain comparisons could let it through.
    const struct {
        double given;
        double kept;
        int percent;
        SignalPathMatchState state;
    } cases[] = {
        {1, 1, 100, SignalPathMatchState::bitPerfectMatch},
        {1.5, 1, 100, SignalPathMatchState::bitPerfectMatch},
        {0.9999, 0.9999, 99, SignalPathMatchState::dspActiveMatch},
        {0.995, 0.995, 99, SignalPathMatchState::dspActiveMatch},
        {0.85, 0.85, 85, SignalPathMatchState::dspActiveMatch},
        {static_cast<double>(0.85f), static_cast<double>(0.85f), 85, SignalPathMatchState::dspActiveMatch},
        {0.004, 0.004, 0, SignalPathMatchState::dspActiveMatch},
        {0, 0, 0, SignalPathMatchState::dspActiveMatch},
        {-0.2, 0, 0, SignalPathMatchState::dspActiveMatch},
        {std::nan(""), 0, 0, SignalPathMatchState::dspActiveMatch},
    };
    for (const auto& c : cases) {
        const SignalPathEvaluation evaluation = SignalPathEvaluation::evaluate(trackOf(AudioCodecKind::wav, 44100, 16),
                                                                               QStringLiteral("DAC"), 44100, 16, false, c.given);
        // The comparison is exact on purpose: a value within range must be stored unrounded,
        // including the float 0.85f, which differs slightly from the double 0.85.
        EXPECT_EQ(evaluation.volume, c.kept) << c.given;
        EXPECT_EQ(evaluation.volumePercent(), c.percent) << c.given;
        EXPECT_EQ(evaluation.state, c.state) << c.given;
    }
}

TEST(SignalPathEvaluation, dsdIsConvertedToPCMAndNeverBitPerfect)
{
    // DSD64 runs at 64 times 44100, which is 2822400 Hz with 1 bit per sample. It is evaluated as
    // the PCM it plays as: 2822400 / 32 = 88200 Hz at 24 bits.
    const AudioTrack dsd64 = trackOf(AudioCodecKind::dsd, 2'822'400, 1);
    // Matching is done against 88200, so an output at 2822400 counts as upsampling even though it
    // equals the track's own rate. At a matched rate the pill names the conversion and leaves a
    // lowered volume to the badge; at a mismatched rate it shows the converted format.
    const struct {
        const char* what;
        double dacRate;
        bool eq;
        double volume;
        SignalPathMatchState expected;
        const char* badgeEnglish;
        const char* badgeTurkish;
        const char* pillEnglish;
    } cases[] = {
        {"at the rate it plays as", 88'200, false, 1, SignalPathMatchState::dspActiveMatch, "DSD64 → PCM · not bit-perfect",
         "DSD64 → PCM · bit-perfect değil", "DSD64 → PCM · not bit-perfect"},
        {"with the volume down too", 88'200, false, 0.85, SignalPathMatchState::dspActiveMatch,
         "DSD64 → PCM · not bit-perfect + Volume 85%", "DSD64 → PCM · bit-perfect değil + Ses %85",
         "DSD64 → PCM · not bit-perfect"},
        {"on a slower output", 48'000, false, 1, SignalPathMatchState::downsampling, "DAC Downsampling + DSD64 → PCM",
         "DAC Aşağı Örnekleme + DSD64 → PCM", "DSD64 → 88.2 kHz / 24-bit → DAC"},
        {"never compared by its megahertz", 2'822'400, false, 1, SignalPathMatchState::upsampling,
         "PulseAudio Upsampling + DSD64 → PCM", "PulseAudio Yukarı Örnekleme + DSD64 → PCM", "DSD64 → 88.2 kHz / 24-bit → DAC"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const SignalPathEvaluation evaluation = SignalPathEvaluation::evaluate(dsd64, QStringLiteral("DAC"), c.dacRate, 24, c.eq, c.volume);
        EXPECT_EQ(evaluation.state, c.expected);
        // The evaluation stores the converted rate and depth, not the 2822400 Hz and 1 bit given
        // by the track.
        EXPECT_EQ(evaluation.sourceRateHz, 88'200);
        EXPECT_EQ(evaluation.sourceBitDepth, 24);
        EXPECT_EQ(evaluation.badgeLabel(ZorvLanguage::en, SoundServerKind::pulseAudio), QString::fromUtf8(c.badgeEnglish));
        EXPECT_EQ(evaluation.badgeLabel(ZorvLanguage::tr, SoundServerKind::pulseAudio), QString::fromUtf8(c.badgeTurkish));
        EXPECT_EQ(evaluation.pillText(ZorvLanguage::en), QString::fromUtf8(c.pillEnglish));
        // Repeats the rule apart from the table, so a row edited to expect bitPerfectMatch would
        // still fail.
        EXPECT_NE(evaluation.state, SignalPathMatchState::bitPerfectMatch);
    }
    // A second rate shows that the name and the PCM rate are derived: 5644800 / 44100 gives
    // DSD128, and 5644800 / 32 gives the matching 176400.
    EXPECT_EQ(SignalPathEvaluation::evaluate(trackOf(AudioCodecKind::dsd, 5'644'800, 1), QStringLiteral("DAC"), 176'400, 24, false, 1)
                  .pillText(ZorvLanguage::en),
              QStringLiteral("DSD128 → PCM · not bit-perfect"));
}

TEST(SignalPathEvaluation, formatsRatesInKilohertz)
{
    // Rates are rounded to one decimal and a zero decimal is dropped: 48049 is 48.049 and reads 48
    // kHz, 48060 reads 48.1 kHz, and 11025 reads 11 kHz.
    const struct {
        double hz;
        const char* text;
    } cases[] = {
        {44100, "44.1 kHz"}, {48000, "48 kHz"},  {96000, "96 kHz"},   {176400, "176.4 kHz"},
        {48020, "48 kHz"},   {48049, "48 kHz"},  {48060, "48.1 kHz"}, {11025, "11 kHz"},
        {88200, "88.2 kHz"}, {0, "0 kHz"},   {384000, "384 kHz"}, {352800, "352.8 kHz"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SignalPathEvaluation::formatKHz(c.hz), QString::fromUtf8(c.text)) << c.hz;
}

TEST(SignalPathEvaluation, pillShowsTrackFormatAndOutput)
{
    // A depth of 0 or less falls back to 16-bit. A rate of 0 or less drops the format and the
    // arrow, leaving the device name, or "No Output" if that is empty too. With a valid rate an
    // empty name leaves the arrow with nothing after it.
    const struct {
        double sourceRate;
        int sourceBits;
        const char* dacName;
        const char* pill;
    } cases[] = {
        {96000, 24, "USB Audio DAC", "96 kHz / 24-bit → USB Audio DAC"},
        {44100, 0, "Speakers", "44.1 kHz / 16-bit → Speakers"},
        {44100, -3, "Speakers", "44.1 kHz / 16-bit → Speakers"},
        {176400, 32, "", "176.4 kHz / 32-bit → "},
        {0, 24, "Speakers", "Speakers"},
        {0, 0, "", "No Output"},
        {-1, 16, "", "No Output"},
    };
    for (const auto& c : cases) {
        // The fields are set directly instead of through evaluate, so the formatter can be tried
        // with rates and depths such as -1 and -3, whatever evaluate would make of them.
        SignalPathEvaluation evaluation;
        evaluation.sourceRateHz = c.sourceRate;
        evaluation.sourceBitDepth = c.sourceBits;
        evaluation.dacName = QString::fromUtf8(c.dacName);
        EXPECT_EQ(evaluation.compactPillText(), QString::fromUtf8(c.pill));
    }
}

} // namespace
