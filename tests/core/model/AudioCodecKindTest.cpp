/*
 * Pins the fixed facts about audio formats: their stored names, labels, ranks and order, and how
 * file extensions, decoder names and DSD rates lead to them. Each test walks a table or list and
 * checks one static lookup or a value's own properties, naming the input in most failure messages.
 * Two kinds of lookup must stay apart: stored names match exactly or give nothing, while
 * extensions ignore case and fall back to a catch-all kind.
 */
#include "core/model/AudioCodecKind.h"

#include <gtest/gtest.h>

namespace {

TEST(AudioCodecKind, factsOfEveryFormat)
{
    // Rows stand in the order of allCases(), because the loop compares by index. A new format
    // needs a row at the matching place.
    const struct {
        AudioCodecKind kind;
        const char* raw;
        const char* label;
        bool lossless;
        // In this table every lossless format ranks 85 or higher and every lossy one 60 or lower,
        // so rank alone never puts a lossy kind above a lossless one.
        int rank;
    } cases[] = {
        {AudioCodecKind::flac, "flac", "FLAC", true, 100}, {AudioCodecKind::alac, "alac", "ALAC", true, 95},
        {AudioCodecKind::wav, "wav", "WAV", true, 92},     {AudioCodecKind::aiff, "aiff", "AIFF", true, 90},
        {AudioCodecKind::m4a, "m4a", "M4A", false, 55},    {AudioCodecKind::aac, "aac", "AAC", false, 52},
        {AudioCodecKind::mp3, "mp3", "MP3", false, 45},    {AudioCodecKind::caf, "caf", "CAF", true, 85},
        {AudioCodecKind::opus, "opus", "OPUS", false, 58}, {AudioCodecKind::vorbis, "vorbis", "OGG", false, 50},
        {AudioCodecKind::speex, "speex", "SPEEX", false, 25}, {AudioCodecKind::wavpack, "wavpack", "WAVPACK", true, 97},
        {AudioCodecKind::wavpackLossy, "wavpackLossy", "WAVPACK LOSSY", false, 60},
        {AudioCodecKind::ape, "ape", "APE", true, 94},     {AudioCodecKind::tta, "tta", "TTA", true, 93},
        {AudioCodecKind::dsd, "dsd", "DSD", true, 96},
        {AudioCodecKind::other, "other", "AUDIO", false, 20},
    };
    // Has to stop the test on a mismatch: the loop uses the same index for both lists and would
    // run past the end of the shorter one.
    ASSERT_EQ(std::size(cases), AudioCodecKind::allCases().size());
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const auto& c = cases[i];
        EXPECT_EQ(AudioCodecKind::allCases()[i], c.kind) << "case order";
        // Converting to std::string makes this compare characters; two plain char pointers would
        // be compared by address.
        EXPECT_EQ(c.kind.rawValue().toStdString(), c.raw);
        // The label can't be derived from the raw value: vorbis shows as OGG and other as AUDIO.
        EXPECT_EQ(c.kind.displayLabel().toStdString(), c.label);
        EXPECT_EQ(c.kind.isLossless(), c.lossless) << c.raw;
        EXPECT_EQ(c.kind.qualityRank(), c.rank) << c.raw;
        // Completes the round trip, so a stored raw value leads back to the same kind.
        EXPECT_EQ(AudioCodecKind::fromRawValue(QString::fromLatin1(c.raw)), c.kind);
    }
}

TEST(AudioCodecKind, rawValuesMatchCaseSensitively)
{
    // Includes near misses: "ogg" and "wv" are file extensions and "AUDIO" is a label, but none is
    // a raw value. An unknown text gives no value here, not the kind named other.
    for (const char* raw : {"FLAC", "Flac", "ogg", "", "AUDIO", " flac", "Opus", "wv"})
        EXPECT_FALSE(AudioCodecKind::fromRawValue(QString::fromLatin1(raw)).has_value()) << raw;
}

