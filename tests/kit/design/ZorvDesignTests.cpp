// The design module in a real Qt Quick scene (offscreen: no display needed).
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QUrl>
#include <QGuiApplication>
#include <QImage>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickPaintedItem>
#include <QQmlEngineExtensionPlugin>
#include <QQuickWindow>
#include <QThread>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include <functional>
#include <memory>

// A statically linked QML module needs this import, or the linker may drop its plugin and "import
// Zorv.Design" fails at run time.
Q_IMPORT_QML_PLUGIN(Zorv_DesignPlugin)

namespace {

// Runs the event loop until the condition holds, for up to 500 rounds with a pause of 2 ms in
// each, so a wait in vain takes at least a second. Showing and painting a window depend on events
// handled by this thread, which a plain sleep would hold up. The condition is evaluated again for
// the result, so it has to bear repeated calls, including one after it has first come true.
bool waitFor(const std::function<bool()>& condition)
{
    for (int i = 0; i < 500 && !condition(); ++i) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(2);
    }
    return condition();
}

class DesignSceneTest : public testing::Test {
protected:
    // Modules are looked up by their dotted name as a path below an import path, so Zorv.Design is
    // found in the resources under /Zorv/Design.
    void SetUp() override { m_engine.addImportPath(QStringLiteral("qrc:/")); }

    // Shows `qml` (a Window) and waits for its first frame.
    QQuickWindow* show(const QByteArray& qml)
    {
        QQmlComponent component(&m_engine);
        // No file needs to exist at this URL. It gives the scene a base for relative paths and
        // makes warnings name Scene.qml, which failOnViewWarnings looks for. The imports are put
        // in front here, so the callers pass just the Window.
        component.setData("import QtQuick\nimport Zorv.Design\n" + qml, QUrl::fromLocalFile(QStringLiteral("/zorv-design-test/Scene.qml")));
        // The window of an earlier call is destroyed here, and with it the items found in it, so
        // pointers from before must not be used again. A scene that fails to load, or whose root
        // isn't a window, gives null, which callers have to check.
        m_window.reset(qobject_cast<QQuickWindow*>(component.create()));
        EXPECT_NE(m_window, nullptr) << component.errorString().toStdString();
        if (!m_window)
            return nullptr;
        m_window->show();
        EXPECT_TRUE(waitFor([&] { return m_window->isExposed(); }));
        return m_window.get();
    }

    // Needs a window from show(). The result is null if no item has this objectName.
    QQuickItem* item(const char* name) const { return m_window->findChild<QQuickItem*>(QLatin1String(name)); }

    QQmlEngine m_engine;
    // Declared after the engine so that it is destroyed before it; QML objects must not outlive
    // the engine that made them.
    std::unique_ptr<QQuickWindow> m_window;
};

// One layout with the positions and the implicit size it should end up with. Children are 10 high,
// and the scene sets spacing to 4 and lineSpacing to 6, so a second line starts at y = 16 and two
// lines are 26 high.
struct FlowCase {
    const char* name;
    int width; // 0: none given
    QList<int> childWidths;
    QList<QPointF> expected;
    QSizeF expectedImplicit;
};

TEST_F(DesignSceneTest, flowLayoutWrapsChildrenAtItsWidth)
{
    // At width 100 the first two children take 40 + 4 + 40 = 84. The third would bring the line to
    // 128, so it moves to the next one. A line that fills the width exactly, 84 of 84, doesn't
    // wrap. The implicit width is that of the longest line, even beyond the given width: 80 in a
    // layout 50 wide.
    const FlowCase cases[] = {
        {"one line", 200, {40, 40, 40}, {{0, 0}, {44, 0}, {88, 0}}, {128, 10}},
        {"wraps where the next would pass", 100, {40, 40, 40}, {{0, 0}, {44, 0}, {0, 16}}, {84, 26}},
        {"exactly fits", 84, {40, 40}, {{0, 0}, {44, 0}}, {84, 10}},
        {"a child wider than the layout keeps a line of its own", 50, {80, 20}, {{0, 0}, {0, 16}}, {80, 26}},
        {"no width: one line as wide as it needs", 0, {30, 30}, {{0, 0}, {34, 0}}, {64, 10}},
    };
    for (const FlowCase& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        QByteArray children;
        for (int width : testCase.childWidths)
            children += "Rectangle { implicitWidth: " + QByteArray::number(width) + "; implicitHeight: 10 }\n";
        // For 0 the property is left out altogether, since a width that isn't set is a case of its
        // own: the layout then keeps to one line.
        const QByteArray width = testCase.width ? "width: " + QByteArray::number(testCase.width) + "\n" : QByteArray();
        ASSERT_TRUE(show("Window { width: 300; height: 200\n ZorvFlowLayout { objectName: \"flow\"\n spacing: 4; lineSpacing: 6\n"
                         + width + children + "}\n}\n"));
        QQuickItem* flow = item("flow");
        ASSERT_NE(flow, nullptr);
        // Positions are read after the layout has given itself a size; before that the children
        // may not have been placed.
        ASSERT_TRUE(waitFor([&] { return flow->implicitWidth() > 0; }));
        const QList<QQuickItem*> placed = flow->childItems();
        ASSERT_EQ(placed.size(), testCase.expected.size());
        for (qsizetype i = 0; i < placed.size(); ++i)
            EXPECT_EQ(placed[i]->position(), testCase.expected[i]) << "child " << i;
        EXPECT_EQ(QSizeF(flow->implicitWidth(), flow->implicitHeight()), testCase.expectedImplicit);
    }
}

