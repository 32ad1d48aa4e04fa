#include "app/controller/TrackSearch.h"

#include <QLocale>

namespace {

// Cannot be typed into a search field, so a match never runs from one field into the next.
constexpr QChar fieldSeparator(0x1F);

} // namespace

QString TrackSearch::normalizedQuery(const QString& query)
{
    return QLocale().toLower(query.trimmed());
}

QString TrackSearch::searchText(const AudioTrack& track)
{
    const QString joined = track.title + fieldSeparator + track.artist + fieldSeparator + track.album
        + fieldSeparator + track.genre + fieldSeparator + track.codec.displayLabel();
    return QLocale().toLower(joined);
}

bool TrackSearch::matches(const QString& searchText, const QString& normalizedQuery)
{
    return searchText.contains(normalizedQuery);
}
