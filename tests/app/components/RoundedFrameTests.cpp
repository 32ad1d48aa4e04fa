// Rounded frames from the frame provider: the image itself, and RoundedFrame drawn as a Rectangle with
// the same radius, fill and border draws.
#include "app/components/RoundedFrameImageProvider.h"
#include "app/fixtures/StudioFixtures.h"
#include "app/fixtures/WindowFixtures.h"
#include "support/TemporaryHome.h"

#include <QQuickItem>
#include <QQuickWindow>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

namespace {

// A pixel of `image` as a straight (not premultiplied) colour.
QColor colourAt(const QImage& image, int x, int y)
{
    return image.pixelColor(x, y);
}

// Alpha is compared first. Where full transparency is expected the colour channels are ignored,
// since they mean nothing in an invisible pixel. With the default tolerance an expected alpha of
// 15 accepts 12 to 18.
bool sameColour(const QColor& colour, const QColor& expected, int tolerance = 3)
{
    return std::abs(colour.alpha() - expected.alpha()) <= tolerance
        && (expected.alpha() == 0
            || (std::abs(colour.red() - expected.red()) <= tolerance && std::abs(colour.green() - expected.green()) <= tolerance
                && std::abs(colour.blue() - expected.blue()) <= tolerance));
}

struct FrameCase {
    // Width x height / radius / fill / border. Colours are hexadecimal: six digits are opaque,
    // eight begin with the alpha, so 0fffffff is white at alpha 0x0f.
    const char* id;
    // A default QSize is invalid and stands for no size asked; the image then takes the size in
    // the id.
    QSize requested;
    int borderPixels; // the border's width in pixels: one point at the screen's pixel ratio
    QColor fill;
    QColor border;
};

TEST(RoundedFrameImageProviderTest, drawsTheBorderInsideAndTheFillInsideTheBorder)
{
    // The first two rows share one id: 356 / 178 = 2 pixels per point, so the one point border
    // becomes 2 pixels wide.
    const FrameCase cases[] = {
        {"178x236/14/0fffffff/24ffffff", {178, 236}, 1, QColor(255, 255, 255, 0x0f), QColor(255, 255, 255, 0x24)},
        {"178x236/14/0fffffff/24ffffff", {356, 472}, 2, QColor(255, 255, 255, 0x0f), QColor(255, 255, 255, 0x24)}, // 2× screen
        {"36x36/6/00000000/47e6c1", {36, 36}, 1, QColor(0, 0, 0, 0), QColor(0x47, 0xe6, 0xc1)},                   // an outline
        {"40x20/4.5/102030/ff0000", {}, 1, QColor(0x10, 0x20, 0x30), QColor(Qt::red)},                             // no size asked
    };
    RoundedFrameImageProvider provider;
    for (const FrameCase& testCase : cases) {
        SCOPED_TRACE(std::string(testCase.id) + " at " + std::to_string(testCase.requested.width()));
        QSize size;
        const QImage image = provider.requestImage(QString::fromLatin1(testCase.id), &size, testCase.requested);
        // 40 x 20 is the size in the id of the one row that asks for none.
        const QSize expectedSize = testCase.requested.isValid() ? testCase.requested : QSize(40, 20);
        ASSERT_EQ(image.size(), expectedSize);
        EXPECT_EQ(size, expectedSize);

        const int middleY = image.height() / 2;
        const int middleX = image.width() / 2;
        const int b = testCase.borderPixels;
        EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0) << "rounded corner";
        // Samples the middle of each side, clear of the rounded corners. With a 2 pixel border the
        // left side is read at x = 0 and x = 1, its outermost and innermost pixels; with 1 pixel
        // the two points coincide.
        for (const QPoint& edge : {QPoint(0, middleY), QPoint(b - 1, middleY), QPoint(image.width() - 1, middleY),
                                   QPoint(middleX, 0), QPoint(middleX, image.height() - b)}) {
            EXPECT_TRUE(sameColour(colourAt(image, edge.x(), edge.y()), testCase.border))
                << "border at " << edge.x() << "," << edge.y() << ": " << colourAt(image, edge.x(), edge.y()).name(QColor::HexArgb).toStdString()
                << " expected " << testCase.border.name(QColor::HexArgb).toStdString();
        }
        // The fill must begin directly inside the border. For a width of 356 and a border of 2
        // that is x = 2 on the left and x = 353 on the right.
        for (const QPoint& inside : {QPoint(b, middleY), QPoint(middleX, middleY), QPoint(image.width() - 1 - b, middleY)}) {
            EXPECT_TRUE(sameColour(colourAt(image, inside.x(), inside.y()), testCase.fill))
                << "fill at " << inside.x() << "," << inside.y() << ": " << colourAt(image, inside.x(), inside.y()).name(QColor::HexArgb).toStdString();
        }
    }
}

