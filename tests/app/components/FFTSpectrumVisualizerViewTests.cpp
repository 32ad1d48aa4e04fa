// The visualizer drawn by Qt Quick in a real window and read back from the image: bars, columns and dots
// counted by scanning pixels, resting shapes dimmer than playing ones, nothing at 4 points, and a
// repaint only when something it shows has changed.
#include "app/components/FFTSpectrumVisualizerView.h"

#include "app/fixtures/StudioFixtures.h"

#include <QDir>
#include <QPainter>
#include <QQuickItemGrabResult>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <map>
#include <string>
#include <utility>
#include <memory>

namespace {

constexpr int bandCount = 32;

QList<qreal> flat(qreal level)
{
    return QList<qreal>(bandCount, level);
}

QList<qreal> oneLoudBand(int loud)
{
    QList<qreal> bands = flat(0.1);
    bands[loud] = 0.95;
    return bands;
}

// A spectrum as music gives it: strong lows falling towards the highs, with some ripple.
QList<qreal> musicLike()
{
    QList<qreal> bands;
    for (int band = 0; band < bandCount; ++band)
        bands.append(std::min(0.9 * std::exp(-band / 12.0) + 0.12 * (1 + std::sin(band * 1.7)) / 2, 1.0));
    return bands;
}

const char* nameOf(SpectrumVisualizerStyle style)
{
    static const QByteArray names[] = {"neonBars", "mirroredWave", "retroLED", "auroraCurve", "dotMatrix", "bassHorizon"};
    return names[style].constData();
}

// How opaque a pixel is, 0…1: the drawing's coverage times its opacity (the item has no background).
double opacityAt(const QImage& image, int x, int y)
{
    return qAlpha(image.pixel(x, y)) / 255.0;
}

// Runs of pixels along a line that are more than half as opaque as the most opaque pixel on it.
int litRuns(const QImage& image, Qt::Orientation along, int line)
{
    const int length = along == Qt::Horizontal ? image.width() : image.height();
    const auto at = [&](int position) {
        return along == Qt::Horizontal ? opacityAt(image, position, line) : opacityAt(image, line, position);
    };
    double strongest = 0;
    for (int position = 0; position < length; ++position)
        strongest = std::max(strongest, at(position));
    if (strongest == 0)
        return 0;
    int runs = 0;
    bool inRun = false;
    for (int position = 0; position < length; ++position) {
        const bool lit = at(position) > strongest / 2;
        runs += lit && !inRun;
        inRun = lit;
    }
    return runs;
}

// The light the drawing gives off over a black ground.
double brightness(const QImage& image)
{
    const QImage premultiplied = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    double sum = 0;
    for (int y = 0; y < premultiplied.height(); ++y)
        for (int x = 0; x < premultiplied.width(); ++x)
            sum += qGray(premultiplied.pixel(x, y));
    return sum / 255;
}

// The leftmost column holding the highest drawn pixel.
int peakColumn(const QImage& image)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (opacityAt(image, x, y) > 0.3)
                return x;
    return -1;
}

// A visualizer that counts its drawings.
class CountingVisualizer : public FFTSpectrumVisualizerView {
public:
    using FFTSpectrumVisualizerView::FFTSpectrumVisualizerView;
    void paint(QPainter* painter) override
    {
        ++paints;
        FFTSpectrumVisualizerView::paint(painter);
    }
    std::atomic<int> paints = 0;
};

class VisualizerWindowTest : public testing::Test {
protected:
    void SetUp() override
    {
        m_window.setColor(Qt::black);
        m_window.resize(820, 360);
        m_window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_window));
        m_view = std::make_unique<CountingVisualizer>(m_window.contentItem());
    }

    // The item as Qt Quick draws it, on a transparent ground.
    QImage grab(SpectrumVisualizerStyle style, QSizeF size, const QList<qreal>& bands, bool playing)
    {
        m_view->setStyle(style);
        m_view->setSize(size);
        m_view->setBands(bands);
        m_view->setPlaying(playing);
        const QSharedPointer<QQuickItemGrabResult> result = m_view->grabToImage();
        if (!result)
            return {};
        QSignalSpy ready(result.data(), &QQuickItemGrabResult::ready);
        if (!ready.wait(5000))
            return {};
        return result->image().convertToFormat(QImage::Format_ARGB32);
    }

    // Renders the window, which repaints the item when it has been marked for it.
    int paintsAfterAFrame()
    {
        m_window.grabWindow();
        return m_view->paints;
    }

    QQuickWindow m_window;
    std::unique_ptr<CountingVisualizer> m_view;
};

