/*
 * Pins the facts each audio format carries and the two ways to get a kind from text. fromRawValue
 * accepts exact raw values and otherwise returns nothing, while from takes a file extension in
 * either case and falls back to other. A separate set lists the supported extensions, and it is
 * narrower than what from can map.
 */
#include "core/model/AudioCodecKind.h"

#include <gtest/gtest.h>

namespace {

TEST(AudioCodecKind, factsOfEveryFormat)
{
    // Rows must follow the order of allCases(), as the loop compares the two by index. That is not
    // the order of rank: caf has 85 but comes after mp3 with 45. For other, the label AUDIO
    // differs from the raw value.
    const struct {
        AudioCodecKind kind;
        const char* raw;
        const char* label;
        bool lossless;
        int rank;
    } cases[] = {
        {AudioCodecKind::flac, "flac", "FLAC", true, 100}, {AudioCodecKind::alac, "alac", "ALAC", true, 95},
        {AudioCodecKind::wav, "wav", "WAV", true, 92},     {AudioCodecKind::aiff, "aiff", "AIFF", true, 90},
        {AudioCodecKind::m4a, "m4a", "M4A", false, 55},    {AudioCodecKind::aac, "aac", "AAC", false, 52},
        {AudioCodecKind::mp3, "mp3", "MP3", false, 45},    {AudioCodecKind::caf, "caf", "CAF", true, 85},
        {AudioCodecKind::other, "other", "AUDIO", false, 20},
    };
    // A kind added to the type stops the test here until it has a row, and the loop cannot run
    // past the end of allCases().
    ASSERT_EQ(std::size(cases), AudioCodecKind::allCases().size());
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const auto& c = cases[i];
        EXPECT_EQ(AudioCodecKind::allCases()[i], c.kind) << "case order";
        EXPECT_EQ(c.kind.rawValue().toStdString(), c.raw);
        EXPECT_EQ(c.kind.displayLabel().toStdString(), c.label);
        EXPECT_EQ(c.kind.isLossless(), c.lossless) << c.raw;
        EXPECT_EQ(c.kind.qualityRank(), c.rank) << c.raw;
        EXPECT_EQ(AudioCodecKind::fromRawValue(QString::fromLatin1(c.raw)), c.kind);
    }
}

TEST(AudioCodecKind, rawValuesMatchCaseSensitively)
{
    // Labels, padded text and unknown formats give no value; they do not turn into other. Only the
    // raw value "other" itself leads there.
    for (const char* raw : {"FLAC", "Flac", "ogg", "", "AUDIO", " flac"})
        EXPECT_FALSE(AudioCodecKind::fromRawValue(QString::fromLatin1(raw)).has_value()) << raw;
}

TEST(AudioCodecKind, mapsFileExtensionsIgnoringCase)
{
    // The flag matters for m4a, an extension shared by AAC and Apple Lossless audio: with it set,
    // M4A becomes alac, while aac stays aac. Extensions are not trimmed, so "flac " ends up as
    // other.
    const struct {
        const char* extension;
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
        {"ogg", false, AudioCodecKind::other}, {"", false, AudioCodecKind::other},
        {"flac ", false, AudioCodecKind::other},
    };
    for (const auto& c : cases)
        EXPECT_EQ(AudioCodecKind::from(QString::fromLatin1(c.extension), c.appleLossless), c.expected) << c.extension;
}

TEST(AudioCodecKind, supportedExtensionsAreTheTenLibraryExtensions)
{
    const QSet<QString> expected = {QStringLiteral("flac"), QStringLiteral("alac"), QStringLiteral("m4a"),
                                    QStringLiteral("mp3"),  QStringLiteral("wav"),  QStringLiteral("wave"),
                                    QStringLiteral("aiff"), QStringLiteral("aif"),  QStringLiteral("aac"),
                                    QStringLiteral("caf")};
    EXPECT_EQ(AudioCodecKind::supportedExtensions(), expected);
    // from maps aifc to aiff, yet it is not a supported extension. A result other than
    // AudioCodecKind::other therefore does not prove that an extension is supported.
    EXPECT_FALSE(AudioCodecKind::supportedExtensions().contains(QStringLiteral("aifc")));
}

} // namespace
