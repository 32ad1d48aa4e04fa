#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// Times the untimed lines of an LRC draft one after another, as the listener taps along with the song:
// each stamp puts "[mm:ss.xx]" before the next line without a time. Lines that already have a time,
// tag lines ("[ar:…]") and blank lines are left as they are. The text keeps the draft's line breaks.
class LyricsTapSync {
public:
    explicit LyricsTapSync(const QString& draft);

    // Lines to stamp in all, and how many have been stamped so far.
    int lineCount() const { return static_cast<int>(m_untimed.size()); }
    int stampedCount() const { return static_cast<int>(m_stamped); }
    bool isFinished() const { return m_stamped == m_untimed.size(); }

    // The line the next stamp times, and the one after it, without surrounding blanks.
    std::optional<QString> currentLine() const { return untimedLine(m_stamped); }
    std::optional<QString> nextLine() const { return untimedLine(m_stamped + 1); }

    // Stamps the current line with the playback time (seconds; negative counts as 0). The draft's
    // "[offset:…]" is taken into account, so the line parses back to the time tapped.
    void stamp(double playbackSeconds);
    // Takes the last stamp back; false when nothing was stamped.
    bool undo();

    QString text() const { return m_lines.join(u'\n'); }

    // Whether a draft line is lyrics text that has no time yet.
    static bool isUntimedLyricLine(QStringView line);

private:
    std::optional<QString> untimedLine(qsizetype position) const;

    QStringList m_lines;
    QList<qsizetype> m_untimed; // indices into m_lines
    QStringList m_originals;    // those lines before their stamp
    qsizetype m_stamped = 0;
    double m_offsetSeconds = 0;
};
