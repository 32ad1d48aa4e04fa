/*
 * Splits an LRC draft into lines and remembers which of them still lack a time. Stamping walks
 * that list from front to back and rewrites the entries of m_lines in place; undo walks back and
 * restores the saved originals. m_untimed and m_originals run in parallel, and m_stamped indexes
 * both.
 */
#include "core/lyrics/LyricsTapSync.h"

#include "core/lyrics/LyricLine.h"
#include "core/lyrics/LyricsParserEngine.h"

#include <algorithm>

LyricsTapSync::LyricsTapSync(const QString& draft)
{
    QString normalized = draft;
    // The pairs go first; otherwise "\r\n" would become two breaks and add a blank line.
    normalized.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
    m_lines = normalized.split(u'\n');
    for (qsizetype index = 0; index < m_lines.size(); ++index) {
        if (isUntimedLyricLine(m_lines[index])) {
            m_untimed.append(index);
            m_originals.append(m_lines[index]);
        }
    }
    m_offsetSeconds = LyricsParserEngine::parse(draft).offsetSeconds;
}

bool LyricsTapSync::isUntimedLyricLine(QStringView line)
{
    line = line.trimmed();
    if (line.isEmpty())
        return false;
    if (!line.startsWith(u'['))
        return true;
    const qsizetype close = line.indexOf(u']');
    if (close < 0)
        return true;
    const QStringView inside = line.mid(1, close - 1).trimmed();
    if (LyricsParserEngine::parseTimestampToken(inside))
        return false; // already timed
    // "[ar:Artist]" is a tag the parser reads; "[Chorus]" is text.
    return !inside.contains(u':');
}

std::optional<QString> LyricsTapSync::untimedLine(qsizetype position) const
{
    if (position >= m_untimed.size())
        return std::nullopt;
    return m_originals[position].trimmed();
}

void LyricsTapSync::stamp(double playbackSeconds)
{
    if (isFinished())
        return;
    // Parsing applies the offset, so it is taken off here: with an offset of 0.5, a tap at 10 s is
    // written as 9.5 s. A result below zero becomes 0.
    const double onThePage = std::max(0.0, std::max(0.0, playbackSeconds) - m_offsetSeconds);
    m_lines[m_untimed[m_stamped]] = QLatin1Char('[') + LyricLine::formatTimestamp(onThePage) + QLatin1Char(']')
                                    + m_originals[m_stamped].trimmed();
    ++m_stamped;
}

bool LyricsTapSync::undo()
{
    if (m_stamped == 0)
        return false;
    --m_stamped;
    m_lines[m_untimed[m_stamped]] = m_originals[m_stamped];
    return true;
}