struct CountCase {
    SpectrumVisualizerStyle style;
    QSizeF size;
    qreal level;
    Qt::Orientation along;
    int line; // the row (or column) scanned
    int expected;
    const char* what;
};

TEST_F(VisualizerWindowTest, barsColumnsAndDotsCountedFromTheImage)
{
    using S = SpectrumVisualizerStyle;
    const CountCase cases[] = {
        // The transport bar, 158 x 32.
        {S::neonBars, {158, 32}, 0.8, Qt::Horizontal, 30, 32, "bars"},
        {S::mirroredWave, {158, 32}, 0.8, Qt::Horizontal, 13, 32, "upper bars"},
        {S::mirroredWave, {158, 32}, 0.8, Qt::Horizontal, 19, 32, "reflections"},
        {S::retroLED, {158, 32}, 0.8, Qt::Horizontal, 30, 16, "columns"},
        {S::retroLED, {158, 32}, 1.0, Qt::Vertical, 3, 7, "segments in a full column"},
        {S::dotMatrix, {158, 32}, 0.8, Qt::Horizontal, 29, 20, "columns"},
        {S::dotMatrix, {158, 32}, 1.0, Qt::Vertical, 2, 5, "dots in a full column"},
        // 100 points wide: the compact rules.
        {S::neonBars, {100, 32}, 0.8, Qt::Horizontal, 30, 27, "bars"},
        {S::mirroredWave, {100, 32}, 0.8, Qt::Horizontal, 13, 27, "upper bars"},
        {S::retroLED, {100, 32}, 0.8, Qt::Horizontal, 30, 10, "columns"},
        {S::retroLED, {100, 32}, 1.0, Qt::Vertical, 4, 8, "segments in a full column"},
        {S::dotMatrix, {100, 32}, 0.8, Qt::Horizontal, 30, 12, "columns"},
        {S::dotMatrix, {100, 32}, 1.0, Qt::Vertical, 1, 9, "dots in a full column"},
        // Large.
        {S::neonBars, {800, 300}, 0.8, Qt::Horizontal, 298, 32, "bars"},
        {S::retroLED, {800, 300}, 0.8, Qt::Horizontal, 298, 16, "columns"},
        {S::retroLED, {800, 300}, 1.0, Qt::Vertical, 20, 71, "segments in a full column"},
        {S::dotMatrix, {800, 300}, 0.8, Qt::Horizontal, 297, 20, "columns"},
        {S::dotMatrix, {800, 300}, 1.0, Qt::Vertical, 2, 50, "dots in a full column"},
    };
    for (const CountCase& testCase : cases) {
        SCOPED_TRACE(testing::Message() << nameOf(testCase.style) << " " << testCase.size.width() << " x "
                                        << testCase.size.height() << ", " << testCase.what);
        const QImage image = grab(testCase.style, testCase.size, flat(testCase.level), true);
        ASSERT_EQ(image.size(), testCase.size.toSize());
        EXPECT_EQ(litRuns(image, testCase.along, testCase.line), testCase.expected);
    }
}

// Silence while playing, then paused: every style keeps a resting shape, dimmer when paused. The bar
// and curve styles dim their colours; the LED and dot columns light their bottom cell only while playing.
TEST_F(VisualizerWindowTest, restingShapesAreDimmerWhenPaused)
{
    using S = SpectrumVisualizerStyle;
    for (const QSizeF size : {QSizeF(158, 32), QSizeF(100, 32), QSizeF(800, 300)}) {
        for (const SpectrumVisualizerStyle style : SpectrumVisualizerStyle::allCases()) {
            SCOPED_TRACE(testing::Message() << nameOf(style) << " " << size.width() << " x " << size.height());
            const QImage playing = grab(style, size, flat(0), true);
            const QImage paused = grab(style, size, flat(0), false);
            ASSERT_FALSE(playing.isNull() || paused.isNull());
            EXPECT_GT(brightness(paused), 0) << "a resting shape is drawn";
            const bool dimsItsColours = style != S::retroLED && style != S::dotMatrix;
            EXPECT_LT(brightness(paused), (dimsItsColours ? 0.5 : 1.0) * brightness(playing));
        }
    }
    const QSizeF bar(158, 32);
    EXPECT_EQ(litRuns(grab(SpectrumVisualizerStyle::retroLED, bar, flat(0), true), Qt::Horizontal, 30), 16);
    EXPECT_EQ(litRuns(grab(SpectrumVisualizerStyle::retroLED, bar, flat(0), true), Qt::Horizontal, 26), 16)
        << "the off segments above are faint but there";
    const QImage pausedLED = grab(SpectrumVisualizerStyle::retroLED, bar, flat(0), false);
    EXPECT_LT(opacityAt(pausedLED, 3, 30), 0.1) << "no segment is lit while paused";
    const QImage playingDots = grab(SpectrumVisualizerStyle::dotMatrix, bar, flat(0), true);
    EXPECT_GT(opacityAt(playingDots, 2, 29), 0.6) << "the bottom dot of a playing column is lit";
    EXPECT_LT(opacityAt(playingDots, 2, 22), 0.1) << "the dot above it is not";
}

