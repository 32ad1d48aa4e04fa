/*
 * Draws a rounded frame from the measurements and colours in its image name. The name is matched
 * as a whole, the pixel size is chosen, and a transparent image of that size is made before
 * anything is drawn. A name that does not read skips the drawing and returns that image as it is.
 */
#include "app/components/RoundedFrameImageProvider.h"

#include <QColor>
#include <QPainter>
#include <QPainterPath>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace {

// Frames are never drawn larger than this on a side, whatever size is asked for.
constexpr int largestPixelSide = 4096;

QImage transparentImage(const QSize& pixelSize)
{
    QImage image(pixelSize, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

QPainterPath roundedRect(const QRectF& rect, double radius)
{
    QPainterPath path;
    // A border wider than the corner radius makes the inner radius negative; it becomes zero here,
    // a square corner.
    radius = std::clamp(radius, 0.0, std::min(rect.width(), rect.height()) / 2);
    path.addRoundedRect(rect, radius, radius);
    return path;
}

} // namespace

QImage RoundedFrameImageProvider::requestImage(const QString& id, QSize* size, const QSize& requestedSize)
{
    static const QRegularExpression form(QStringLiteral(
        "^([0-9]{1,4})x([0-9]{1,4})/([0-9]{1,3}(?:\\.[0-9]+)?)/([0-9a-fA-F]{6}|[0-9a-fA-F]{8})/([0-9a-fA-F]{6}|[0-9a-fA-F]{8})$"));
    const QRegularExpressionMatch parts = form.match(id);
    const QSize points(parts.captured(1).toInt(), parts.captured(2).toInt());
    // A failed match captures empty text, which converts to 0. The size check also turns away a
    // name such as "0x40/…", whose zero width would be a divisor below.
    const bool reads = parts.hasMatch() && !points.isEmpty();

    QSize pixels = requestedSize.isValid() && !requestedSize.isEmpty() ? requestedSize : (reads ? points : QSize(1, 1));
    // Each side is cut on its own, so 5000 by 1000 becomes 4096 by 1000.
    pixels = pixels.boundedTo(QSize(largestPixelSide, largestPixelSide));
    QImage image = transparentImage(pixels);
    if (reads) {
        // The screen's pixels per point, from the width asked for.
        const double scale = double(pixels.width()) / points.width();
        const QRectF outer(0, 0, pixels.width(), pixels.height());
        const double radius = parts.captured(3).toDouble() * scale;
        // One point of border, at most half the shorter side, so the inner rectangle cannot turn
        // inside out. At scale 2 a radius of 8 points is 16 pixels outside and 14 inside.
        const double border = std::min(scale, std::min(outer.width(), outer.height()) / 2);
        const QRectF inner = outer.adjusted(border, border, -border, -border);
        const QPainterPath innerPath = roundedRect(inner, radius - border);

        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        // The inner shape is cut out of the border, so no border colour lies under a translucent
        // fill.
        painter.fillPath(roundedRect(outer, radius).subtracted(innerPath), QColor(QLatin1Char('#') + parts.captured(5)));
        painter.fillPath(innerPath, QColor(QLatin1Char('#') + parts.captured(4)));
    }
    if (size)
        *size = image.size();
    return image;
}