TEST_F(DesignSceneTest, glassComponentsDrawWithTheTokens)
{
    QQuickWindow* window = show(R"qml(
Window {
    width: 420; height: 220; color: "black"
    ZorvGroundBackground { anchors.fill: parent }
    ZorvGlassCard { objectName: "card"; x: 10; y: 10; width: 400; height: 200
        Row { spacing: 12
            ZorvGlassButton { objectName: "plain"; text: "Scan" }
            ZorvGlassButton { objectName: "active"; text: "Albums"; isActive: true }
            ZorvPrimaryButton { objectName: "primary"; text: "Play All" }
        }
    }
    ZorvToastBanner { objectName: "toast"; x: 20; y: 120; message: "Library updated: 3 tracks (1 Hi-Res)"; isError: true }
}
)qml");
    ASSERT_NE(window, nullptr);
    QImage image;
    // The window is black until the ground covers it, so a corner pixel of another colour shows
    // that painting has happened. The last grab stays in image, and the checks below read from it.
    ASSERT_TRUE(waitFor([&] {
        image = window->grabWindow();
        return !image.isNull() && image.pixelColor(2, 2) != QColor(Qt::black);
    })) << "the ground is painted";
    // The picture is a by-product: the results of mkpath() and save() aren't checked, so a folder
    // that can't be written doesn't fail the test.
    const QString directory = QStringLiteral(ZORV_SCREENSHOT_DIRECTORY);
    QDir().mkpath(directory);
    image.save(QDir(directory).filePath(QStringLiteral("design-components.png")));

    const auto centreColour = [&](const char* name) {
        QQuickItem* button = item(name);
        // The sample lies 4 pixels in from the left edge at half height, in scene coordinates.
        // These match the pixels of the image as long as the device pixel ratio is 1.
        const QPointF centre = button->mapToScene(QPointF(4, button->height() / 2));
        return image.pixelColor(centre.toPoint());
    };
    EXPECT_GT(centreColour("active").lightness(), centreColour("plain").lightness()) << "an active button is brighter";
    EXPECT_GT(centreColour("primary").lightness(), 220) << "the primary button is white";
    // The ground's first stop lit by the glow: a dark green, not grey.
    const QColor corner = image.pixelColor(2, 2);
    EXPECT_GT(corner.green(), corner.red());
    EXPECT_LT(corner.lightness(), 120);
    // The banner is given no width in the scene, so its implicit width has to come from its own
    // content.
    EXPECT_GT(item("toast")->implicitWidth(), 200);
}

// The ground against the same gradients drawn by a 2D canvas, the way it was drawn before it was made
// opaque: side by side in one window, every pixel of the two must agree.
TEST_F(DesignSceneTest, theGroundIsTheCanvasGradientsPaintedOpaque)
{
    struct GroundCase {
        int width;
        int height;
    };
    // The glow ends at a radius of 520. The first size lies wholly inside it, with a diagonal of
    // about 474, while the other two reach beyond it and so cover its end as well.
    for (const GroundCase& c : {GroundCase{420, 220}, GroundCase{300, 640}, GroundCase{1240, 790}}) {
        SCOPED_TRACE(QStringLiteral("%1 x %2").arg(c.width).arg(c.height).toStdString());
        const QByteArray size = "width: " + QByteArray::number(c.width) + "; height: " + QByteArray::number(c.height);
        // The window is twice as wide as the case, with the ground in the left half and the canvas
        // in the right one, so a single grab holds both.
        QQuickWindow* window = show("Window {\n width: " + QByteArray::number(2 * c.width) + "; height: "
                                    + QByteArray::number(c.height) + R"qml(; color: "black"
    ZorvGroundBackground { objectName: "ground"; )qml" + size + R"qml( }
    Canvas {
        objectName: "canvas"
        x: parent.width / 2
        )qml" + size + R"qml(
        renderStrategy: Canvas.Immediate
        onPaint: {
            const context = getContext("2d")
            context.reset()
            const diagonal = context.createLinearGradient(0, 0, width, height)
            diagonal.addColorStop(0, ZorvGlassTokens.groundTop)
            diagonal.addColorStop(0.5, ZorvGlassTokens.groundMiddle)
            diagonal.addColorStop(1, ZorvGlassTokens.groundBottom)
            context.fillStyle = diagonal
            context.fillRect(0, 0, width, height)
            const glow = context.createRadialGradient(0, 0, 20, 0, 0, 520)
            glow.addColorStop(0, Qt.rgba(1, 1, 1, 0.09))
            glow.addColorStop(1, Qt.rgba(1, 1, 1, 0))
            context.fillStyle = glow
            context.fillRect(0, 0, width, height)
        }
    }
}
)qml");
        ASSERT_NE(window, nullptr);
        // Null if the ground is no longer a painted item; opaquePainting() exists on that type.
        const auto* ground = qobject_cast<QQuickPaintedItem*>(item("ground"));
        ASSERT_NE(ground, nullptr);
        EXPECT_TRUE(ground->opaquePainting()) << "drawn without blending";
        QImage image;
        // The two halves may be painted in different frames, so the wait looks at a corner pixel
        // of both.
        ASSERT_TRUE(waitFor([&] {
            image = window->grabWindow();
            return !image.isNull() && image.pixelColor(2, 2) != QColor(Qt::black)
                && image.pixelColor(c.width + 2, 2) != QColor(Qt::black);
        })) << "both are painted";
        // Pixel (x, y) of the ground is compared with (width + x, y) of the canvas, and the
        // largest difference in red, green or blue is kept. A difference of one step out of 255 is
        // accepted, as the two painters may round differently.
        int worst = 0;
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.width; ++x) {
                const QColor ground = image.pixelColor(x, y);
                const QColor canvas = image.pixelColor(c.width + x, y);
                worst = std::max({worst, std::abs(ground.red() - canvas.red()), std::abs(ground.green() - canvas.green()),
                                  std::abs(ground.blue() - canvas.blue())});
            }
        EXPECT_LE(worst, 1) << "largest difference of a colour channel";
        // The glow lights the top left corner only.
        EXPECT_GT(image.pixelColor(2, 2).lightness(), image.pixelColor(c.width - 3, 2).lightness());
    }
}

