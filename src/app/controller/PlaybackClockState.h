#pragma once

#include <QObject>

// The playback position and the current track's duration, on their own so that only the views showing
// a clock wake at the progress rate. Writes only changes that matter: the position moves in steps of
// 0.05 s (seeks in 0.01 s), the duration in 0.01 s.
//
// Main thread only.
class PlaybackClockState : public QObject {
    Q_OBJECT
    Q_PROPERTY(double currentTime READ currentTime NOTIFY currentTimeChanged)
    Q_PROPERTY(double duration READ duration NOTIFY durationChanged)
    // Position as a share of the duration, 0…1 (0 without a duration).
    Q_PROPERTY(double progress READ progress NOTIFY currentTimeChanged)

public:
    static constexpr double progressStep = 0.05;
    static constexpr double seekStep = 0.01;
    static constexpr double durationStep = 0.01;

    using QObject::QObject;

    double currentTime() const { return m_currentTime; }
    double duration() const { return m_duration; }
    double progress() const;

    void update(double time, double duration);
    void reset(double duration);
    void setCurrentTime(double time);

Q_SIGNALS:
    void currentTimeChanged();
    void durationChanged();

private:
    void writeCurrentTime(double time);
    void writeDurationIfMoved(double duration);

    double m_currentTime = 0;
    double m_duration = 0;
};
