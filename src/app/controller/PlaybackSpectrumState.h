#pragma once

#include "core/analysis/SpectrumFrame.h"
#include "core/config/SpectrumVisualizerStyle.h"

#include <QList>
#include <QObject>
#include <QString>

// The latest spectrum for the visualizer, whether playback runs, and the drawing style. A frame whose
// bands all moved by less than 0.004 is not written, so the visualizer is not redrawn for nothing;
// pausing or stopping lays the spectrum flat once.
//
// Main thread only.
class PlaybackSpectrumState : public QObject {
    Q_OBJECT
    Q_PROPERTY(QList<qreal> bands READ bands NOTIFY frameChanged)
    Q_PROPERTY(double peakLevel READ peakLevel NOTIFY frameChanged)
    Q_PROPERTY(double rmsLevel READ rmsLevel NOTIFY frameChanged)
    Q_PROPERTY(bool isPlaying READ isPlaying NOTIFY isPlayingChanged)
    Q_PROPERTY(QString style READ styleName NOTIFY styleChanged)

public:
    static constexpr float bandStep = 0.004f;

    using QObject::QObject;

    const SpectrumFrame& frame() const { return m_frame; }
    QList<qreal> bands() const;
    double peakLevel() const { return m_frame.peakLevel; }
    double rmsLevel() const { return m_frame.rmsLevel; }
    bool isPlaying() const { return m_isPlaying; }
    SpectrumVisualizerStyle style() const { return m_style; }
    QString styleName() const { return m_style.rawValue(); }

    void update(const SpectrumFrame& frame);
    void setPlaying(bool playing);
    void setStyle(SpectrumVisualizerStyle style);

Q_SIGNALS:
    void frameChanged();
    void isPlayingChanged();
    void styleChanged();

private:
    SpectrumFrame m_frame = SpectrumFrame::silence();
    bool m_isPlaying = false;
    SpectrumVisualizerStyle m_style = SpectrumVisualizerStyle::neonBars;
};
