#pragma once

#include "core/lyrics/ParsedLyrics.h"

#include <QObject>
#include <QStringList>

#include <optional>

// The current track's lyrics and the line to highlight; the index is written only when another line
// becomes active.
//
// Main thread only.
class PlaybackLyricsState : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool hasLyrics READ hasLyrics NOTIFY activeLyricsChanged)
    Q_PROPERTY(QStringList lineTexts READ lineTexts NOTIFY activeLyricsChanged)
    Q_PROPERTY(QList<qreal> lineTimes READ lineTimes NOTIFY activeLyricsChanged)
    // "mm:ss.cc" per line.
    Q_PROPERTY(QStringList lineTimestampTexts READ lineTimestampTexts NOTIFY activeLyricsChanged)
    // -1 before the first line and without lyrics.
    Q_PROPERTY(int activeLineIndex READ activeLineIndexOrNone NOTIFY activeLineIndexChanged)

public:
    using QObject::QObject;

    const std::optional<ParsedLyrics>& activeLyrics() const { return m_activeLyrics; }
    std::optional<qsizetype> activeLineIndex() const { return m_activeLineIndex; }
    bool hasLyrics() const { return m_activeLyrics.has_value(); }
    QStringList lineTexts() const;
    QList<qreal> lineTimes() const;
    QStringList lineTimestampTexts() const;
    int activeLineIndexOrNone() const { return m_activeLineIndex ? static_cast<int>(*m_activeLineIndex) : -1; }

    void updatePlaybackTime(double time);
    void setLyrics(std::optional<ParsedLyrics> lyrics, double time);

Q_SIGNALS:
    void activeLyricsChanged();
    void activeLineIndexChanged();

private:
    void writeActiveLineIndex(std::optional<qsizetype> index);

    std::optional<ParsedLyrics> m_activeLyrics;
    std::optional<qsizetype> m_activeLineIndex;
};
