/*
 * Checks the verdict on how a track reaches the output, and the texts made from it. evaluate takes
 * the track, the output's name, rate and bit depth and the equaliser switch, and returns a record
 * holding the verdict next to the facts it came from. The formatting tests do not go through
 * evaluate: formatKHz is called directly, and the pill test fills in the record itself. That way
 * they reach values that no track in these tests has, such as a negative rate.
 */
#include "core/devices/SignalPathEvaluation.h"

#include <gtest/gtest.h>

namespace {

// Only codec, rate and bit depth are set. The lossy rows pass 0 bits.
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
    // The order of the decisions shows in the rows. No track gives idle, and a lossy or unknown
    // codec gives lossySource whatever the rates and the equaliser say. Only then are rates
    // compared, with less than 10 Hz counting as equal: 48009.9 matches 48000, 48010 does not. The
    // equaliser turns a match into dspActiveMatch but leaves a mismatch alone, as the 47990 row
    // shows.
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
        // Output name and bit depth stay the same for all rows, so they cannot be what changes the
        // verdict.
        const SignalPathEvaluation evaluation =
            SignalPathEvaluation::evaluate(c.track, QStringLiteral("DAC"), c.dacRate, 24, c.eq);
        EXPECT_EQ(evaluation.state, c.expected) << c.what << ": " << evaluation.state.rawValue().toStdString();
    }
}

TEST(SignalPathEvaluation, carriesTheFactsItWasDrawnFrom)
{
    const SignalPathEvaluation withTrack = SignalPathEvaluation::evaluate(
        trackOf(AudioCodecKind::flac, 96000, 24), QStringLiteral("USB Audio DAC"), 44100, 16, true);
    // Filled by position: verdict, source rate and bits, output rate and bits, output name,
    // equaliser. Swapping two neighbouring numbers would still compile.
    const SignalPathEvaluation expected {SignalPathMatchState::downsampling, 96000, 24, 44100, 16,
                                         QStringLiteral("USB Audio DAC"), true};
    EXPECT_EQ(withTrack, expected);

    // Without a track the source rate and bits are 0, but the facts about the output are still
    // carried.
    const SignalPathEvaluation idle =
        SignalPathEvaluation::evaluate(std::nullopt, QStringLiteral("Speakers"), 48000, 32, false);
    EXPECT_EQ(idle, (SignalPathEvaluation {SignalPathMatchState::idle, 0, 0, 48000, 32, QStringLiteral("Speakers"), false}));
}

TEST(SignalPathEvaluation, formatsRatesInKilohertz)
{
    // Kilohertz are rounded to one decimal, and a zero decimal is dropped. 48049 is 48.049 and
    // becomes 48, 48060 is 48.06 and becomes 48.1, and 11025 becomes 11.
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
    // A bit depth of zero or less is shown as 16. A source rate of zero or less leaves out the
    // track half, so only the output name remains, or "No Output" if that is empty too. With a
    // valid rate an empty name leaves nothing after the arrow.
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
        SignalPathEvaluation evaluation;
        evaluation.sourceRateHz = c.sourceRate;
        evaluation.sourceBitDepth = c.sourceBits;
        evaluation.dacName = QString::fromUtf8(c.dacName);
        EXPECT_EQ(evaluation.compactPillText(), QString::fromUtf8(c.pill));
    }
}

} // namespace