TEST(RoundedFrameImageProviderTest, aNameThatDoesNotReadGivesATransparentImageOfTheRequestedSize)
{
    RoundedFrameImageProvider provider;
    // Each id breaks the format in its own way: empty, no height, zero width, digits that are not
    // hexadecimal, a three digit colour, a part too many, a negative radius, and an excessive
    // width.
    for (const char* id : {"", "10x/3/ffffff/ffffff", "0x10/2/ffffff/ffffff", "10x10/2/ggg000/ffffff", "10x10/2/fff/ffffff",
                           "10x10/2/ffffff/ffffff/extra", "10x10/-2/ffffff/ffffff", "99999x10/2/ffffff/ffffff"}) {
        SCOPED_TRACE(id);
        QSize size;
        const QImage image = provider.requestImage(QString::fromLatin1(id), &size, QSize(12, 8));
        ASSERT_EQ(image.size(), QSize(12, 8));
        EXPECT_EQ(size, QSize(12, 8));
        // ASSERT stops at the first visible pixel, which avoids up to 96 reports for one bad id.
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                ASSERT_EQ(qAlpha(image.pixel(x, y)), 0) << x << "," << y;
    }
}

TEST(RoundedFrameImageProviderTest, neverDrawsLargerThanItsLimit)
{
    RoundedFrameImageProvider provider;
    // Also covers a caller that passes no place for the size.
    const QImage image = provider.requestImage(QStringLiteral("200x100/8/ffffff/000000"), nullptr, QSize(20000, 10000));
    EXPECT_LE(image.width(), 4096);
    EXPECT_LE(image.height(), 4096);
}

// The same frame as a Rectangle and as a RoundedFrame, over a ground that shows through their
// translucent fills and borders.
constexpr char framesHost[] = R"qml(
import QtQuick
import QtQuick.Window
import "qrc:/zorvmusic/components"

Window {
    width: 420
    height: 200
    Rectangle {
        anchors.fill: parent
        gradient: Gradient {
            GradientStop { position: 0; color: "#1a6f60" }
            GradientStop { position: 1; color: "#081d22" }
        }
    }
    Rectangle {
        objectName: "rectangle"
        x: 20; y: 20; width: 178; height: 160
        radius: 14
        color: Qt.rgba(1, 1, 1, 0.06)
        border.width: 1
        border.color: Qt.rgba(1, 1, 1, 0.14)
    }
    RoundedFrame {
        objectName: "frame"
        x: 220; y: 20; width: 178; height: 160
        radius: 14
        color: Qt.rgba(1, 1, 1, 0.06)
        borderColor: Qt.rgba(1, 1, 1, 0.14)
    }
}
)qml";

// Both shapes are compared within one grab. The ground's gradient runs from top to bottom, so two
// pixels in the same row lie over the same colour, and any difference comes from the shapes
// themselves.
TEST(RoundedFrameTest, drawsAsTheRectangleWithTheSameRadiusFillAndBorder)
{
    // Declared before the application, so it outlives the application that loads its view from
    // there.
    const TemporaryHome home;
    ZorvMusicApplication application(quietApplicationOptions());
    QString failure;
    ASSERT_TRUE(application.load(&failure, writeView(home.filePath(QStringLiteral("FramesHost.qml")), framesHost)))
        << failure.toStdString();
    QQuickWindow& window = *application.window();
    ASSERT_TRUE(waitUntil([&] { return window.isExposed(); }));
    QQuickItem* frame = window.findChild<QQuickItem*>(QStringLiteral("frame"));
    ASSERT_NE(frame, nullptr);
    // Without this wait the grab could show the ground where the frame's image is still loading.
    ASSERT_TRUE(waitUntil([&] { return frame->property("status").toInt() == 1; })) << "the frame image never loaded"; // Image.Ready

    const QImage picture = window.grabWindow().convertToFormat(QImage::Format_RGB32);
    // The grab is in device pixels while the QML positions are in points, so every coordinate
    // below is multiplied by this. At 2 the rectangle starts at pixel 40.
    const int scale = qRound(window.devicePixelRatio());
    const int radius = 14 * scale;
    int compared = 0;
    for (int y = 20 * scale; y < 180 * scale; ++y) {
        for (int x = 20 * scale; x < 198 * scale; ++x) {
            // The frame stands at x = 220 and the rectangle at x = 20, so the matching pixel is
            // 200 points to the right.
            const int right = x + 200 * scale;
            // True in the four squares of one radius at the corners. At scale 1 these are x 20 to
            // 33 or 184 to 197, together with y 20 to 33 or 166 to 179.
            const bool inCorner = (x - 20 * scale < radius || 198 * scale - 1 - x < radius) && (y - 20 * scale < radius || 180 * scale - 1 - y < radius);
            // The straight edges and the inside alike; the corners' antialiasing may differ a little.
            const int tolerance = inCorner ? 24 : 2;
            const QColor expected = picture.pixelColor(x, y);
            const QColor drawn = picture.pixelColor(right, y);
            ASSERT_TRUE(std::abs(expected.red() - drawn.red()) <= tolerance && std::abs(expected.green() - drawn.green()) <= tolerance
                        && std::abs(expected.blue() - drawn.blue()) <= tolerance)
                << "at " << x << "," << y << ": the rectangle " << expected.name().toStdString() << ", the frame " << drawn.name().toStdString();
            ++compared;
        }
    }
    // Confirms that the loops covered the whole rectangle, 28480 pixels at scale 1, so that the
    // test cannot pass by comparing too little.
    EXPECT_EQ(compared, 178 * 160 * scale * scale);
}

} // namespace
