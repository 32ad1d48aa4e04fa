#include "app/controller/TrackSearch.h"

#include <algorithm>

namespace {

// Cannot be typed into a search field, so a match never runs from one field into the next.
constexpr QChar fieldSeparator(0x1F);

// Lower-cases text that is plain ASCII in place; false, untouched, when it holds anything else.
bool lowerASCIIInPlace(QString& text)
{
    char16_t* const begin = reinterpret_cast<char16_t*>(text.data());
    char16_t* const end = begin + text.size();
    if (std::any_of(begin, end, [](char16_t c) { return c >= 0x80; }))
        return false;
    for (char16_t* c = begin; c != end; ++c) {
        if (*c >= u'A' && *c <= u'Z')
            *c = static_cast<char16_t>(*c + (u'a' - u'A'));
    }
    return true;
}

} // namespace

TrackSearch::TrackSearch(const QLocale& locale)
    : m_locale(locale)
    , m_needsLocaleRules(locale.language() == QLocale::Turkish || locale.language() == QLocale::Azerbaijani)
{
}

QString TrackSearch::lowered(QString text) const
{
    if (m_needsLocaleRules)
        return m_locale.toLower(text);
    // Most tags are ASCII, and the library's search texts are made for every track at once.
    if (lowerASCIIInPlace(text))
        return text;
    return std::move(text).toLower();
}

QString TrackSearch::normalizedQuery(const QString& query) const
{
    return lowered(query.trimmed());
}

QString TrackSearch::searchText(const AudioTrack& track) const
{
    const QString codec = track.codec.displayLabel();
    QString joined;
    joined.reserve(track.title.size() + track.artist.size() + track.album.size() + track.genre.size() + codec.size() + 4);
    joined.append(track.title).append(fieldSeparator).append(track.artist).append(fieldSeparator);
    joined.append(track.album).append(fieldSeparator).append(track.genre).append(fieldSeparator).append(codec);
    return lowered(std::move(joined));
}

bool TrackSearch::matches(const QString& searchText, const QString& normalizedQuery)
{
    return searchText.contains(normalizedQuery);
}
