#include "app/components/ArtworkPlaceholderProvider.h"

#include "app/components/ArtworkTile.h"

#include <QImageReader>

QImage ArtworkPlaceholderProvider::requestImage(const QString& id, QSize* size, const QSize& requestedSize)
{
    // A name that does not read still gets a tile, of one point: a null image would be a load error.
    const ArtworkTile tile = ArtworkTile::placeholder(id, requestedSize)
                                 .value_or(*ArtworkTile::placeholder(QStringLiteral("1/0"), requestedSize));
    QImageReader symbol(QString::fromLatin1(symbolPath));
    symbol.setScaledSize(QSize(tile.symbolPixelSide(), tile.symbolPixelSide()));
    const QImage image = tile.renderPlaceholder(symbol.read());
    if (size)
        *size = image.size();
    return image;
}
