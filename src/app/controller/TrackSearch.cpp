#include "app/controller/TrackSearch.h"

#include <algorithm>

namespace {

// Cannot be typed into a search field, so a match never runs from one field into the next.
constexpr QChar fieldSeparator(0x1F);

// Lower-cases text from `start` on in place when it is plain ASCII; false, untouched, when it holds
// anything else.
bool lowerASCIIInPlace(QString& text, qsizetype start)
{
    char16_t* const begin = reinterpret_cast<char16_t*>(text.data()) + start;
    char16_t* const end = reinterpret_cast<char16_t*>(text.data()) + text.size();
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
    return m_needsLocaleRules ? m_locale.toLower(text) : std::move(text).toLower();
}

QString TrackSearch::normalizedQuery(const QString& query) const
{
    return lowered(query.trimmed());
}

QString TrackSearch::searchText(const AudioTrack& track) const
{
    QString text;
    text.reserve(searchTextSizeHint(track));
    appendSearchText(track, text);
    return text;
}

qsizetype TrackSearch::searchTextSizeHint(const AudioTrack& track)
{
    return track.title.size() + track.artist.size() + track.album.size() + track.genre.size()
        + track.codec.displayLabelLatin1().size() + 4;
}

void TrackSearch::appendSearchText(const AudioTrack& track, QString& texts) const
{
    const qsizetype start = texts.size();
    texts.append(track.title).append(fieldSeparator).append(track.artist).append(fieldSeparator);
    texts.append(track.album).append(fieldSeparator).append(track.genre).append(fieldSeparator);
    texts.append(track.codec.displayLabelLatin1());
    // Most tags are plain ASCII and are lowered where they stand; anything else takes the full rules,
    // which may change the length.
    if (!m_needsLocaleRules && lowerASCIIInPlace(texts, start))
        return;
    const QString lowered = this->lowered(texts.sliced(start));
    texts.truncate(start);
    texts.append(lowered);
}

bool TrackSearch::matches(QStringView searchText, const QString& normalizedQuery)
{
    return searchText.contains(normalizedQuery);
}
