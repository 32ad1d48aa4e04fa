/*
 * Works out the selection that follows a click or an arrow key and returns it as a new set,
 * keeping only the focus and anchor rows between calls. move() turns a key into a click on its
 * target row, so both follow the same rules.
 */
#include "app/controller/TrackTableSelection.h"

#include <algorithm>

QSet<QUuid> TrackTableSelection::click(int row, Click kind, const QList<AudioTrack>& rows, const QSet<QUuid>& selected)
{
    if (row < 0 || row >= rows.size())
        return selected;
    const QUuid id = rows[row].id;
    m_focus = row;
    switch (kind) {
    case Click::replace:
        m_anchor = row;
        return {id};
    case Click::toggle: {
        m_anchor = row;
        QSet<QUuid> toggled = selected;
        if (!toggled.remove(id))
            toggled.insert(id);
        return toggled;
    }
    case Click::extend:
        // The anchor stays where it is while ranges are extended: from anchor 2, row 5 selects 2
        // to 5, and row 0 then selects 0 to 2. Without a usable anchor the range is the row alone.
        if (m_anchor < 0 || m_anchor >= rows.size())
            m_anchor = row;
        return range(m_anchor, row, rows);
    }
    return selected;
}

QSet<QUuid> TrackTableSelection::move(int delta, bool extend, const QList<AudioTrack>& rows, const QSet<QUuid>& selected)
{
    if (rows.isEmpty())
        return selected;
    const int last = static_cast<int>(rows.size()) - 1;
    // Without a focus, Down starts at the first row and Up at the last.
    const int target = m_focus < 0 || m_focus > last ? (delta > 0 ? 0 : last) : std::clamp(m_focus + delta, 0, last);
    return click(target, extend ? Click::extend : Click::replace, rows, selected);
}

QSet<QUuid> TrackTableSelection::range(int from, int to, const QList<AudioTrack>& rows)
{
    QSet<QUuid> ids;
    for (int row = std::min(from, to); row <= std::max(from, to); ++row)
        ids.insert(rows[row].id);
    return ids;
}
