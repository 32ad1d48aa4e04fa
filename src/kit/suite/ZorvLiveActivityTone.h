#pragma once

#include <QString>

#include <array>
#include <optional>

// The colour mood of a live activity tile. Raw values are the case names.
class ZorvLiveActivityTone {
public:
    enum Value { neutral, active, success, warning, danger };
    static constexpr int caseCount = danger + 1;

    constexpr ZorvLiveActivityTone(Value value) : m_value(value) {}
    constexpr operator Value() const { return m_value; }

    QString rawValue() const;
    static std::optional<ZorvLiveActivityTone> fromRawValue(QStringView raw);
    static const std::array<ZorvLiveActivityTone, caseCount>& allCases();

private:
    Value m_value;
};
