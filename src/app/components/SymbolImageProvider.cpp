/*
 * Turns an id of symbol name and colour into a tinted image: the pattern splits the id, the
 * bundled SVG is read at the asked size, and the colour is painted over it. An id that doesn't
 * match and a read that fails both leave the image null and end in the same transparent blank.
 */
#include "app/components/SymbolImageProvider.h"

#include <QColor>
#include <QImageReader>
#include <QPainter>
#include <QRegularExpression>

namespace {

QImage blank(const QSize& requestedSize)
{
    // Without a valid requested size, one transparent pixel stands in, so the result still isn't
    // null.
    QImage image(requestedSize.isValid() ? requestedSize : QSize(1, 1), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

} // namespace

QImage SymbolImageProvider::requestImage(const QString& id, QSize* size, const QSize& requestedSize)
{
    // Symbol names are lower-case words joined by dots or dashes; anything else could name another resource.
    static const QRegularExpression form(QStringLiteral("^([a-z0-9]+(?:[.-][a-z0-9]+)*)/([0-9a-fA-F]{6}|[0-9a-fA-F]{8})$"));
    const QRegularExpressionMatch parts = form.match(id);
    QImage image;
    if (parts.hasMatch()) {
        QImageReader reader(QStringLiteral(":/zorvmusic/symbols/%1.svg").arg(parts.captured(1)));
        if (requestedSize.isValid())
            reader.setScaledSize(requestedSize);
        image = reader.read();
    }
    if (image.isNull()) {
        image = blank(requestedSize);
    } else {
        const QColor tint(QLatin1Char('#') + parts.captured(2));
        if (tint.alpha() > 0) {
            QPainter painter(&image);
            // SourceIn multiplies the tint by the alpha already in the image, so empty pixels stay
            // empty and soft edges stay soft.
            painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
            painter.fillRect(image.rect(), tint);
        }
    }
    if (size)
        *size = image.size();
    return image;
}
