#pragma once

#include <QQuickImageProvider>

// Rounded rectangles with a one-point border, as "image://rounded-frame/<width>x<height>/<radius>/<fill>/<border>"
// (sizes in points, colours as 6 or 8 hexadecimal digits, RRGGBB or AARRGGBB): drawn once, at the
// requested pixel size, and shared through the engine's image cache by every frame of the same name.
//
// Drawn by Qt Quick's software renderer, a Rectangle with a border and rounded corners costs several
// times what an image of it costs, and a list's cards and tiles carry one each. The border lies inside
// the rectangle and the fill inside the border, as a Rectangle draws them.
class RoundedFrameImageProvider : public QQuickImageProvider {
public:
    static constexpr const char* name = "rounded-frame";

    RoundedFrameImageProvider() : QQuickImageProvider(QQuickImageProvider::Image) {}

    // A name that does not read gives a transparent image of the requested size (a null image would be a
    // load error).
    QImage requestImage(const QString& id, QSize* size, const QSize& requestedSize) override;
};
