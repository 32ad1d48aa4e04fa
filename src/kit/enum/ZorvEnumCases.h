#pragma once

#include <QStringView>

#include <array>
#include <cstddef>
#include <optional>
#include <utility>

// Helpers for the kit's enumeration classes: a class wrapping `enum Value { … }` whose cases run from 0
// to caseCount − 1 and that names each case with rawValue().

// Every case in declaration order.
template <typename Enum>
const std::array<Enum, Enum::caseCount>& zorvEnumCases()
{
    static const auto cases = []<std::size_t... index>(std::index_sequence<index...>) {
        return std::array<Enum, Enum::caseCount>{Enum(static_cast<typename Enum::Value>(index))...};
    }(std::make_index_sequence<Enum::caseCount>{});
    return cases;
}

// The case whose raw value is exactly `raw` (case-sensitive), if any.
template <typename Enum>
std::optional<Enum> zorvEnumFromRawValue(QStringView raw)
{
    for (Enum value : zorvEnumCases<Enum>()) {
        if (raw == value.rawValue())
            return value;
    }
    return std::nullopt;
}
