#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>

// A CUE sheet as read: the album's fields and its tracks in order, each with where it begins in which
// file. Text sheets count in CD frames (75 a second); a FLAC CUESHEET block counts in samples.
struct CueSheet {
    static constexpr int cdFramesPerSecond = 75;

    // A point in a file: an INDEX line's mm:ss:ff, or a sample offset.
    struct Position {
        std::int64_t value = 0;
        bool inSamples = false;

        // The sample frame at `sampleRate`; a CD frame at 44.1 kHz is exactly 588 samples.
        std::int64_t frameAt(double sampleRate) const;
        bool operator==(const Position&) const = default;
    };

    struct Track {
        int number = 0;
        QString file;                   // the FILE its INDEX 01 lies in, as the sheet names it
        QString title;
        QString performer;
        QString songwriter;
        QString isrc;
        std::optional<Position> pregap; // INDEX 00, when it lies in the same file as INDEX 01
        Position start;                 // INDEX 01

        bool operator==(const Track&) const = default;
    };

    QString title;     // the album
    QString performer; // the album artist
    QString date;      // REM DATE
    QString genre;     // REM GENRE
    QString comment;   // REM COMMENT
    std::optional<int> discNumber; // REM DISCNUMBER
    QList<Track> tracks;

    bool operator==(const CueSheet&) const = default;

    // The files the tracks lie in, each once, in sheet order.
    QStringList files() const;
};
