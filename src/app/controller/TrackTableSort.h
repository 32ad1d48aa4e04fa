#pragma once

#include "core/model/AudioTrack.h"

#include <QList>
#include <QString>

// The track table's order when the user sorts by a column: by number, title, album, quality or time,
// rising or falling. Ties keep the order the list had (the destination's own order).
struct TrackTableSort {
    enum class Column { none, number, title, album, quality, duration };

    Column column = Column::none;
    bool ascending = true;

    static Column columnFromName(const QString& name);
    static QString nameOf(Column column);
    // A click on `clicked`'s header: that column rising, or the same column the other way round.
    TrackTableSort afterClickOn(Column clicked) const;
    void apply(QList<AudioTrack>& tracks) const;
};