TEST(AudioCodecKind, mapsFileExtensionsIgnoringCase)
{
    const struct {
        const char* extension;
        // Tells ALAC from other content in an M4A file. With the flag set "M4A" becomes alac,
        // while "aac" stays aac.
        bool appleLossless;
        AudioCodecKind expected;
    } cases[] = {
        {"flac", false, AudioCodecKind::flac}, {"FLAC", false, AudioCodecKind::flac},
        {"alac", false, AudioCodecKind::alac}, {"wav", false, AudioCodecKind::wav},
        {"Wave", false, AudioCodecKind::wav},  {"aiff", false, AudioCodecKind::aiff},
        {"aif", false, AudioCodecKind::aiff},  {"aifc", false, AudioCodecKind::aiff},
        {"m4a", false, AudioCodecKind::m4a},   {"M4A", true, AudioCodecKind::alac},
        {"aac", false, AudioCodecKind::aac},   {"aac", true, AudioCodecKind::aac},
        {"mp3", false, AudioCodecKind::mp3},   {"caf", false, AudioCodecKind::caf},
        {"ogg", false, AudioCodecKind::vorbis}, {"OGA", false, AudioCodecKind::vorbis},
        {"opus", false, AudioCodecKind::opus},  {"wv", false, AudioCodecKind::wavpack},
        {"ape", false, AudioCodecKind::ape},    {"TTA", false, AudioCodecKind::tta},
        {"dsf", false, AudioCodecKind::dsd},    {"dff", false, AudioCodecKind::dsd},
        {"wvc", false, AudioCodecKind::other},  {"spx", false, AudioCodecKind::other},
        {"", false, AudioCodecKind::other},     {"flac ", false, AudioCodecKind::other},
    };
    // The last rows show the limits: an unknown or empty extension gives other, and "flac " with a
    // trailing space does too, because nothing is trimmed.
    for (const auto& c : cases)
        EXPECT_EQ(AudioCodecKind::from(QString::fromLatin1(c.extension), c.appleLossless), c.expected) << c.extension;
}

TEST(AudioCodecKind, supportedExtensionsAreTheLibrarysAudioExtensions)
{
    QSet<QString> expected;
    for (const char* extension : {"flac", "alac", "m4a", "mp3", "wav", "wave", "aiff", "aif", "aac", "caf", "ogg", "oga",
                                  "opus", "wv", "ape", "tta", "dsf", "dff"})
        expected.insert(QString::fromLatin1(extension));
    // Comparing whole sets catches an extension that is missing as well as one too many.
    EXPECT_EQ(AudioCodecKind::supportedExtensions(), expected);
    // Being mapped and being supported are separate: from() turns "aifc" into aiff, yet it is not
    // in this set.
    for (const char* extension : {"aifc", "wvc", "cue", "lrc"})
        EXPECT_FALSE(AudioCodecKind::supportedExtensions().contains(QString::fromLatin1(extension))) << extension;
}

TEST(AudioCodecKind, anOggFileIsNamedByWhatItHolds)
{
    const struct {
        const char* decoder;
        // Empty when the decoder is not one of the known audio ones, as with "theora"; unlike
        // from(), there is no fall back to other.
        std::optional<AudioCodecKind> expected;
    } cases[] = {
        {"vorbis", AudioCodecKind::vorbis}, {"opus", AudioCodecKind::opus}, {"flac", AudioCodecKind::flac},
        {"speex", AudioCodecKind::speex},   {"theora", std::nullopt},       {"", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(AudioCodecKind::insideOgg(QString::fromLatin1(c.decoder)), c.expected) << c.decoder;
    // An .opus file counts as Ogg too. "spx" below does not, although speex is recognized inside
    // an Ogg file.
    for (const char* extension : {"ogg", "OGA", "opus"})
        EXPECT_TRUE(AudioCodecKind::isOggExtension(QString::fromLatin1(extension))) << extension;
    for (const char* extension : {"flac", "spx", ""})
        EXPECT_FALSE(AudioCodecKind::isOggExtension(QString::fromLatin1(extension))) << extension;
}

TEST(AudioCodecKind, dsdRatesAreNamedByTheirClass)
{
    // The class is the multiple of a CD-like base rate: 2822400 is 64 times 44100 and 3072000 is
    // 64 times 48000, so both are DSD64. At 352800, only 8 times 44100, there is no class and the
    // text is empty.
    const struct {
        double rate;
        const char* expected;
    } cases[] = {
        {2822400, "DSD64"}, {3072000, "DSD64"}, {5644800, "DSD128"}, {11289600, "DSD256"},
        {22579200, "DSD512"}, {352800, ""}, {0, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(AudioCodecKind::dsdRateClass(c.rate).toStdString(), c.expected) << c.rate;
}

} // namespace
