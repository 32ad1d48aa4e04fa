#pragma once

#include <QString>

#include <optional>

// What a lossless file's content says about where it came from. Stored by its raw value.
class AuthenticityVerdict {
public:
    enum Value { genuine, paddedBitDepth, upsampled, lossyOrigin, inconclusive };
    static constexpr int caseCount = inconclusive + 1;

    constexpr AuthenticityVerdict(Value value) : m_value(value) {}
    constexpr operator Value() const { return m_value; }

    QString rawValue() const;
    static std::optional<AuthenticityVerdict> fromRawValue(QStringView raw);

private:
    Value m_value;
};
