#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QPointF>

#include <optional>

// Tells, at the moment of a press on a borderless window's drag surface, whether the press completes a
// double click (the surface then runs its double-click action) or starts the window system's move. It
// decides on the press itself, without waiting to see whether a second click follows, so the first
// click drags at once. Without a double-click action every press drags.
//
// Main thread only.
class WindowDragPress : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool acceptsDoubleClick READ acceptsDoubleClick WRITE setAcceptsDoubleClick NOTIFY acceptsDoubleClickChanged)

public:
    explicit WindowDragPress(QObject* parent = nullptr);

    bool acceptsDoubleClick() const { return m_acceptsDoubleClick; }
    void setAcceptsDoubleClick(bool accepts);

    // A press at (x, y) now: true when it is the second click of a double click.
    Q_INVOKABLE bool press(qreal x, qreal y);
    // The same at `milliseconds` on any monotonic clock, with the desktop's double-click interval and
    // distance.
    bool press(QPointF position, qint64 milliseconds, int intervalMilliseconds, int distance);

Q_SIGNALS:
    void acceptsDoubleClickChanged();

private:
    struct Press {
        QPointF position;
        qint64 milliseconds;
    };

    bool m_acceptsDoubleClick = false;
    std::optional<Press> m_lastPress; // a first click that a second may complete
    QElapsedTimer m_clock;
};
