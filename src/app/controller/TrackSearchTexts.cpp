/*
 * Keeps the lower-cased search texts end to end in one string, with a start and length for each
 * track, so that a lookup slices and copies nothing.
 */
#include "app/controller/TrackSearchTexts.h"

#include "kit/process/ZorvHugePages.h"

TrackSearchTexts::TrackSearchTexts(const QList<AudioTrack>& tracks, const TrackSearch& search)
{
    qsizetype expected = 0;
    for (const AudioTrack& track : tracks)
        expected += TrackSearch::searchTextSizeHint(track);
    m_buffer.reserve(expected);
    // Comes after reserve(), since it needs the address of the block that the loop below fills.
    zorvPreferHugePages(m_buffer.constData(), static_cast<std::size_t>(expected) * sizeof(QChar));
    m_spans.reserve(static_cast<std::size_t>(tracks.size()));
    for (const AudioTrack& track : tracks) {
        const qsizetype start = m_buffer.size();
        search.appendSearchText(track, m_buffer);
        m_spans.push_back({start, m_buffer.size() - start});
    }
}

QStringView TrackSearchTexts::at(qsizetype index) const
{
    const Span& span = m_spans[static_cast<std::size_t>(index)];
    // The view holds only until the buffer next changes.
    return QStringView(m_buffer).sliced(span.start, span.length);
}

void TrackSearchTexts::replace(qsizetype index, const QString& text)
{
    if (index < 0 || index >= size())
        return;
    Span& span = m_spans[static_cast<std::size_t>(index)];
    if (span.length == text.size()) {
        m_buffer.replace(span.start, span.length, text);
        return;
    }
    // The old text stays behind unused, so other spans keep their starts: 12 characters added to a
    // buffer of 50 get the span {50, 12}.
    span = {m_buffer.size(), text.size()};
    m_buffer.append(text);
}
