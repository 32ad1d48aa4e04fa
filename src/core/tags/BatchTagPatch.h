#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// One edit for a set of tracks. An absent field leaves that tag unchanged; so does an empty text.
struct BatchTagPatch {
    std::optional<QString> title{};
    std::optional<QString> artist{};
    std::optional<QString> album{};
    std::optional<QString> albumArtist{};
    std::optional<QString> genre{};
    std::optional<int> year{};
    std::optional<QByteArray> artworkData{}; // an encoded image file
    // When present, tracks are numbered from it in batch order.
    std::optional<int> autoNumberStart{};

    bool operator==(const BatchTagPatch&) const = default;
};
