#pragma once

#include "kit/text/ZorvLanguage.h"

#include <QString>

#include <array>
#include <optional>

// The equaliser presets and the ten bands they share. `custom` marks bands moved by hand; its own gains
// are never applied.
class EQPreset {
public:
    enum Value { flat, audiophileWarm, bassBoost, vocalClarity, studioMonitor, classical, electronic, custom };
    static constexpr int caseCount = custom + 1;
    static constexpr int bandCount = 10;
    using Gains = std::array<float, bandCount>;

    constexpr EQPreset(Value value) : m_value(value) {}
    constexpr operator Value() const { return m_value; }

    QString rawValue() const;
    static std::optional<EQPreset> fromRawValue(QStringView raw);
    static const std::array<EQPreset, caseCount>& allCases();

    // Centre frequencies in Hz, band 0 first: 32 Hz … 16 kHz.
    static const std::array<float, bandCount>& bandFrequencies();
    // "32", "64", … "1K", … "16K".
    static const std::array<QString, bandCount>& bandLabels();

    // Gain of each band in dB.
    const Gains& gainsDB() const;
    QString localizedName(ZorvLanguage language) const;

private:
    Value m_value;
};
