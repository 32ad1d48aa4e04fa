#pragma once

#include <QQuickImageProvider>

// The bundled symbols, tinted, as "image://symbol/<name>/<colour>" with the colour as hexadecimal digits
// (RRGGBB or AARRGGBB, no '#', which would start the URL's fragment); a colour of alpha 0 leaves the
// symbol as drawn. The tint fills the symbol's shape with the colour, as the controls' icons are tinted.
//
// Drawn at once and kept in the engine's image cache under the URL and size, so every view showing the
// same symbol in the same colour shares one image and one texture: a list's rows do not each tint and
// upload a copy of their own.
class SymbolImageProvider : public QQuickImageProvider {
public:
    static constexpr const char* name = "symbol";

    SymbolImageProvider() : QQuickImageProvider(QQuickImageProvider::Image) {}

    // A name or colour that does not read gets an empty image of the requested size rather than a load
    // error, so a view shows nothing instead of warning.
    QImage requestImage(const QString& id, QSize* size, const QSize& requestedSize) override;
};
