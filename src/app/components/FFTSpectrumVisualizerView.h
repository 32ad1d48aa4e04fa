#pragma once

#include "core/config/SpectrumVisualizerStyle.h"

#include <QList>
#include <QQuickPaintedItem>
#include <QSizeF>
#include <QString>

class QPainter;

// The live spectrum drawn in one of six styles, each a handful of filled paths from the band levels,
// the playing flag and the size (SpectrumVisualizerGeometry says where). While paused every style
// draws its resting shape in dimmed colours. Redrawn only when the bands, the flag, the style or the
// size change; nothing is drawn at 4 points or less in either direction.
//
// Qt Quick calls paint() on the render thread while the main thread waits, so the properties cannot
// change during a drawing.
class FFTSpectrumVisualizerView : public QQuickPaintedItem {
    Q_OBJECT
    // Band levels 0…1, lowest first.
    Q_PROPERTY(QList<qreal> bands READ bands WRITE setBands NOTIFY bandsChanged)
    Q_PROPERTY(bool isPlaying READ isPlaying WRITE setPlaying NOTIFY isPlayingChanged)
    // The style's raw value ("neonBars", …); an unknown name is ignored.
    Q_PROPERTY(QString style READ styleName WRITE setStyleName NOTIFY styleChanged)

public:
    explicit FFTSpectrumVisualizerView(QQuickItem* parent = nullptr);

    const QList<qreal>& bands() const { return m_bands; }
    void setBands(const QList<qreal>& bands);
    bool isPlaying() const { return m_isPlaying; }
    void setPlaying(bool playing);
    SpectrumVisualizerStyle style() const { return m_style; }
    void setStyle(SpectrumVisualizerStyle style);
    QString styleName() const { return m_style.rawValue(); }
    void setStyleName(const QString& name);

    void paint(QPainter* painter) override;

    // One per style, each drawing the current frame into `size` from the painter's origin.
    void drawNeonBars(QPainter& painter, QSizeF size) const;
    void drawMirroredWave(QPainter& painter, QSizeF size) const;
    void drawRetroLED(QPainter& painter, QSizeF size) const;
    void drawAuroraCurve(QPainter& painter, QSizeF size) const;
    void drawDotMatrix(QPainter& painter, QSizeF size) const;
    void drawBassHorizon(QPainter& painter, QSizeF size) const;

Q_SIGNALS:
    void bandsChanged();
    void isPlayingChanged();
    void styleChanged();

private:
    QList<qreal> m_bands;
    bool m_isPlaying = false;
    SpectrumVisualizerStyle m_style = SpectrumVisualizerStyle::neonBars;
};
