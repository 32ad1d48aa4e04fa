#pragma once

#include <QString>

#include <array>
#include <optional>

// How a duplicate group was found: identical bytes, or the same artist and title at about the same length.
class DuplicateMatchKind {
public:
    enum Value { exactSHA256, metadataFuzzy };
    static constexpr int caseCount = metadataFuzzy + 1;

    constexpr DuplicateMatchKind(Value value) : m_value(value) {}
    constexpr operator Value() const { return m_value; }

    QString rawValue() const;
    static std::optional<DuplicateMatchKind> fromRawValue(QStringView raw);

private:
    Value m_value;
};
