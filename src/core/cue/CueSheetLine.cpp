/*
 * Splits a sheet line into views with one left-to-right scan, and builds sheet text from values by
 * quoting or joining them. The first piece becomes the command and the later ones its arguments,
 * quoted or not.
 */
#include "core/cue/CueSheetLine.h"

CueSheetLine CueSheetLine::parse(QStringView line)
{
    CueSheetLine parsed;
    qsizetype position = 0;
    while (position < line.size() && line[position].isSpace())
        ++position;
    parsed.indent = line.left(position);
    bool first = true;
    while (position < line.size()) {
        QStringView argument;
        if (line[position] == u'"') {
            // TITLE "Say "Hi" Now" gives Say "Hi" Now. A lone quote takes the rest of the line;
            // position then ends one past the size, which the < tests of the loops allow for.
            const qsizetype lastQuote = line.lastIndexOf(u'"');
            const qsizetype end = lastQuote > position ? lastQuote : line.size();
            argument = line.mid(position + 1, end - position - 1);
            position = end + 1;
        } else {
            const qsizetype start = position;
            while (position < line.size() && !line[position].isSpace())
                ++position;
            argument = line.mid(start, position - start);
        }
        if (first)
            parsed.command = argument;
        else
            parsed.arguments.append(argument);
        first = false;
        while (position < line.size() && line[position].isSpace())
            ++position;
    }
    return parsed;
}

QString CueSheetLine::quoted(const QString& text)
{
    QString plain = text;
    // A CR LF pair becomes one space, since only its line feed is replaced.
    plain.replace(u'"', u'\'').replace(u'\n', u' ').remove(u'\r');
    return u'"' + plain + u'"';
}

QString CueSheetLine::argumentsFrom(qsizetype skip) const
{
    QString joined;
    for (qsizetype i = skip; i < arguments.size(); ++i) {
        if (i > skip)
            joined += u' ';
        joined += arguments[i];
    }
    return joined;
}
