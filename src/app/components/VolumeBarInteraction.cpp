/*
 * Keeps the followed volume and the dragged one apart and lets the drag flag choose which is
 * displayed; symbol, percentage, fill and knob all derive from that choice. Pointer positions
 * become fractions, pass through setDrag and then go out as requests. Only setVolume writes
 * m_volume, so a committed value shows once it comes back that way.
 */
#include "app/components/VolumeBarInteraction.h"

#include <algorithm>
#include <cmath>

namespace {

double clampedFraction(double x, double width)
{
    // A bar not laid out yet has width 0 and reads as silence instead of dividing by zero.
    return width > 0 ? std::clamp(x / width, 0.0, 1.0) : 0.0;
}

} // namespace

VolumeBarInteraction::VolumeBarInteraction(QObject* parent) : QObject(parent) {}

void VolumeBarInteraction::setVolume(double volume)
{
    if (volume == m_volume)
        return;
    m_volume = volume;
    Q_EMIT volumeChanged();
    // During a drag the new volume is stored and announced, but the value under the pointer stays
    // on display.
    if (m_isDragging)
        return;
    m_dragVolume = volume;
    // Values of 0.02 or less aren't remembered, so dragging down to silence keeps the last clearly
    // audible volume for the next unmute.
    if (volume > knobAbove)
        m_lastNonZeroVolume = volume;
    Q_EMIT displayChanged();
}

double VolumeBarInteraction::displayedVolume() const
{
    return std::clamp(m_isDragging ? m_dragVolume : m_volume, 0.0, 1.0);
}

QString VolumeBarInteraction::speakerSymbol() const
{
    const double volume = displayedVolume();
    if (volume <= mutedAtOrBelow)
        return QStringLiteral("speaker.slash.fill");
    if (volume < 0.35)
        return QStringLiteral("speaker.wave.1.fill");
    if (volume < 0.72)
        return QStringLiteral("speaker.wave.2.fill");
    return QStringLiteral("speaker.wave.3.fill");
}

int VolumeBarInteraction::percentage() const
{
    return static_cast<int>(std::lround(displayedVolume() * 100));
}

double VolumeBarInteraction::fillWidth(double width) const
{
    const double volume = displayedVolume();
    // A quiet but unmuted volume keeps a visible stub: 0.03 on a bar 100 wide gives 6, not 3.
    return std::max(volume * width, volume > mutedAtOrBelow ? minimumFillWidth : 0.0);
}

double VolumeBarInteraction::knobX(double width, double knobSize) const
{
    // With width 100 and knob 10, volume 0.5 puts the knob at 50 - 6 = 44; full volume would give
    // 94 and is held at 90, inside the bar.
    return std::min(std::max(fillWidth(width) - 0.6 * knobSize, 0.0), width - knobSize);
}

void VolumeBarInteraction::setDrag(double volume, bool dragging)
{
    m_dragVolume = volume;
    m_isDragging = dragging;
    if (volume > knobAbove)
        m_lastNonZeroVolume = volume;
    Q_EMIT displayChanged();
}

void VolumeBarInteraction::dragTo(double x, double width)
{
    const double volume = clampedFraction(x, width);
    setDrag(volume, true);
    Q_EMIT dragVolumeRequested(volume);
}

void VolumeBarInteraction::endDragAt(double x, double width)
{
    const double volume = clampedFraction(x, width);
    setDrag(volume, false);
    Q_EMIT commitVolumeRequested(volume);
}

void VolumeBarInteraction::toggleMute()
{
    const double shown = displayedVolume();
    double target = 0;
    // A click at 0.6 remembers 0.6 and requests 0; the next, with 0 displayed, requests 0.6. A
    // remembered 0.1 comes back as 0.25.
    if (shown > mutedAtOrBelow)
        m_lastNonZeroVolume = shown;
    else
        target = std::max(m_lastNonZeroVolume, minimumRestoredVolume);
    m_dragVolume = target;
    Q_EMIT displayChanged();
    Q_EMIT dragVolumeRequested(target);
    Q_EMIT commitVolumeRequested(target);
}
