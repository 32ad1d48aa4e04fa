#pragma once

#include <QString>

#include <array>
#include <optional>

// How far a release moves the version: not at all (a new build), or one step of patch, minor or major.
class ZorvVersionBumpKind {
public:
    enum Value { build, patch, minor, major };
    static constexpr int caseCount = major + 1;

    constexpr ZorvVersionBumpKind(Value value) : m_value(value) {}
    constexpr operator Value() const { return m_value; }

    QString rawValue() const;
    static std::optional<ZorvVersionBumpKind> fromRawValue(QStringView raw);
    static const std::array<ZorvVersionBumpKind, caseCount>& allCases();

private:
    Value m_value;
};
