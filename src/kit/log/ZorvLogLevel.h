#pragma once

#include <QString>

#include <array>
#include <optional>

// The levels of the application log, ordered debug < info < warn < error.
class ZorvLogLevel {
public:
    enum Value { debug, info, warn, error };
    static constexpr int caseCount = error + 1;

    constexpr ZorvLogLevel(Value value) : m_value(value) {}
    constexpr operator Value() const { return m_value; }

    // "debug", "info", "warn", "error" (the JSON form).
    QString rawValue() const;
    // "DEBUG", "INFO", "WARN", "ERROR".
    QString label() const { return rawValue().toUpper(); }
    static std::optional<ZorvLogLevel> fromRawValue(QStringView raw);
    static const std::array<ZorvLogLevel, caseCount>& allCases();

private:
    Value m_value;
};
