/*
 * Answers questions about a codec kind from one constant table and picks the kind for a file
 * extension. The raw value, label, lossless flag and rank are read from the row that the enum
 * value indexes. The way back from a raw value goes through the shared enum helper instead.
 */
#include "core/model/AudioCodecKind.h"

#include "kit/enum/ZorvEnumCases.h"


namespace {

struct CodecFacts {
    const char* rawValue;
    const char* displayLabel;
    bool isLossless;
    int qualityRank;
};

// Rows must follow the order of the Value enum, because m_value is the index. A row left out at
// the end would still compile and hold null strings.
constexpr std::array<CodecFacts, AudioCodecKind::caseCount> facts = {{
    {"flac", "FLAC", true, 100},
    {"alac", "ALAC", true, 95},
    {"wav", "WAV", true, 92},
    {"aiff", "AIFF", true, 90},
    {"m4a", "M4A", false, 55},
    {"aac", "AAC", false, 52},
    {"mp3", "MP3", false, 45},
    {"caf", "CAF", true, 85},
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

AudioCodecKind AudioCodecKind::from(QStringView fileExtension, bool isAppleLossless)
{
    // The extension is expected without its dot: ".flac" would end as other.
    const QString extension = fileExtension.toString().toLower();
    if (extension == u"flac")
        return flac;
    if (extension == u"alac")
        return alac;
    if (extension == u"wav" || extension == u"wave")
        return wav;
    if (extension == u"aiff" || extension == u"aif" || extension == u"aifc")
        return aiff;
    // The container alone does not tell the codec, so the caller's flag decides; it has no effect
    // on other extensions.
    if (extension == u"m4a")
        return isAppleLossless ? alac : m4a;
    if (extension == u"aac")
        return aac;
    if (extension == u"mp3")
        return mp3;
    if (extension == u"caf")
        return caf;
    return other;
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
    // Built on the first call and then shared, so the returned reference stays valid until the
    // program exits.
    static const QSet<QString> extensions = {
        QStringLiteral("flac"), QStringLiteral("alac"), QStringLiteral("m4a"), QStringLiteral("mp3"),
        QStringLiteral("wav"),  QStringLiteral("wave"), QStringLiteral("aiff"), QStringLiteral("aif"),
        QStringLiteral("aac"),  QStringLiteral("caf"),
    };
    return extensions;
}
