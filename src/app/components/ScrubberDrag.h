#pragma once

#include <QObject>

// What a seek scrubber shows and does, apart from drawing it: while the user drags, it shows the
// dragged time although the clock runs on underneath; letting go asks for one seek.
class ScrubberDrag : public QObject {
    Q_OBJECT
    // The playback clock, in seconds.
    Q_PROPERTY(double currentTime READ currentTime WRITE setCurrentTime NOTIFY displayChanged)
    Q_PROPERTY(double duration READ duration WRITE setDuration NOTIFY displayChanged)
    Q_PROPERTY(bool isScrubbing READ isScrubbing NOTIFY displayChanged)
    // A track of no length still gets a usable range.
    Q_PROPERTY(double total READ total NOTIFY displayChanged)
    Q_PROPERTY(double displayedTime READ displayedTime NOTIFY displayChanged)
    Q_PROPERTY(double fraction READ fraction NOTIFY displayChanged)

public:
    static constexpr double minimumTotal = 0.1;

    explicit ScrubberDrag(QObject* parent = nullptr);

    double currentTime() const { return m_currentTime; }
    void setCurrentTime(double seconds);
    double duration() const { return m_duration; }
    void setDuration(double seconds);
    bool isScrubbing() const { return m_isScrubbing; }
    double total() const;
    double displayedTime() const { return m_isScrubbing ? m_scrubTime : m_currentTime; }
    double fraction() const;

    // A slider moved to `seconds`, and let go.
    Q_INVOKABLE void scrubTo(double seconds);
    Q_INVOKABLE void release();
    // A bar dragged to `x` of `width`, and let go there.
    Q_INVOKABLE void dragTo(double x, double width);
    Q_INVOKABLE void endDragAt(double x, double width);

Q_SIGNALS:
    void displayChanged();
    void seekRequested(double seconds);

private:
    double timeAt(double x, double width) const;

    double m_currentTime = 0;
    double m_duration = 0;
    double m_scrubTime = 0;
    bool m_isScrubbing = false;
};
