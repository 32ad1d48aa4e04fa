/*
 * Maps file extensions and Ogg decoder names to audio formats, and answers questions about a
 * format from one constant table. The enum value is the row number, so raw value, label, lossless
 * flag and rank are plain array reads. An Ogg file takes two steps: its extension gives a
 * provisional format, and the decoder name found inside can then name the real one. Nothing here
 * opens a file.
 */
#include "core/model/AudioCodecKind.h"

#include "kit/enum/ZorvEnumCases.h"

#include <cmath>


namespace {

struct CodecFacts {
    const char* rawValue;
    const char* displayLabel;
    bool isLossless;
    int qualityRank;
};

// Rows must follow the order of the enum, since m_value indexes them directly: a swapped pair
// would still compile and mislabel both formats. Raw values are stored in files, so changing one
// orphans what was saved under it.
constexpr std::array<CodecFacts, AudioCodecKind::caseCount> facts = {{
    {"flac", "FLAC", true, 100},
    {"alac", "ALAC", true, 95},
    {"wav", "WAV", true, 92},
    {"aiff", "AIFF", true, 90},
    {"m4a", "M4A", false, 55},
    {"aac", "AAC", false, 52},
    {"mp3", "MP3", false, 45},
    {"caf", "CAF", true, 85},
    {"opus", "OPUS", false, 58},
    {"vorbis", "OGG", false, 50},
    {"speex", "SPEEX", false, 25},
    {"wavpack", "WAVPACK", true, 97},
    {"wavpackLossy", "WAVPACK LOSSY", false, 60},
    {"ape", "APE", true, 94},
    {"tta", "TTA", true, 93},
    {"dsd", "DSD", true, 96},
    {"other", "AUDIO", false, 20},
}};

} // namespace

QString AudioCodecKind::rawValue() const
{
    return QString::fromLatin1(facts[m_value].rawValue);
}

std::optional<AudioCodecKind> AudioCodecKind::fromRawValue(QStringView raw)
{
    return zorvEnumFromRawValue<AudioCodecKind>(raw);
}

// Expects the extension without its dot; ".flac" or an empty text ends as other. wavpackLossy
// never comes from here, since "wv" gives wavpack.
AudioCodecKind AudioCodecKind::from(QStringView fileExtension, bool isAppleLossless)
{
    const QString extension = fileExtension.toString().toLower();
    if (extension == u"flac")
        return flac;
    if (extension == u"alac")
        return alac;
    if (extension == u"wav" || extension == u"wave")
        return wav;
    if (extension == u"aiff" || extension == u"aif" || extension == u"aifc")
        return aiff;
    if (extension == u"m4a")
        return isAppleLossless ? alac : m4a;
    if (extension == u"aac")
        return aac;
    if (extension == u"mp3")
        return mp3;
    if (extension == u"caf")
        return caf;
    // An Ogg file is named by what it holds (insideOgg); Vorbis is what one holds most often.
    if (extension == u"ogg" || extension == u"oga")
        return vorbis;
    if (extension == u"opus")
        return opus;
    if (extension == u"wv")
        return wavpack;
    if (extension == u"ape")
        return ape;
    if (extension == u"tta")
        return tta;
    if (extension == u"dsf" || extension == u"dff")
        return dsd;
    return other;
}

std::optional<AudioCodecKind> AudioCodecKind::insideOgg(QStringView decoderName)
{
    if (decoderName == u"vorbis")
        return vorbis;
    if (decoderName == u"opus")
        return opus;
    if (decoderName == u"flac")
        return flac;
    if (decoderName == u"speex")
        return speex;
    return std::nullopt;
}

bool AudioCodecKind::isOggExtension(QStringView fileExtension)
{
    return fileExtension.compare(u"ogg", Qt::CaseInsensitive) == 0 || fileExtension.compare(u"oga", Qt::CaseInsensitive) == 0
           || fileExtension.compare(u"opus", Qt::CaseInsensitive) == 0;
}

QString AudioCodecKind::dsdRateClass(double sampleRateHz)
{
    constexpr double dsd64 = 44100.0 * 64;
    // The 10% margin admits rates slightly under DSD64. At a ratio of 0.9 the logarithm is about
    // -0.15 and rounds to 0, so the multiple below is at least 1.
    if (sampleRateHz < dsd64 * 0.9)
        return {};
    // Rounding the logarithm forces a power of two: 5,644,800 Hz is twice DSD64, log2 gives 1, and
    // the text is DSD128.
    const int multiple = static_cast<int>(std::lround(std::exp2(std::round(std::log2(sampleRateHz / dsd64)))));
    return QStringLiteral("DSD%1").arg(64 * multiple);
}

QString AudioCodecKind::displayLabel() const
{
    return displayLabelLatin1();
}

QLatin1StringView AudioCodecKind::displayLabelLatin1() const
{
    return QLatin1StringView(facts[m_value].displayLabel);
}

bool AudioCodecKind::isLossless() const
{
    return facts[m_value].isLossless;
}

int AudioCodecKind::qualityRank() const
{
    return facts[m_value].qualityRank;
}

const std::array<AudioCodecKind, AudioCodecKind::caseCount>& AudioCodecKind::allCases()
{
    return zorvEnumCases<AudioCodecKind>();
}

const QSet<QString>& AudioCodecKind::supportedExtensions()
{
    // Lookups in the set are case-sensitive, so lower-case the extension first. A new entry also
    // needs a branch in from, or its files become other.
    static const QSet<QString> extensions = {
        QStringLiteral("flac"), QStringLiteral("alac"), QStringLiteral("m4a"), QStringLiteral("mp3"),
        QStringLiteral("wav"),  QStringLiteral("wave"), QStringLiteral("aiff"), QStringLiteral("aif"),
        QStringLiteral("aac"),  QStringLiteral("caf"),  QStringLiteral("ogg"),  QStringLiteral("oga"),
        QStringLiteral("opus"), QStringLiteral("wv"),   QStringLiteral("ape"),  QStringLiteral("tta"),
        QStringLiteral("dsf"),  QStringLiteral("dff"),
    };
    return extensions;
}
