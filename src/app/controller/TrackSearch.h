#pragma once

#include "core/model/AudioTrack.h"

#include <QList>
#include <QString>
#include <QStringList>

// The studio's search: the whole query, trimmed, as one case-insensitive substring (in the user's
// locale, diacritics significant) of a track's title, artist, album, genre or codec label. The album
// artist is not searched.
class TrackSearch {
public:
    // The query as matched: trimmed and lower-cased; empty means "no filter".
    static QString normalizedQuery(const QString& query);
    // What a normalised query is looked for in; the fields are kept apart so that no match spans two.
    static QString searchText(const AudioTrack& track);
    static bool matches(const QString& searchText, const QString& normalizedQuery);
};
