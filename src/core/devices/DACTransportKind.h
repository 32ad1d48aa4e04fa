#pragma once

#include <QString>

#include <array>
#include <optional>

// How an output device is connected. Stored by its raw value, which is the case name ("virtual" for
// virtualDevice, whose case name is a C++ keyword). Labels are English only.
class DACTransportKind {
public:
    enum Value { builtIn, usb, bluetooth, airPlay, thunderbolt, hdmi, virtualDevice, aggregate, other };
    static constexpr int caseCount = other + 1;

    constexpr DACTransportKind(Value value) : m_value(value) {}
    constexpr operator Value() const { return m_value; }

    QString rawValue() const;
    // Exact, case-sensitive match of a raw value.
    static std::optional<DACTransportKind> fromRawValue(QStringView raw);
    static const std::array<DACTransportKind, caseCount>& allCases();

    // "Built-in", "USB DAC", "HDMI / DisplayPort", "External" (for other).
    QString label() const;
    // The system symbol the views draw for it.
    QString symbolName() const;

private:
    Value m_value;
};
