/*
 * Keeps the band levels, the playing flag and the style, and paints the spectrum from them. A
 * setter that receives a new value stores it, signals the change and schedules a repaint with
 * update(). paint() then picks the draw method of the current style, which builds a
 * SpectrumVisualizerGeometry from the size, the bands and the flag and fills the returned shapes
 * from back to front. Positions come from the geometry; colours, opacities and drawing order are
 * decided here.
 */
#include "app/components/FFTSpectrumVisualizerView.h"

#include "app/components/SpectrumVisualizerGeometry.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPen>

#include <initializer_list>

namespace {

// The visualizer's palette.
const QColor emeraldBright(71, 230, 193);
const QColor emeraldMid(32, 180, 154);
const QColor emeraldDeep(16, 94, 84);
const QColor cyanGlow(86, 204, 242);
const QColor goldPeak(255, 209, 102);
const QColor coralHot(255, 93, 115);

// The colour arrives by value, so the shared palette constants stay as they are. The opacity
// replaces the colour's own alpha and is not multiplied with it.
QColor withOpacity(QColor colour, qreal opacity)
{
    colour.setAlphaF(static_cast<float>(opacity));
    return colour;
}

const QColor capWhite = withOpacity(Qt::white, 0.88);

// A colour at its playing or its resting opacity.
struct Tone {
    QColor colour;
    qreal playing;
    qreal paused;

    QColor at(bool isPlaying) const { return withOpacity(colour, isPlaying ? playing : paused); }
};

// Stops spread evenly from `start` to `end`.
QLinearGradient gradient(QPointF start, QPointF end, std::initializer_list<QColor> colours)
{
    QLinearGradient gradient(start, end);
    // Four colours make `last` 3 and put the stops at 0, 1/3, 2/3 and 1. At least two colours are
    // needed, as a single one would divide by zero.
    const qreal last = static_cast<qreal>(colours.size() - 1);
    int index = 0;
    for (const QColor& colour : colours)
        gradient.setColorAt(index++ / last, colour);
    return gradient;
}

QLinearGradient gradient(QPointF start, QPointF end, std::initializer_list<Tone> tones, bool isPlaying)
{
    QLinearGradient gradient(start, end);
    const qreal last = static_cast<qreal>(tones.size() - 1);
    int index = 0;
    for (const Tone& tone : tones)
        gradient.setColorAt(index++ / last, tone.at(isPlaying));
    return gradient;
}

// Both ends share x = 0, so the colour depends on height alone. The positions are the painter's
// and not each bar's, so all bars show parts of one common gradient and a short bar at the bottom
// gets only its lower colours.
QLinearGradient vertical(qreal from, qreal to, std::initializer_list<Tone> tones, bool isPlaying)
{
    return gradient({0, from}, {0, to}, tones, isPlaying);
}

QLinearGradient horizontal(qreal width, std::initializer_list<Tone> tones, bool isPlaying)
{
    return gradient({0, 0}, {width, 0}, tones, isPlaying);
}

// The shapes one by one with the group's brush. Qt's rasterizer fills one path of many shapes spread
// over the item up to twenty times slower than the same shapes one at a time; a group's shapes never
// overlap, so the picture is the same.
void fill(QPainter& painter, const SpectrumVisualizerGeometry::RoundedRects& shapes, const QBrush& brush)
{
    // Without this a pen left on the painter would outline every shape. Pen and brush stay changed
    // afterwards, so drawing that follows has to set its own.
    painter.setPen(Qt::NoPen);
    painter.setBrush(brush);
    for (const QRectF& rect : shapes.rects) {
        if (shapes.circles)
            painter.drawEllipse(rect);
        else
            painter.drawRoundedRect(rect, shapes.cornerRadius, shapes.cornerRadius);
    }
}

} // namespace

FFTSpectrumVisualizerView::FFTSpectrumVisualizerView(QQuickItem* parent) : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
}

void FFTSpectrumVisualizerView::setBands(const QList<qreal>& bands)
{
    // The lists are compared by value, so a frame with the same levels as the last one costs no
    // repaint.
    if (bands == m_bands)
        return;
    m_bands = bands;
    Q_EMIT bandsChanged();
    update();
}

void FFTSpectrumVisualizerView::setPlaying(bool playing)
{
    if (playing == m_isPlaying)
        return;
    m_isPlaying = playing;
    Q_EMIT isPlayingChanged();
    update();
}

void FFTSpectrumVisualizerView::setStyle(SpectrumVisualizerStyle style)
{
    if (style == m_style)
        return;
    m_style = style;
    Q_EMIT styleChanged();
    update();
}

void FFTSpectrumVisualizerView::setStyleName(const QString& name)
{
    // An unknown name leaves the style alone and signals nothing; a known one goes through
    // setStyle() and its check for an unchanged value.
    if (const std::optional<SpectrumVisualizerStyle> style = SpectrumVisualizerStyle::fromRawValue(name))
        setStyle(*style);
}

