/*
 * Answers everything about a visualizer style from one constant table, indexed by the style's
 * value. The raw string is what fromRawValue() takes back, while the symbol and the two names
 * serve display.
 */
#include "core/config/SpectrumVisualizerStyle.h"

#include "kit/enum/ZorvEnumCases.h"

#include "kit/text/ZorvNamedCase.h"


namespace {

// Rows follow the order of Value; a row out of place would give a style another style's strings.
// The array size comes from caseCount, so a surplus row does not compile.
constexpr std::array<ZorvNamedCase, SpectrumVisualizerStyle::caseCount> facts = {{
    {"neonBars", "chart.bar.fill", "Neon Equalizer", "Neon Ekolayzer"},
    {"mirroredWave", "waveform", "Mirrored Pulse", "Aynalı Dalga"},
    {"retroLED", "square.grid.3x3.fill", "Retro LED VU", "Retro LED VU"},
    {"auroraCurve", "waveform.path.ecg", "Aurora Wave", "Aurora Eğrisi"},
    {"dotMatrix", "circle.grid.3x3.fill", "Dot Matrix", "Nokta Matris"},
    {"bassHorizon", "water.waves", "Bass Horizon", "Bas Ufku"},
}};

} // namespace

QString SpectrumVisualizerStyle::rawValue() const
{
    return facts[m_value].raw();
}

std::optional<SpectrumVisualizerStyle> SpectrumVisualizerStyle::fromRawValue(QStringView raw)
{
    return zorvEnumFromRawValue<SpectrumVisualizerStyle>(raw);
}

const std::array<SpectrumVisualizerStyle, SpectrumVisualizerStyle::caseCount>& SpectrumVisualizerStyle::allCases()
{
    return zorvEnumCases<SpectrumVisualizerStyle>();
}

SpectrumVisualizerStyle SpectrumVisualizerStyle::next() const
{
    // bassHorizon is 5, so (5 + 1) % 6 leads back to neonBars.
    return static_cast<Value>((m_value + 1) % caseCount);
}

QString SpectrumVisualizerStyle::symbolName() const
{
    return facts[m_value].symbol();
}

QString SpectrumVisualizerStyle::localizedName(ZorvLanguage language) const
{
    return facts[m_value].localizedName(language);
}
