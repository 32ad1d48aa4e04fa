#pragma once

#include "core/model/AudioTrack.h"

#include <QList>

// One artist of the artist view, filled by the library index.
struct ArtistGroup {
    QString name;
    QList<AudioTrack> tracks;
    int albumCount = 0;
    std::optional<QString> artworkCacheKey;

    bool operator==(const ArtistGroup&) const = default;

    // The name in lower case.
    QString id() const { return name.toLower(); }
};
