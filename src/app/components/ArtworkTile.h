#pragma once

#include <QImage>
#include <QSize>
#include <QString>

#include <optional>

class QBrush;

// One square of artwork as a view shows it: `points` wide with corners rounded by `cornerRadius`
// points, drawn at the pixel size the view asked for. The artwork views name their tiles in image
// URLs ("<key>/<points>/<radius>" for a picture, "<points>/<radius>" for the placeholder); this class
// reads those names and draws the tiles. Safe on any thread.
class ArtworkTile {
public:
    // Tiles are never drawn larger than this on a side, whatever size is asked for.
    static constexpr int largestPixelSide = 2048;

    // A picture tile from its name and the requested size (the view's size times the screen's pixel
    // ratio; none: one pixel per point). None when the name does not read as one.
    static std::optional<ArtworkTile> picture(const QString& name, const QSize& requestedSize);
    // The placeholder tile the same way.
    static std::optional<ArtworkTile> placeholder(const QString& name, const QSize& requestedSize);

    const QString& key() const { return m_key; }
    double points() const { return m_points; }
    double cornerRadius() const { return m_cornerRadius; }
    int pixelSide() const { return m_pixelSide; }
    double devicePixelRatio() const { return m_pixelSide / m_points; }
    // The artwork cache's thumbnail size to draw this tile from.
    int thumbnailPixelSize() const;

    // The picture scaled to fill the square (its middle kept), with the corners cut round.
    QImage render(const QImage& picture) const;
    // A diagonal gradient with the music-note symbol (`symbol`, already tinted) in the middle at
    // max(0.36 × points, 12) points.
    QImage renderPlaceholder(const QImage& symbol) const;
    // The side in pixels at which renderPlaceholder() draws its symbol.
    int symbolPixelSide() const;

private:
    ArtworkTile(QString key, double points, double cornerRadius, const QSize& requestedSize);
    static std::optional<ArtworkTile> read(QString key, const QStringList& sizes, const QSize& requestedSize);
    // A transparent square of pixelSide() with `brush` filling the rounded tile.
    QImage roundedSquare(const QBrush& brush) const;

    QString m_key;
    double m_points;
    double m_cornerRadius;
    int m_pixelSide;
};
