#pragma once

#include "core/library/LibraryFolderMerge.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

// What a write into the library did, for the person who asked: counts of tracks, and what an explicit
// replace dropped. Travels as JSON between a studio and the command line.
struct LibraryWriteReport {
    // At most this many dropped files are named; the rest are counted.
    static constexpr int namedDroppedLimit = 20;

    int added = 0;
    int updated = 0;
    int removed = 0;
    int kept = 0;
    int droppedPlays = 0;
    int droppedFavorites = 0;
    QStringList droppedPaths; // the first few, for display

    static LibraryWriteReport of(const LibraryFolderMerge::Result& merge);
    QByteArray encode() const;
    static std::optional<LibraryWriteReport> decode(const QByteArray& json);

    // "1 added, 0 updated, 0 removed, 18 kept".
    QString countsText() const;
    bool operator==(const LibraryWriteReport&) const = default;
};
