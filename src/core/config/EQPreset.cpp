/*
 * Holds the fixed facts about each equaliser preset and the bands they share. A preset is just an
 * enum value that indexes one table, from which its stored name, display names and gains are read.
 * The band frequencies and labels are separate lists matched by position.
 */
#include "core/config/EQPreset.h"

#include "kit/enum/ZorvEnumCases.h"
#include "kit/text/ZorvText.h"

namespace {

struct PresetFacts {
    const char* rawValue;
    const char* english;
    const char* turkish;
    EQPreset::Gains gainsDB;
};

// Rows must follow the order of EQPreset::Value: bassBoost is 2, so it reads the third row. A row
// left out at the end would still compile, leaving null names and zero gains.
const std::array<PresetFacts, EQPreset::caseCount> facts = {{
    {"flat", "Flat", "Düz (Flat)", {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
    {"audiophileWarm", "Audiophile Warm", "Odyofil Sıcak", {2.5f, 2.0f, 1.5f, 0.8f, 0, -0.5f, 0.5f, 1.2f, 1.5f, 1.0f}},
    {"bassBoost", "Bass Boost", "Bas Güçlendirici", {6.0f, 5.2f, 3.8f, 1.8f, 0, 0, 0.5f, 1.0f, 1.2f, 0.8f}},
    {"vocalClarity", "Vocal Clarity", "Vokal Netliği", {-1.5f, -1.0f, 0, 1.0f, 2.5f, 3.5f, 3.8f, 2.5f, 1.0f, 0}},
    {"studioMonitor", "Studio Monitor", "Stüdyo Monitör", {0.5f, 0.2f, 0, -0.4f, 0, 0.2f, 0.6f, 0.8f, 0.6f, 0.4f}},
    {"classical", "Classical", "Klasik", {1.5f, 1.0f, 0, 0, -0.5f, 0, 1.2f, 2.0f, 2.5f, 2.0f}},
    {"electronic", "Electronic", "Elektronik", {5.0f, 4.2f, 2.0f, -0.5f, -1.0f, 0.5f, 2.0f, 3.2f, 4.0f, 3.5f}},
    {"custom", "Custom", "Özel", {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
}};

} // namespace

QString EQPreset::rawValue() const
{
    // Latin-1 is enough for these plain ASCII identifiers; the display names need UTF-8 for
    // letters such as the Turkish dotless i.
    return QString::fromLatin1(facts[m_value].rawValue);
}

std::optional<EQPreset> EQPreset::fromRawValue(QStringView raw)
{
    return zorvEnumFromRawValue<EQPreset>(raw);
}

const std::array<EQPreset, EQPreset::caseCount>& EQPreset::allCases()
{
    return zorvEnumCases<EQPreset>();
}

const std::array<float, EQPreset::bandCount>& EQPreset::bandFrequencies()
{
    static constexpr std::array<float, bandCount> frequencies = {32, 64, 125, 250, 500, 1000, 2000, 4000, 8000, 16000};
    return frequencies;
}

const std::array<QString, EQPreset::bandCount>& EQPreset::bandLabels()
{
    // Positions must match bandFrequencies(): index 5 is 1000 Hz there and "1K" here.
    static const std::array<QString, bandCount> labels = {
        QStringLiteral("32"),  QStringLiteral("64"), QStringLiteral("125"), QStringLiteral("250"),
        QStringLiteral("500"), QStringLiteral("1K"), QStringLiteral("2K"),  QStringLiteral("4K"),
        QStringLiteral("8K"),  QStringLiteral("16K"),
    };
    return labels;
}

const EQPreset::Gains& EQPreset::gainsDB() const
{
    return facts[m_value].gainsDB;
}

QString EQPreset::localizedName(ZorvLanguage language) const
{
    return zorvText(QString::fromUtf8(facts[m_value].english), QString::fromUtf8(facts[m_value].turkish), {}, language);
}
