/*
 * Remembers at most one earlier press and compares each new one with it in time and place. The
 * invokable overload supplies the clock and the desktop's limits; the other one decides.
 */
#include "app/components/WindowDragPress.h"

#include <QGuiApplication>
#include <QStyleHints>

WindowDragPress::WindowDragPress(QObject* parent)
    : QObject(parent)
{
    m_clock.start();
}

void WindowDragPress::setAcceptsDoubleClick(bool accepts)
{
    if (accepts == m_acceptsDoubleClick)
        return;
    m_acceptsDoubleClick = accepts;
    // A press from before the change must not pair with one after it.
    m_lastPress.reset();
    Q_EMIT acceptsDoubleClickChanged();
}

bool WindowDragPress::press(qreal x, qreal y)
{
    const QStyleHints* hints = QGuiApplication::styleHints();
    return press(QPointF(x, y), m_clock.elapsed(), hints->mouseDoubleClickInterval(), hints->mouseDoubleClickDistance());
}

bool WindowDragPress::press(QPointF position, qint64 milliseconds, int intervalMilliseconds, int distance)
{
    if (!m_acceptsDoubleClick)
        return false;
    // Both limits are inclusive, and the distance is the sum of both axes: with a limit of 5, a
    // shift of (3, 2) still counts and (4, 2) doesn't.
    const bool completesDoubleClick = m_lastPress && milliseconds - m_lastPress->milliseconds <= intervalMilliseconds
        && (position - m_lastPress->position).manhattanLength() <= distance;
    // A completed double click starts over: a third press is a first click again.
    if (completesDoubleClick)
        m_lastPress.reset();
    else
        m_lastPress = Press {position, milliseconds};
    return completesDoubleClick;
}
