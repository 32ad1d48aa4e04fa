#pragma once

#include <QStringView>

#include <optional>

// Numbers written as text inside tags. Only ASCII digits count, with an optional leading sign; anything
// else, including surrounding blanks, does not parse.
class TagNumberText {
public:
    static std::optional<int> decimal(QStringView text);
    // The first four characters as a decimal number: "2019-05-01" gives 2019, "MMXIX" nothing.
    static std::optional<int> year(QStringView text);
    // The first non-empty part between slashes: "03/12" gives 3, "/12" gives 12, "A/12" nothing.
    static std::optional<int> position(QStringView text);
};
