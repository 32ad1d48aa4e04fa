#include "kit/design/ZorvGroundGradient.h"

#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>

namespace {

// The glow: white at 9 % within 20 points of the top left corner, fading out at 520.
constexpr qreal glowInnerRadius = 20;
constexpr qreal glowOuterRadius = 520;
constexpr qreal glowAlpha = 0.09;

} // namespace

ZorvGroundGradient::ZorvGroundGradient(QQuickItem* parent) : QQuickPaintedItem(parent)
{
    setOpaquePainting(true);
    // Painted at the window's pixel size and shown one to one: nothing to smooth.
    setAntialiasing(false);
}

void ZorvGroundGradient::setTopColor(const QColor& color) { setColor(m_topColor, color); }
void ZorvGroundGradient::setMiddleColor(const QColor& color) { setColor(m_middleColor, color); }
void ZorvGroundGradient::setBottomColor(const QColor& color) { setColor(m_bottomColor, color); }

void ZorvGroundGradient::setColor(QColor& stop, const QColor& color)
{
    if (stop == color)
        return;
    stop = color;
    Q_EMIT colorsChanged();
    update();
}

void ZorvGroundGradient::paint(QPainter* painter)
{
    const QRectF area(0, 0, width(), height());
    QLinearGradient diagonal(area.topLeft(), area.bottomRight());
    diagonal.setColorAt(0, m_topColor);
    diagonal.setColorAt(0.5, m_middleColor);
    diagonal.setColorAt(1, m_bottomColor);
    painter->fillRect(area, diagonal);

    QRadialGradient glow(QPointF(0, 0), glowOuterRadius, QPointF(0, 0), glowInnerRadius);
    glow.setColorAt(0, QColor::fromRgbF(1, 1, 1, glowAlpha));
    glow.setColorAt(1, QColor::fromRgbF(1, 1, 1, 0));
    painter->fillRect(area, glow);
}
