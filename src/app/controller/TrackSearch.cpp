#include "app/controller/TrackSearch.h"

namespace {

// Cannot be typed into a search field, so a match never runs from one field into the next.
constexpr QChar fieldSeparator(0x1F);

} // namespace

TrackSearch::TrackSearch(const QLocale& locale)
    : m_locale(locale)
    , m_needsLocaleRules(locale.language() == QLocale::Turkish || locale.language() == QLocale::Azerbaijani)
{
}

QString TrackSearch::lowered(QString text) const
{
    return m_needsLocaleRules ? m_locale.toLower(text) : std::move(text).toLower();
}

QString TrackSearch::normalizedQuery(const QString& query) const
{
    return lowered(query.trimmed());
}

QString TrackSearch::searchText(const AudioTrack& track) const
{
    QString joined = track.title + fieldSeparator + track.artist + fieldSeparator + track.album + fieldSeparator
        + track.genre + fieldSeparator + track.codec.displayLabel();
    return lowered(std::move(joined));
}

bool TrackSearch::matches(const QString& searchText, const QString& normalizedQuery)
{
    return searchText.contains(normalizedQuery);
}
