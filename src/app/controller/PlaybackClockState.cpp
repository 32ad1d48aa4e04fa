/*
 * Holds back position and duration changes too small to show, comparing each new value with the
 * last one written, so small moves add up until they reach the step.
 */
#include "app/controller/PlaybackClockState.h"

#include <algorithm>
#include <cmath>

double PlaybackClockState::progress() const
{
    return m_duration > 0 ? std::clamp(m_currentTime / m_duration, 0.0, 1.0) : 0.0;
}

void PlaybackClockState::update(double time, double duration)
{
    // An exact zero is written even from 0.03, which is less than a step away, so the clock does
    // not stay just above the start.
    if (std::abs(time - m_currentTime) >= progressStep || (time == 0 && m_currentTime != 0))
        writeCurrentTime(time);
    writeDurationIfMoved(duration);
}

void PlaybackClockState::reset(double duration)
{
    if (m_currentTime != 0)
        writeCurrentTime(0);
    writeDurationIfMoved(duration);
}

void PlaybackClockState::setCurrentTime(double time)
{
    if (std::abs(time - m_currentTime) >= seekStep || (time == 0 && m_currentTime != 0))
        writeCurrentTime(time);
}

void PlaybackClockState::writeCurrentTime(double time)
{
    m_currentTime = time;
    Q_EMIT currentTimeChanged();
}

void PlaybackClockState::writeDurationIfMoved(double duration)
{
    if (std::abs(duration - m_duration) < durationStep)
        return;
    m_duration = duration;
    Q_EMIT durationChanged();
}
