#include "core/cue/CueSheetLine.h"

CueSheetLine CueSheetLine::parse(QStringView line)
{
    CueSheetLine parsed;
    qsizetype position = 0;
    while (position < line.size() && line[position].isSpace())
        ++position;
    parsed.indent = line.left(position).toString();
    bool first = true;
    while (position < line.size()) {
        QString argument;
        if (line[position] == u'"') {
            const qsizetype lastQuote = line.lastIndexOf(u'"');
            const qsizetype end = lastQuote > position ? lastQuote : line.size();
            argument = line.mid(position + 1, end - position - 1).toString();
            position = end + 1;
        } else {
            const qsizetype start = position;
            while (position < line.size() && !line[position].isSpace())
                ++position;
            argument = line.mid(start, position - start).toString();
        }
        if (first)
            parsed.command = argument.toUpper();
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
    plain.replace(u'"', u'\'').replace(u'\n', u' ').remove(u'\r');
    return u'"' + plain + u'"';
}

QString CueSheetLine::argumentsFrom(qsizetype skip) const
{
    return arguments.mid(skip).join(u' ');
}
