#pragma once

#include "app/controller/TrackSearch.h"

#include <QList>
#include <QString>
#include <QStringView>

#include <vector>

// The search text of every library track, all in one buffer. A large library has as many texts as
// tracks; one block for all of them is far cheaper to make, to search through and to free than one
// allocation each.
class TrackSearchTexts {
public:
    TrackSearchTexts() = default;
    TrackSearchTexts(const QList<AudioTrack>& tracks, const TrackSearch& search);

    qsizetype size() const { return static_cast<qsizetype>(m_spans.size()); }
    QStringView at(qsizetype index) const;
    // A track changed in place: its new text goes to the end of the buffer when its length differs.
    void replace(qsizetype index, const QString& text);

private:
    struct Span {
        qsizetype start;
        qsizetype length;
    };
    QString m_buffer;
    std::vector<Span> m_spans;
};
