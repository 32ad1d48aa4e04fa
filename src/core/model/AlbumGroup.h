#pragma once

#include "core/model/AudioTrack.h"

#include <QList>

// One album of the album view, filled by the library index.
struct AlbumGroup {
    QString title;
    QString artist;
    std::optional<int> year;
    QList<AudioTrack> tracks;
    std::optional<QString> artworkCacheKey;

    bool operator==(const AlbumGroup&) const = default;

    // "artist::title" in lower case: albums whose names differ only in case share one id.
    QString id() const;
    bool isHiRes() const;
    double totalDuration() const;
};