TEST_F(VisualizerWindowTest, curvesPeakOverTheirLoudestBand)
{
    // Aurora: band 8 of 32 sits at 8/31 of the width. Bass Horizon: band 0 sits in the middle.
    const QImage aurora = grab(SpectrumVisualizerStyle::auroraCurve, {158, 32}, oneLoudBand(8), true);
    EXPECT_NEAR(peakColumn(aurora), 158 * 8 / 31.0, 3);
    const QImage horizon = grab(SpectrumVisualizerStyle::bassHorizon, {158, 32}, oneLoudBand(0), true);
    EXPECT_NEAR(peakColumn(horizon), 158 * 16 / 31.0, 3);
    const QImage wideHorizon = grab(SpectrumVisualizerStyle::bassHorizon, {158, 32}, oneLoudBand(31), true);
    EXPECT_LT(peakColumn(wideHorizon), 3) << "the highest band reaches the left edge";
}

TEST_F(VisualizerWindowTest, nothingIsDrawnAtFourPoints)
{
    for (const SpectrumVisualizerStyle style : SpectrumVisualizerStyle::allCases()) {
        SCOPED_TRACE(nameOf(style));
        const QImage image = grab(style, {4, 4}, flat(0.9), true);
        ASSERT_EQ(image.size(), QSize(4, 4));
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x)
                EXPECT_EQ(qAlpha(image.pixel(x, y)), 0) << x << "," << y;
    }
}

TEST_F(VisualizerWindowTest, repaintsOnlyWhenWhatItShowsChanges)
{
    m_view->setSize({158, 32});
    m_view->setBands(musicLike());
    m_view->setPlaying(true);
    const int first = paintsAfterAFrame();
    ASSERT_GE(first, 1);

    struct Step {
        const char* name;
        std::function<void()> change;
        int newPaints;
    };
    const Step steps[] = {
        {"nothing changed", [] {}, 0},
        {"the same bands again", [this] { m_view->setBands(musicLike()); }, 0},
        {"the same flag and style", [this] { m_view->setPlaying(true); m_view->setStyleName(QStringLiteral("neonBars")); }, 0},
        {"an unknown style", [this] { m_view->setStyleName(QStringLiteral("lavaLamp")); }, 0},
        {"new bands", [this] { m_view->setBands(flat(0.5)); }, 1},
        {"paused", [this] { m_view->setPlaying(false); }, 1},
        {"another style", [this] { m_view->setStyleName(QStringLiteral("dotMatrix")); }, 1},
        {"a new size", [this] { m_view->setSize({100, 32}); }, 1},
    };
    int before = first;
    for (const Step& step : steps) {
        step.change();
        const int after = paintsAfterAFrame();
        EXPECT_EQ(after - before, step.newPaints) << step.name;
        before = after;
    }
    EXPECT_EQ(m_view->style(), SpectrumVisualizerStyle::dotMatrix);
}

// A picture of one visualizer inside a window's picture, and what it shows over the window's ground.
struct DrawnView {
    QImage image;
    QColor ground;

    // Whether the pixel is part of the drawing: clearly apart from the ground (the faint unlit LED
    // segments and dots are not).
    bool lit(int x, int y) const
    {
        const QColor pixel = image.pixelColor(x, y);
        return std::abs(pixel.red() - ground.red()) + std::abs(pixel.green() - ground.green())
                   + std::abs(pixel.blue() - ground.blue())
            > 60;
    }

