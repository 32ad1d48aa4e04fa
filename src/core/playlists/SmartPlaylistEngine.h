#pragma once

#include "core/model/AudioTrack.h"
#include "core/playlists/SmartPlaylistKind.h"

#include <QList>

// Computes the members of a smart playlist from the whole library. Stateless and callable from any
// thread; texts are compared case-insensitively in the user's locale, and every sort is stable so that
// ties keep library order.
class SmartPlaylistEngine {
public:
    static constexpr qint64 recentWindowSeconds = 30 * 24 * 3600;
    static constexpr qsizetype recentlyAddedLimit = 100;

    static QList<AudioTrack> tracks(SmartPlaylistKind kind, const QList<AudioTrack>& library, const QDateTime& now);
};
