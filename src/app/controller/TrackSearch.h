#pragma once

#include "core/model/AudioTrack.h"

#include <QLocale>
#include <QString>

// The studio's search: the whole query, trimmed, as one case-insensitive substring (in the user's
// locale, diacritics significant) of a track's title, artist, album, genre or codec label. The album
// artist is not searched.
class TrackSearch {
public:
    explicit TrackSearch(const QLocale& locale = QLocale());

    // The query as matched: trimmed and lower-cased; empty means "no filter".
    QString normalizedQuery(const QString& query) const;
    // What a normalised query is looked for in; the fields are kept apart so that no match spans two.
    QString searchText(const AudioTrack& track) const;
    // The same text, appended to `texts`.
    void appendSearchText(const AudioTrack& track, QString& texts) const;
    // The length of the search text before lower-casing (which seldom changes it).
    static qsizetype searchTextSizeHint(const AudioTrack& track);
    static bool matches(QStringView searchText, const QString& normalizedQuery);

private:
    QString lowered(QString text) const;

    QLocale m_locale;
    // Only a few languages lower-case differently from Unicode's default (the dotted and dotless i of
    // Turkish and Azerbaijani); every other text takes the default, which lower-cases in place.
    bool m_needsLocaleRules;
};
