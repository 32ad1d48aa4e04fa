#pragma once

#include <QString>
#include <QUuid>

// One timed line of synced lyrics.
struct LyricLine {
    QUuid id = QUuid::createUuid(); // new for every line made, so two parses never share ids
    double timestamp = 0;            // seconds, never negative
    QString text;                    // may be empty (an instrumental break)

    LyricLine() = default;
    // A negative (or NaN) timestamp becomes 0.
    LyricLine(double timestamp, QString text);

    bool operator==(const LyricLine&) const = default;

    // "mm:ss.cc" in hundredths; minutes are not capped at 99.
    QString formattedTimestamp() const;
    static QString formatTimestamp(double seconds);
};
