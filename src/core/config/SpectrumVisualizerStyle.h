#pragma once

#include "kit/text/ZorvLanguage.h"

#include <QString>

#include <array>
#include <optional>

// The six ways the spectrum view can draw the spectrum.
class SpectrumVisualizerStyle {
public:
    enum Value { neonBars, mirroredWave, retroLED, auroraCurve, dotMatrix, bassHorizon };
    static constexpr int caseCount = bassHorizon + 1;

    constexpr SpectrumVisualizerStyle(Value value) : m_value(value) {}
    constexpr operator Value() const { return m_value; }

    QString rawValue() const;
    static std::optional<SpectrumVisualizerStyle> fromRawValue(QStringView raw);
    static const std::array<SpectrumVisualizerStyle, caseCount>& allCases();

    // The following style; after the last comes the first.
    SpectrumVisualizerStyle next() const;
    QString symbolName() const;
    QString localizedName(ZorvLanguage language) const;

private:
    Value m_value;
};
