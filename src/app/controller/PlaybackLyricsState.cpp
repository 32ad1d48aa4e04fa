/*
 * Keeps the parsed lyrics and the active line's index, and turns the lines into parallel lists for
 * the views. Both a new set of lyrics and a new playback time go through updatePlaybackTime, which
 * clears the index when there are no lyrics.
 */
#include "app/controller/PlaybackLyricsState.h"

QStringList PlaybackLyricsState::lineTexts() const
{
    QStringList texts;
    if (m_activeLyrics)
        for (const LyricLine& line : m_activeLyrics->lines)
            texts.append(line.text);
    return texts;
}

QList<qreal> PlaybackLyricsState::lineTimes() const
{
    QList<qreal> times;
    if (m_activeLyrics)
        for (const LyricLine& line : m_activeLyrics->lines)
            times.append(line.timestamp);
    return times;
}

QStringList PlaybackLyricsState::lineTimestampTexts() const
{
    QStringList texts;
    if (m_activeLyrics)
        for (const LyricLine& line : m_activeLyrics->lines)
            texts.append(line.formattedTimestamp());
    return texts;
}

void PlaybackLyricsState::updatePlaybackTime(double time)
{
    writeActiveLineIndex(m_activeLyrics ? m_activeLyrics->activeLineIndex(time) : std::nullopt);
}

void PlaybackLyricsState::setLyrics(std::optional<ParsedLyrics> lyrics, double time)
{
    // Compared before the move below, which hands over the contents of `lyrics`.
    const bool changed = lyrics != m_activeLyrics;
    m_activeLyrics = std::move(lyrics);
    if (changed)
        Q_EMIT activeLyricsChanged();
    // Runs even for equal lyrics, since `time` may have moved to another line.
    updatePlaybackTime(time);
}

void PlaybackLyricsState::writeActiveLineIndex(std::optional<qsizetype> index)
{
    if (index == m_activeLineIndex)
        return;
    m_activeLineIndex = index;
    Q_EMIT activeLineIndexChanged();
}