void FFTSpectrumVisualizerView::paint(QPainter* painter)
{
    const QSizeF drawn = size();
    if (SpectrumVisualizerGeometry::drawsNothing(drawn))
        return;
    // The draw methods do not set this hint themselves, so anyone calling them directly has to set
    // it first.
    painter->setRenderHint(QPainter::Antialiasing);
    switch (m_style) {
    case SpectrumVisualizerStyle::neonBars:
        drawNeonBars(*painter, drawn);
        break;
    case SpectrumVisualizerStyle::mirroredWave:
        drawMirroredWave(*painter, drawn);
        break;
    case SpectrumVisualizerStyle::retroLED:
        drawRetroLED(*painter, drawn);
        break;
    case SpectrumVisualizerStyle::auroraCurve:
        drawAuroraCurve(*painter, drawn);
        break;
    case SpectrumVisualizerStyle::dotMatrix:
        drawDotMatrix(*painter, drawn);
        break;
    case SpectrumVisualizerStyle::bassHorizon:
        drawBassHorizon(*painter, drawn);
        break;
    }
}

void FFTSpectrumVisualizerView::drawNeonBars(QPainter& painter, QSizeF size) const
{
    const auto neon = SpectrumVisualizerGeometry(size, m_bands, m_isPlaying).neonBars();
    fill(painter, neon.bars,
         vertical(0, size.height(),
                  {{cyanGlow, 0.96, 0.24}, {emeraldBright, 0.92, 0.22}, {emeraldMid, 0.80, 0.18}, {emeraldDeep, 0.65, 0.14}},
                  m_isPlaying));
    // The caps go last because at full level a cap is held at the top edge and lies over its bar.
    fill(painter, neon.caps, capWhite);
}

void FFTSpectrumVisualizerView::drawMirroredWave(QPainter& painter, QSizeF size) const
{
    const auto wave = SpectrumVisualizerGeometry(size, m_bands, m_isPlaying).mirroredWave();
    // No bars means that the geometry refused the size; in a size it accepts there is at least
    // one.
    if (wave.upperBars.isEmpty())
        return;
    painter.fillRect(wave.centreLine, Tone {emeraldBright, 0.28, 0.12}.at(m_isPlaying));
    fill(painter, wave.upperBars, horizontal(size.width(), {{cyanGlow, 0.96, 0.22}, {emeraldBright, 0.92, 0.20}}, m_isPlaying));
    // The gradient starts at the middle of the item, so a reflection is strongest at the centre
    // line and fades downwards.
    fill(painter, wave.reflections,
         vertical(size.height() / 2, size.height(), {{emeraldMid, 0.52, 0.14}, {emeraldDeep, 0.28, 0.08}}, m_isPlaying));
}

void FFTSpectrumVisualizerView::drawRetroLED(QPainter& painter, QSizeF size) const
{
    const auto led = SpectrumVisualizerGeometry(size, m_bands, m_isPlaying).retroLED();
    // These colours need no paused opacity: while paused no segment counts as lit, so the three
    // lit groups are empty and only the faint grid remains.
    fill(painter, led.off, withOpacity(Qt::white, 0.06));
    fill(painter, led.green, withOpacity(emeraldBright, 0.95));
    fill(painter, led.warm, withOpacity(goldPeak, 0.95));
    fill(painter, led.hot, withOpacity(coralHot, 0.96));
}

void FFTSpectrumVisualizerView::drawAuroraCurve(QPainter& painter, QSizeF size) const
{
    const auto aurora = SpectrumVisualizerGeometry(size, m_bands, m_isPlaying).auroraCurve();
    if (aurora.points.isEmpty())
        return;
    // The area is filled before the curve is stroked, so the line stays clear on top of its own
    // glow.
    painter.fillPath(aurora.area,
                     vertical(0, size.height(), {{emeraldBright, 0.45, 0.12}, {emeraldMid, 0.22, 0.06}, {Qt::transparent, 0, 0}},
                              m_isPlaying));
    QPen pen(horizontal(size.width(), {{emeraldBright, 0.98, 0.35}, {cyanGlow, 0.98, 0.30}, {goldPeak, 0.92, 0.25}}, m_isPlaying),
             2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    pen.setMiterLimit(10);
    painter.strokePath(aurora.curve, pen);
}

void FFTSpectrumVisualizerView::drawDotMatrix(QPainter& painter, QSizeF size) const
{
    const auto dots = SpectrumVisualizerGeometry(size, m_bands, m_isPlaying).dotMatrix();
    fill(painter, dots.off, withOpacity(Qt::white, 0.08));
    // The top dot of a column is in a group of its own, so the white below does not cover a
    // gradient dot. As with the LED segments, a paused matrix has only unlit dots.
    fill(painter, dots.lit, gradient({0, 0}, {0, size.height()}, {cyanGlow, emeraldBright, emeraldDeep}));
    fill(painter, dots.top, capWhite);
}

void FFTSpectrumVisualizerView::drawBassHorizon(QPainter& painter, QSizeF size) const
{
    const auto horizon = SpectrumVisualizerGeometry(size, m_bands, m_isPlaying).bassHorizon();
    if (horizon.upperPoints.isEmpty())
        return;
    const Tone edge {emeraldDeep, 0.55, 0.14};
    const Tone shoulder {emeraldBright, 0.82, 0.20};
    // Edge and shoulder are used twice to mirror the colours: stops at 0 and 1 are deep, at 0.25
    // and 0.75 bright, and cyan sits in the middle, near the lowest band.
    painter.fillPath(horizon.shape, horizontal(size.width(), {edge, shoulder, {cyanGlow, 0.90, 0.22}, shoulder, edge}, m_isPlaying));
    painter.setPen(QPen(Tone {Qt::white, 0.65, 0.18}.at(m_isPlaying), 1));
    painter.drawLine(horizon.horizon);
}
