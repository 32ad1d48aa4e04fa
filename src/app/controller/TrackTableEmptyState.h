#pragma once

#include "app/controller/MusicSidebarDestination.h"
#include "kit/text/ZorvLanguage.h"

#include <QString>

// What the track table says when it lists nothing, and why it lists nothing: the library is still
// being read, there is no music at all (the view's invitation to bring some in), a search matches
// nothing, there are no favourites yet, or the list shown is empty. A plain value.
struct TrackTableEmptyState {
    enum class Kind { none, loading, noMusic, noMatch, noFavorites, emptyList };

    Kind kind = Kind::none;
    QString title; // empty for none and noMusic, whose words are the view's
    QString hint;

    bool operator==(const TrackTableEmptyState&) const = default;

    // "", "loading", "noMusic", "noMatch", "noFavorites", "emptyList": what the view binds to.
    QString name() const;

    static TrackTableEmptyState of(bool libraryLoaded, qsizetype libraryTrackCount, const MusicSidebarDestination& destination,
                                   const QString& searchQuery, qsizetype shownCount, ZorvLanguage language);
};