    // How high the drawing reaches over the columns [from, to), in pixels from the bottom edge.
    int heightOver(int from, int to) const
    {
        for (int y = 0; y < image.height(); ++y)
            for (int x = from; x < to; ++x)
                if (lit(x, y))
                    return image.height() - y;
        return 0;
    }

    // Over the lowest bands and over the highest ones. Bass Horizon puts the lowest band in the middle
    // and the highest at both edges; the other styles go from the lowest on the left to the highest on
    // the right.
    int heightOverTheLows(SpectrumVisualizerStyle style) const
    {
        const int eighth = image.width() / 8;
        return style == SpectrumVisualizerStyle::bassHorizon ? heightOver(image.width() / 2 - eighth / 2, image.width() / 2 + eighth / 2)
                                                             : heightOver(0, eighth);
    }
    int heightOverTheHighs(SpectrumVisualizerStyle style) const
    {
        const int sixteenth = image.width() / 16;
        return style == SpectrumVisualizerStyle::bassHorizon
            ? std::max(heightOver(0, sixteenth), heightOver(image.width() - sixteenth, image.width()))
            : heightOver(image.width() - image.width() / 8, image.width());
    }
};

DrawnView viewIn(const QImage& window, const QQuickItem& view, const QColor& ground)
{
    const qreal scale = window.devicePixelRatio();
    const QRect area(QPointF(view.position() * scale).toPoint(), QSizeF(view.size() * scale).toSize());
    return {window.copy(area), ground};
}

// One picture per style, playing a music-like spectrum and paused: the transport bar's size above, a
// large one below. Each picture shows its spectrum: playing, the drawing stands tall over the loud low
// bands and low over the quiet high ones; paused, it rests low; and no two pictures are the same. The
// pictures are kept with the test artifacts for a look.
TEST_F(VisualizerWindowTest, screenshotsOfEveryStyleShowTheirSpectrum)
{
    const QDir directory(QStringLiteral(ZORV_SCREENSHOT_DIRECTORY "/visualizer"));
    ASSERT_TRUE(directory.mkpath(QStringLiteral(".")));
    const QColor ground(11, 33, 36);
    m_window.setColor(ground);
    CountingVisualizer large(m_window.contentItem());
    large.setPosition({10, 50});
    large.setSize({800, 300});
    m_view->setPosition({10, 10});
    m_view->setSize({158, 32});
    const std::pair<const char*, FFTSpectrumVisualizerView*> views[] = {{"transport bar", m_view.get()}, {"large", &large}};

    std::map<std::pair<std::string, std::string>, QImage> seen; // by view, then by style and state
    for (const SpectrumVisualizerStyle style : SpectrumVisualizerStyle::allCases()) {
        std::map<std::string, int> playingLows;
        for (const bool playing : {true, false}) {
            for (const auto& [name, view] : views) {
                view->setStyle(style);
                view->setBands(playing ? musicLike() : flat(0));
                view->setPlaying(playing);
            }
            const QImage image = m_window.grabWindow();
            const QString path = directory.filePath(QStringLiteral("%1-%2.png").arg(QLatin1String(nameOf(style)),
                                                                                      playing ? QStringLiteral("playing") : QStringLiteral("paused")));
            ASSERT_TRUE(image.save(path)) << path.toStdString();

            const std::string state = std::string(nameOf(style)) + (playing ? " playing" : " paused");
            for (const auto& [name, view] : views) {
                SCOPED_TRACE(testing::Message() << state << ", " << name);
                const DrawnView drawn = viewIn(image, *view, ground);
                const int margin = drawn.image.height() / 5;
                if (playing) {
                    playingLows[name] = drawn.heightOverTheLows(style);
                    EXPECT_GE(playingLows[name], drawn.heightOverTheHighs(style) + margin) << "taller over the loud bands";
                } else {
                    EXPECT_LE(drawn.heightOverTheLows(style), playingLows[name] - margin) << "lower than while playing";
                }
                for (const auto& [key, other] : seen) {
                    if (key.first == name) {
                        EXPECT_TRUE(drawn.image != other) << "the same picture as " << key.second;
                    }
                }
                seen[{name, state}] = drawn.image;
            }
        }
    }
}
} // namespace
