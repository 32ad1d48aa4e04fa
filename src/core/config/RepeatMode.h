#pragma once

#include <QString>

#include <optional>

class RepeatMode {
public:
    enum Value { off, all, one };
    static constexpr int caseCount = one + 1;

    constexpr RepeatMode(Value value) : m_value(value) {}
    constexpr operator Value() const { return m_value; }

    QString rawValue() const;
    static std::optional<RepeatMode> fromRawValue(QStringView raw);

    // off → all → one → off
    RepeatMode next() const;
    // Symbol of the repeat button: "repeat", or "repeat.1" when repeating one track.
    QString symbolName() const;

private:
    Value m_value;
};
