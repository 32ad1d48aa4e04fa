/*
 * Stores the latest spectrum frame and signals views only when a band has moved far enough, the
 * playing flag has flipped or the style has changed.
 */
#include "app/controller/PlaybackSpectrumState.h"

#include <cmath>

QList<qreal> PlaybackSpectrumState::bands() const
{
    return QList<qreal>(m_frame.bands.cbegin(), m_frame.bands.cend());
}

void PlaybackSpectrumState::update(const SpectrumFrame& frame)
{
    bool moved = false;
    // Stops at the first band that moved enough; a change in the peak or RMS level alone does not
    // store the frame.
    for (std::size_t band = 0; band < frame.bands.size() && !moved; ++band)
        moved = std::abs(frame.bands[band] - m_frame.bands[band]) >= bandStep;
    if (!moved)
        return;
    m_frame = frame;
    Q_EMIT frameChanged();
}

void PlaybackSpectrumState::setPlaying(bool playing)
{
    if (playing != m_isPlaying) {
        m_isPlaying = playing;
        Q_EMIT isPlayingChanged();
    }
    // Tested apart from the flag, so a repeated setPlaying(false) also flattens a frame stored
    // since the last one.
    if (!playing && m_frame != SpectrumFrame::silence()) {
        m_frame = SpectrumFrame::silence();
        Q_EMIT frameChanged();
    }
}

void PlaybackSpectrumState::setStyle(SpectrumVisualizerStyle style)
{
    if (style == m_style)
        return;
    m_style = style;
    Q_EMIT styleChanged();
}
