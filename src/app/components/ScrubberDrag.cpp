/*
 * Chooses between the playback clock and the dragged time, and turns bar positions into seconds.
 * Both kinds of drag pass through scrubTo() and end in release().
 */
#include "app/components/ScrubberDrag.h"

#include <algorithm>

ScrubberDrag::ScrubberDrag(QObject* parent) : QObject(parent) {}

void ScrubberDrag::setCurrentTime(double seconds)
{
    if (seconds == m_currentTime)
        return;
    m_currentTime = seconds;
    Q_EMIT displayChanged();
}

void ScrubberDrag::setDuration(double seconds)
{
    if (seconds == m_duration)
        return;
    m_duration = seconds;
    Q_EMIT displayChanged();
}

double ScrubberDrag::total() const
{
    return std::max(m_duration, minimumTotal);
}

double ScrubberDrag::fraction() const
{
    return std::clamp(displayedTime() / total(), 0.0, 1.0);
}

void ScrubberDrag::scrubTo(double seconds)
{
    m_scrubTime = std::clamp(seconds, 0.0, total());
    m_isScrubbing = true;
    Q_EMIT displayChanged();
}

void ScrubberDrag::release()
{
    if (!m_isScrubbing)
        return;
    const double seconds = m_scrubTime;
    // The seek goes out while the dragged time is still shown, so a receiver that sets currentTime
    // at once does so before the display returns to the clock.
    Q_EMIT seekRequested(seconds);
    m_isScrubbing = false;
    Q_EMIT displayChanged();
}

double ScrubberDrag::timeAt(double x, double width) const
{
    // With a total of 240 seconds, 50 of 200 gives 60.
    return width > 0 ? total() * std::clamp(x / width, 0.0, 1.0) : 0.0;
}

void ScrubberDrag::dragTo(double x, double width)
{
    scrubTo(timeAt(x, width));
}

void ScrubberDrag::endDragAt(double x, double width)
{
    scrubTo(timeAt(x, width));
    release();
}
