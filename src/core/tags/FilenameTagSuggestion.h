#pragma once

#include <QString>

#include <optional>

// What a file name yields: optional disc, track and artist, and always a title.
struct FilenameTagSuggestion {
    std::optional<int> discNumber{};
    std::optional<int> trackNumber{};
    std::optional<QString> artist{};
    QString title{};

    bool operator==(const FilenameTagSuggestion&) const = default;
};
