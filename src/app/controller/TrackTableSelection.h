#pragma once

#include "core/model/AudioTrack.h"

#include <QList>
#include <QSet>
#include <QUuid>

// How clicks and arrow keys change the track table's selection, over the rows of the list shown. The
// focus is the row the keyboard acts on; the anchor is where a Shift range starts.
class TrackTableSelection {
public:
    enum class Click { replace, toggle, extend };

    // The selection after a click on `row`: only that row; that row added or taken away; or the rows
    // from the anchor to it.
    QSet<QUuid> click(int row, Click kind, const QList<AudioTrack>& rows, const QSet<QUuid>& selected);
    // The selection after an arrow key: the focus moves by `delta` (kept inside the list) and becomes
    // the selection, or with `extend` the range from the anchor grows to it.
    QSet<QUuid> move(int delta, bool extend, const QList<AudioTrack>& rows, const QSet<QUuid>& selected);

    int focusRow() const { return m_focus; }
    // A new list: the focus and anchor no longer point anywhere.
    void reset() { m_focus = m_anchor = -1; }

private:
    static QSet<QUuid> range(int from, int to, const QList<AudioTrack>& rows);

    int m_focus = -1;
    int m_anchor = -1;
};
