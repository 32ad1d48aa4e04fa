#pragma once

#include <QString>

#include <array>
#include <optional>

// How the target performs a command: without showing its window, in an overlay or mini interface, or
// by opening its interface. Raw values are the case names.
class ZorvSuiteCommandExecutionStyle {
public:
    enum Value { headlessFeature, overlayOrMiniUI, openUI };
    static constexpr int caseCount = openUI + 1;

    constexpr ZorvSuiteCommandExecutionStyle(Value value) : m_value(value) {}
    constexpr operator Value() const { return m_value; }

    QString rawValue() const;
    static std::optional<ZorvSuiteCommandExecutionStyle> fromRawValue(QStringView raw);
    static const std::array<ZorvSuiteCommandExecutionStyle, caseCount>& allCases();

private:
    Value m_value;
};