TEST_F(DesignSceneTest, buttonIconsTakeTheColourOfTheirLabel)
{
    // A symbol as the bundled set draws it: black until it is tinted.
    QTemporaryDir directory;
    QFile symbol(directory.filePath(QStringLiteral("square.svg")));
    ASSERT_TRUE(symbol.open(QIODevice::WriteOnly));
    symbol.write(R"(<svg xmlns="http://www.w3.org/2000/svg" width="24" height="24" viewBox="0 0 24 24">)"
                 R"(<rect x="0" y="0" width="24" height="24" fill="currentColor"/></svg>)");
    // Closing writes out the buffered bytes, so the scene finds a complete file when it loads the
    // icon.
    symbol.close();
    // The encoded form has no quotes or spaces, so it can be placed inside a QML string as it is.
    const QByteArray source = QUrl::fromLocalFile(symbol.fileName()).toEncoded();
    QQuickWindow* window = show(R"qml(
Window {
    width: 300; height: 60; color: "black"
    Row { x: 10; y: 10; spacing: 12
        ZorvGlassButton { objectName: "glass"; text: "Albums"; icon.source: ")qml" + source + R"qml(" }
        ZorvPrimaryButton { objectName: "primary"; text: "Play Album"; icon.source: ")qml" + source + R"qml(" }
    }
}
)qml");
    ASSERT_NE(window, nullptr);
    QImage image;
    const auto iconColour = [&](const char* name) {
        QQuickItem* button = item(name);
        // The icon comes first in the label, after the left padding.
        const QPointF centre = button->mapToScene(QPointF(button->property("leftPadding").toReal() + 4, button->height() / 2));
        return image.pixelColor(centre.toPoint());
    };
    // The icon may appear later than the button around it. A lightness above 60 at its place can't
    // come from the black window or from an untinted black symbol.
    ASSERT_TRUE(waitFor([&] {
        image = window->grabWindow();
        return !image.isNull() && iconColour("glass") != QColor(Qt::black) && iconColour("glass").lightness() > 60;
    })) << "the glass button's icon is drawn, and not in black";
    // Both buttons load the same file, yet one icon has to be light and the other dark, so the
    // colour must come from the button and not from the symbol.
    EXPECT_GT(iconColour("glass").lightness(), 200) << "light like its label";
    EXPECT_LT(iconColour("primary").lightness(), 60) << "dark like its label on white";
}

// A warning from a component (a failed binding, a property of the wrong type) fails the test.
void failOnViewWarnings(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    // Qt puts the source position in front of such warnings, as in Scene.qml:5. Messages that
    // don't match are dropped, because nothing passes them on to the earlier handler.
    if (type == QtWarningMsg && message.contains(QStringLiteral(".qml:")))
        ADD_FAILURE() << "QML warning: " << message.toStdString();
}

} // namespace

int main(int argc, char* argv[])
{
    testing::InitGoogleTest(&argc, argv);
    // Listing the tests needs no scene, so it is done before a QGuiApplication is made and works
    // where no platform plugin can start.
    if (GTEST_FLAG_GET(list_tests))
        return RUN_ALL_TESTS();
    // Has to come before QGuiApplication is built, which chooses its platform plugin then. A value
    // already in the environment is kept, so the tests can also be run on a real display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    // Installed after the application exists, so messages from its start don't count, and a
    // failure added by the handler belongs to the test then running.
    qInstallMessageHandler(failOnViewWarnings);
    return RUN_ALL_TESTS();
}
