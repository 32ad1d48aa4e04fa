/*
 * Works in two steps: numbers at the front are taken off first, then the remaining text is split
 * at a spaced dash into artist and title. Whatever finds no match is left unset, except the title,
 * which falls back to the remaining text.
 */
#include "core/tags/naming/FilenameTagParser.h"

#include "core/tags/io/TagNumberText.h"
#include "core/tags/naming/FileNameParts.h"
#include "core/tags/naming/FilenamePatterns.h"

namespace {

// An invalid expression yields a default match without a hit, so parsing goes on as if there were
// no number.
QRegularExpressionMatch matchWhole(const QRegularExpression& expression, const QString& text)
{
    return expression.isValid() ? expression.match(text) : QRegularExpressionMatch();
}

} // namespace

FilenameTagSuggestion FilenameTagParser::parse(const QString& path)
{
    const QString baseName = FileNameParts::baseName(path);
    QString name = baseName.trimmed();
    // "Artist_-_Song" is read as "Artist - Song"; a name with blanks keeps its underscores.
    if (!name.contains(u' ') && name.contains(u'_'))
        name.replace(u'_', u' ');

    FilenameTagSuggestion suggestion;
    QString rest = name;
    // Must be tried before trackOnly, which would read "1-03 - Title" as track 1 with the rest "03
    // - Title".
    if (const QRegularExpressionMatch match = matchWhole(FilenamePatterns::discAndTrack(), name); match.hasMatch()) {
        suggestion.discNumber = TagNumberText::decimal(match.capturedView(1));
        suggestion.trackNumber = TagNumberText::decimal(match.capturedView(2));
        rest = match.captured(3).trimmed();
    } else if (const QRegularExpressionMatch track = matchWhole(FilenamePatterns::trackOnly(), name); track.hasMatch()) {
        suggestion.trackNumber = TagNumberText::decimal(track.capturedView(1));
        rest = track.captured(2).trimmed();
    }

    // The blanks are part of each separator, so the hyphen in "Jay-Z" does not split the name.
    static const QString separators[] = {QStringLiteral(" - "), QStringLiteral(u" \u2013 "), QStringLiteral(u" \u2014 ")};
    for (const QString& separator : separators) {
        // Splits at the first occurrence: "A - B - C" gives artist "A" and title "B - C".
        const qsizetype at = rest.indexOf(separator);
        if (at < 0)
            continue;
        const QString artist = rest.left(at).trimmed();
        const QString title = rest.mid(at + separator.size()).trimmed();
        // With one side empty, as in "_-_Song", the next separator is tried.
        if (!artist.isEmpty() && !title.isEmpty()) {
            suggestion.artist = artist;
            suggestion.title = title;
            return suggestion;
        }
    }
    suggestion.title = rest.isEmpty() ? baseName : rest;
    return suggestion;
}
