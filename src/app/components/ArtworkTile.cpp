/*
 * Reads an artwork tile's name into checked measurements and paints the tile as a rounded square.
 * picture() and placeholder() differ in the name they accept, then share read(), so a tile that
 * exists has a finite point size above zero and a pixel side from 1 to largestPixelSide. The ratio
 * of those two sizes turns the corner radius and the symbol into pixels. render() and
 * renderPlaceholder() each prepare a brush and leave the shape to roundedSquare().
 */
#include "app/components/ArtworkTile.h"

#include "core/artwork/ArtworkDiskCache.h"

#include <QBrush>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QStringList>

#include <algorithm>
#include <cmath>

namespace {

// The placeholder's gradient, from the top-left corner to the bottom-right one.
constexpr QRgb placeholderStops[] = {qRgb(26, 111, 96), qRgb(14, 59, 59), qRgb(8, 29, 34)};
constexpr double symbolShare = 0.36;
constexpr double smallestSymbolPoints = 12;
constexpr double symbolOpacity = 0.9;

std::optional<double> positiveNumber(const QString& text, bool zeroAllowed)
{
    bool ok = false;
    const double value = text.toDouble(&ok);
    if (!ok || !std::isfinite(value) || value < 0 || (!zeroAllowed && value == 0))
        return std::nullopt;
    return value;
}

} // namespace

ArtworkTile::ArtworkTile(QString key, double points, double cornerRadius, const QSize& requestedSize)
    : m_key(std::move(key))
    , m_points(points)
    , m_cornerRadius(std::min(cornerRadius, points / 2))
{
    const int asked = requestedSize.isValid() ? std::max(requestedSize.width(), requestedSize.height()) : 0;
    // The longer requested side wins, so a request of 88 by 0 gives 88 pixels. Without a usable
    // request, 44.5 points round up to 45.
    m_pixelSide = std::clamp(asked > 0 ? asked : static_cast<int>(std::ceil(points)), 1, largestPixelSide);
}

std::optional<ArtworkTile> ArtworkTile::read(QString key, const QStringList& sizes, const QSize& requestedSize)
{
    if (sizes.size() != 2)
        return std::nullopt;
    const std::optional<double> points = positiveNumber(sizes[0], false);
    const std::optional<double> radius = positiveNumber(sizes[1], true);
    if (!points || !radius)
        return std::nullopt;
    return ArtworkTile(std::move(key), *points, *radius, requestedSize);
}

std::optional<ArtworkTile> ArtworkTile::picture(const QString& name, const QSize& requestedSize)
{
    const QStringList parts = name.split(u'/');
    if (parts.size() != 3 || !ArtworkDiskCache::isPictureKey(parts[0]))
        return std::nullopt;
    return read(parts[0], parts.mid(1), requestedSize);
}

std::optional<ArtworkTile> ArtworkTile::placeholder(const QString& name, const QSize& requestedSize)
{
    return read(QString(), name.split(u'/'), requestedSize);
}

int ArtworkTile::thumbnailPixelSize() const
{
    return ArtworkDiskCache::thumbnailBucket(m_points, devicePixelRatio());
}

QImage ArtworkTile::roundedSquare(const QBrush& brush) const
{
    QImage tile(m_pixelSide, m_pixelSide, QImage::Format_ARGB32_Premultiplied);
    tile.fill(Qt::transparent);
    QPainter painter(&tile);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(brush);
    const double radius = m_cornerRadius * devicePixelRatio();
    QPainterPath shape;
    shape.addRoundedRect(QRectF(0, 0, m_pixelSide, m_pixelSide), radius, radius);
    painter.drawPath(shape);
    return tile;
}

QImage ArtworkTile::render(const QImage& picture) const
{
    const QImage filled = picture.scaled(m_pixelSide, m_pixelSide, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
    QBrush brush(filled);
    // The shift brings the picture's middle into the square: 300 by 200 pixels on a side of 100
    // scale to 150 by 100, and the brush moves 25 pixels left.
    brush.setTransform(QTransform::fromTranslate(-(filled.width() - m_pixelSide) / 2, -(filled.height() - m_pixelSide) / 2));
    return roundedSquare(brush);
}

int ArtworkTile::symbolPixelSide() const
{
    // The minimum applies in points, before scaling: at two pixels per point, a tile of 100 points
    // gets 72 pixels and one of 20 points gets 24, not 14.
    return std::max(1, static_cast<int>(std::lround(std::max(symbolShare * m_points, smallestSymbolPoints) * devicePixelRatio())));
}

QImage ArtworkTile::renderPlaceholder(const QImage& symbol) const
{
    QLinearGradient gradient(0, 0, m_pixelSide, m_pixelSide);
    gradient.setColorAt(0, QColor(placeholderStops[0]));
    gradient.setColorAt(0.5, QColor(placeholderStops[1]));
    gradient.setColorAt(1, QColor(placeholderStops[2]));
    QImage tile = roundedSquare(gradient);
    // A symbol that could not be read leaves the plain gradient tile.
    if (!symbol.isNull()) {
        QPainter painter(&tile);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.setOpacity(symbolOpacity);
        const int side = symbolPixelSide();
        const QRect box((m_pixelSide - side) / 2, (m_pixelSide - side) / 2, side, side);
        painter.drawImage(box, symbol);
    }
    return tile;
}
