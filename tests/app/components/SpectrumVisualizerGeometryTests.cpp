// Where the visualizer's six styles put their bars, segments, dots and curves, at the sizes the
// surfaces use, read as numbers.
#include "app/components/SpectrumVisualizerGeometry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

using Geometry = SpectrumVisualizerGeometry;

// Expected values such as 61 / 27.0 have no exact double, so positions are compared within this
// margin rather than bit for bit.
constexpr double tolerance = 1e-9;
// The counts in the layout table hold for this many bands. With fewer, the bar and column counts
// shrink too, as the last test of the geometry shows.
constexpr int bandCount = 32;

QList<qreal> flat(qreal level, int count = bandCount)
{
    // Every band gets the same level, so whichever bands a bar or column groups, its level is the
    // one passed in and the grouping cannot blur the result.
    return QList<qreal>(count, level);
}

// Band i at i / 31: every band differs, and the loudest of a group is its last.
QList<qreal> ramp()
{
    QList<qreal> bands;
    for (int band = 0; band < bandCount; ++band)
        bands.append(band / 31.0);
    return bands;
}

// Lists every element of the path in order. Qt stores a curve as its control points followed by
// its end point, so for a curved path the list holds points that the curve does not pass through,
// and callers may only ask whether a position is contained.
QList<QPointF> pathPoints(const QPainterPath& path)
{
    QList<QPointF> points;
    for (int element = 0; element < path.elementCount(); ++element)
        points.append(path.elementAt(element));
    return points;
}

// What each size gives, worked out by hand from the drawing rules (32 bands).
struct LayoutCase {
    const char* name;
    // The five sizes were picked so that the counts, the gaps and the minimum sizes each take
    // different values. The remaining fields are the expected results for this size.
    QSizeF size;
    int bars;
    // Bars and gaps fill the width: at 158 points, 32 bars of 3 and 31 gaps of 2 make 96 + 62 =
    // 158.
    double barWidth, barGap;
    int ledColumns, ledRows;
    double ledWidth, ledHeight, ledColumnGap, ledRowGap;
    // Rows per column in the two upper colours; the remaining rows are green. A row's share is its
    // number counted from 1 over the row count: of seven rows, 6/7 and 7/7 reach 0.84 and are hot,
    // 5/7 reaches 0.58 and is warm, and 4/7 is about 0.571 and stays green.
    int ledHotRows, ledWarmRows;
    int dotColumns, dotRows;
    // One diameter serves as both cell width and cell height. The row spacing is the empty space
    // between two dots, not the distance between their centres: five dots of 4.2 and four spaces
    // of 2.75 fill 21 + 11 = 32 points.
    double dotDiameter, dotColumnGap, dotRowSpacing;
};

// GoogleTest finds this overload through the type's namespace and prints the name for a failing
// parameter. Without it the struct would appear as raw bytes.
void PrintTo(const LayoutCase& layout, std::ostream* out)
{
    *out << layout.name;
}

// Adding a row runs all the layout tests below at that size. In the last row the minimums win over
// the size: eight bars of 1.6 with seven gaps of 1.5 span 23.3 points of a 20-point width, and
// four LED rows of 1.6 with three gaps of 1.2 take 10 of 8 points. Expected positions must
// therefore not assume that everything fits.
const LayoutCase layoutCases[] = {
    // The transport bar.
    {"transportBar158x32", {158, 32}, 32, 3.0, 2.0, 16, 7, 7.625, 3.2, 2.4, 1.6, 2, 1, 20, 5, 4.2, 74 / 19.0, 2.75},
    // Below 110 points the compact rules apply.
    {"hundredWide100x32", {100, 32}, 27, 61 / 27.0, 1.5, 10, 8, 8.56, 2.95, 1.6, 1.2, 2, 2, 12, 9, 2.2, 73.6 / 11, 1.525},
    {"large800x300", {800, 300}, 32, 23.0625, 2.0, 16, 71, 47.75, 188 / 71.0, 2.4, 1.6, 12, 18, 20, 50, 4.2, 716 / 19.0, 90 / 49.0},
    // Fifty LED rows put rows 42 and 29 exactly on the hot (0.84) and warm (0.58) thresholds, which count.
    {"thresholdRows400x211", {400, 211}, 32, 10.5625, 2.0, 16, 50, 22.75, 2.652, 2.4, 1.6, 9, 13, 20, 35, 4.2, 316 / 19.0, 64 / 34.0},
    // So small that every minimum holds: bar and cell widths, cell heights, rows, gaps.
    {"cramped20x8", {20, 8}, 8, 1.6, 1.5, 6, 4, 2.2, 1.6, 1.6, 1.2, 1, 1, 8, 4, 2.2, 1.2, 1.0},
};

class SpectrumLayoutTest : public testing::TestWithParam<LayoutCase> {};

// The case name becomes part of the test name, which GoogleTest restricts to letters, digits and
// underscores and requires to be unique. A name with a space or a repeated name would break the
// registration.
INSTANTIATE_TEST_SUITE_P(Sizes, SpectrumLayoutTest, testing::ValuesIn(layoutCases),
                         [](const testing::TestParamInfo<LayoutCase>& info) { return std::string(info.param.name); });

// Serves both the LED and the dot grid. For dots the caller passes the diameter as width and as
// height, which also proves that the cells are square.
void expectGrid(const Geometry::CellGrid& grid, int columns, int rows, double width, double height, double columnGap,
                double rowGap)
{
    EXPECT_EQ(grid.columns, columns);
    EXPECT_EQ(grid.rows, rows);
    EXPECT_NEAR(grid.cellWidth, width, tolerance);
    EXPECT_NEAR(grid.cellHeight, height, tolerance);
    EXPECT_NEAR(grid.columnGap, columnGap, tolerance);
    EXPECT_NEAR(grid.rowGap, rowGap, tolerance);
}

TEST_P(SpectrumLayoutTest, countsWidthsAndGapsFollowTheSize)
{
    const LayoutCase& layout = GetParam();
    // The ramp gives the columns different heights, so the counts below are taken with cells
    // spread over the lit and the unlit groups at once.
    const Geometry geometry(layout.size, ramp(), true);

    const auto neon = geometry.neonBars();
    EXPECT_EQ(neon.row.count, layout.bars);
    EXPECT_NEAR(neon.row.width, layout.barWidth, tolerance);
    EXPECT_NEAR(neon.row.gap, layout.barGap, tolerance);
    // An assertion, not an expectation, because the loop below indexes the list and must not run
    // past a shorter one.
    ASSERT_EQ(neon.bars.rects.size(), layout.bars);
    for (int bar = 0; bar < layout.bars; ++bar) {
        // The first bar starts at 0 and each next one is a bar and a gap further: at 158 x 32, bar
        // 31 starts at 5 * 31 = 155 and ends at the right edge.
        EXPECT_NEAR(neon.bars.rects[bar].x(), (layout.barGap + layout.barWidth) * bar, tolerance) << bar;
        EXPECT_NEAR(neon.bars.rects[bar].width(), layout.barWidth, tolerance) << bar;
        EXPECT_NEAR(neon.bars.rects[bar].bottom(), layout.size.height(), tolerance) << bar;
    }
    EXPECT_NEAR(neon.bars.cornerRadius, 0.45 * layout.barWidth, tolerance);
    EXPECT_EQ(geometry.mirroredWave().upperBars.rects.size(), layout.bars);

    const auto led = geometry.retroLED();
    expectGrid(led.grid, layout.ledColumns, layout.ledRows, layout.ledWidth, layout.ledHeight, layout.ledColumnGap,
               layout.ledRowGap);
    // Each cell is drawn in one of the four colours, so the groups add up to the whole grid. At
    // 158 x 32 that is 16 * 7 = 112 segments, whatever the levels are.
    EXPECT_EQ(led.off.rects.size() + led.green.rects.size() + led.warm.rects.size() + led.hot.rects.size(),
              layout.ledColumns * layout.ledRows);

    const auto dots = geometry.dotMatrix();
    expectGrid(dots.grid, layout.dotColumns, layout.dotRows, layout.dotDiameter, layout.dotDiameter, layout.dotColumnGap,
               layout.dotRowSpacing);
    // The highest lit dot of a column has a group of its own and is not counted among the lit
    // ones, otherwise this sum would exceed the number of cells.
    EXPECT_EQ(dots.off.rects.size() + dots.lit.rects.size() + dots.top.rects.size(), layout.dotColumns * layout.dotRows);
    EXPECT_TRUE(dots.off.circles && dots.lit.circles && dots.top.circles);

    const auto aurora = geometry.auroraCurve();
    ASSERT_EQ(aurora.points.size(), bandCount);
    // The first point lies on the left edge and the last on the right, so 32 points leave 31 equal
    // steps. Dividing by 32 would stop the curve short of the right edge.
    EXPECT_NEAR(aurora.points[1].x(), layout.size.width() / 31, tolerance);
    EXPECT_NEAR(aurora.points.last().x(), layout.size.width(), tolerance);
    ASSERT_EQ(geometry.bassHorizon().upperPoints.size(), bandCount);
}

// Silence while playing and while paused: the floor shapes, the lit bottom of each column while
// playing, and the curves at their resting levels.
TEST_P(SpectrumLayoutTest, silenceDrawsTheFloorShapes)
{
    const LayoutCase& layout = GetParam();
    const double width = layout.size.width();
    const double height = layout.size.height();
    // The bars, the mirrored wave and the horizon rest at the same place in both states. The LED
    // columns, the dots and the aurora do not, and their expectations below depend on this flag.
    for (const bool playing : {true, false}) {
        SCOPED_TRACE(playing ? "playing" : "paused");
        const Geometry geometry(layout.size, flat(0), playing);

        const auto neon = geometry.neonBars();
        for (const QRectF& bar : neon.bars.rects) {
            // The floor is a twentieth of the height but at least 2.2 points: 15 at a height of
            // 300, and 2.2 at 32, where the share would be only 1.6.
            EXPECT_NEAR(bar.height(), std::max(0.05 * height, 2.2), tolerance);
            EXPECT_NEAR(bar.bottom(), height, tolerance);
        }
        EXPECT_TRUE(neon.caps.isEmpty());

        const auto wave = geometry.mirroredWave();
        const double middle = height / 2;
        // Each half of the wave works with the half height less one point. At a height of 32 the
        // share is 0.06 * 15 = 0.9, so the minimum of 1.5 holds; at 300 it is 0.06 * 149 = 8.94.
        const double floorHalf = std::max(0.06 * (middle - 1), 1.5);
        EXPECT_EQ(wave.centreLine, QRectF(0, middle - 0.5, width, 1));
        ASSERT_EQ(wave.reflections.rects.size(), layout.bars);
        for (int bar = 0; bar < layout.bars; ++bar) {
            EXPECT_NEAR(wave.upperBars.rects[bar].top(), middle - floorHalf, tolerance);
            EXPECT_NEAR(wave.upperBars.rects[bar].bottom(), middle, tolerance);
            // The reflection starts at the lower edge of the centre line, half a point below the
            // middle, while the upper bar reaches down to the middle itself.
            EXPECT_NEAR(wave.reflections.rects[bar].top(), middle + 0.5, tolerance);
            // A reflection is shorter than the bar it mirrors: a floor of 1.5 points reflects as
            // 1.17.
            EXPECT_NEAR(wave.reflections.rects[bar].height(), 0.78 * floorHalf, tolerance);
        }

        const auto led = geometry.retroLED();
        const int ledCells = layout.ledColumns * layout.ledRows;
        EXPECT_TRUE(led.warm.isEmpty() && led.hot.isEmpty());
        EXPECT_EQ(led.green.rects.size(), playing ? layout.ledColumns : 0) << "a playing column lights its bottom segment";
        // Lit segments leave the unlit group, so while playing it is short by one per column: 112
        // - 16 = 96 at 158 x 32.
        EXPECT_EQ(led.off.rects.size(), playing ? ledCells - layout.ledColumns : ledCells);
        for (const QRectF& segment : led.green.rects)
            EXPECT_NEAR(segment.bottom(), height, tolerance);

        const auto dots = geometry.dotMatrix();
        const int dotCells = layout.dotColumns * layout.dotRows;
        // One lit dot per column is also the highest one, so it goes to the top group and this
        // group stays empty even while playing.
        EXPECT_TRUE(dots.lit.isEmpty());
        EXPECT_EQ(dots.top.rects.size(), playing ? layout.dotColumns : 0);
        EXPECT_EQ(dots.off.rects.size(), playing ? dotCells - layout.dotColumns : dotCells);
        for (const QRectF& dot : dots.top.rects)
            EXPECT_NEAR(dot.bottom(), height, tolerance);

        // The aurora rests slightly higher while paused. At a height of 32 the curve lies at 30 -
        // 27 * 0.03 = 29.19 while playing and at 30 - 27 * 0.04 = 28.92 while paused.
        const double restingLevel = playing ? 0.03 : 0.04;
        for (const QPointF& point : geometry.auroraCurve().points)
            EXPECT_NEAR(point.y(), (height - 2) - (height - 5) * restingLevel, tolerance);
        // The horizon has one resting level for both states. At a height of 32 each point stands
        // 14 * 0.04 = 0.56 points above the middle.
        for (const QPointF& point : geometry.bassHorizon().upperPoints)
            EXPECT_NEAR(middle - point.y(), (middle - 2) * 0.04, tolerance);
    }
}

// The view fills a group's shapes one by one, which draws the same as one path only while no two overlap.
TEST_P(SpectrumLayoutTest, shapesOfAGroupNeverOverlap)
{
    const LayoutCase& layout = GetParam();
    // Three inputs, because no single one fills all the groups: silence leaves the caps and the
    // upper LED colours empty, and full levels leave the unlit groups empty.
    for (const QList<qreal>& bands : {flat(0), flat(1), ramp()}) {
        const Geometry geometry(layout.size, bands, true);
        const auto neon = geometry.neonBars();
        const auto wave = geometry.mirroredWave();
        const auto led = geometry.retroLED();
        const auto dots = geometry.dotMatrix();
        // The entries refer to the groups rather than copying them, so the four results above must
        // outlive this table.
        const struct {
            const char* name;
            const Geometry::RoundedRects& group;
        } groups[] = {
            {"neon bars", neon.bars}, {"neon caps", neon.caps},  {"upper bars", wave.upperBars}, {"reflections", wave.reflections},
            {"LED off", led.off},     {"LED green", led.green},  {"LED warm", led.warm},         {"LED hot", led.hot},
            {"dots off", dots.off},   {"dots lit", dots.lit},    {"top dots", dots.top},
        };
        for (const auto& [name, group] : groups) {
            // Compares each pair once. Rectangles that merely share an edge do not intersect for
            // QRectF, so touching shapes would pass. The assertion ends the test at the first
            // overlap instead of reporting thousands of pairs on the largest grid.
            for (int first = 0; first < group.rects.size(); ++first)
                for (int second = first + 1; second < group.rects.size(); ++second)
                    ASSERT_FALSE(group.rects[first].intersects(group.rects[second])) << name << " " << first << " and " << second;
        }
    }
}

TEST_P(SpectrumLayoutTest, fullLevelsFillEveryColumnWithItsColours)
{
    const LayoutCase& layout = GetParam();
    const double height = layout.size.height();
    // At level 1 a column is lit from bottom to top, so the group sizes below are the expected
    // rows per colour times the number of columns.
    const Geometry geometry(layout.size, flat(1), true);

    const auto neon = geometry.neonBars();
    ASSERT_EQ(neon.caps.rects.size(), layout.bars);
    for (int bar = 0; bar < layout.bars; ++bar) {
        EXPECT_NEAR(neon.bars.rects[bar].height(), height, tolerance);
        // A cap floats 2 points above its bar, which would put it at -2 for a bar of full height.
        // It is held at 0 instead and so lies over the top of the bar, 1.6 points high.
        EXPECT_EQ(neon.caps.rects[bar], QRectF(neon.bars.rects[bar].x(), 0, layout.barWidth, 1.6)) << "kept inside the top";
    }

    const auto led = geometry.retroLED();
    EXPECT_TRUE(led.off.isEmpty());
    EXPECT_EQ(led.hot.rects.size(), layout.ledColumns * layout.ledHotRows);
    EXPECT_EQ(led.warm.rects.size(), layout.ledColumns * layout.ledWarmRows);
    // Green takes what the other two colours leave. At 158 x 32 that is 16 * (7 - 2 - 1) = 64
    // segments, beside 32 hot and 16 warm ones.
    EXPECT_EQ(led.green.rects.size(), layout.ledColumns * (layout.ledRows - layout.ledHotRows - layout.ledWarmRows));

    const auto dots = geometry.dotMatrix();
    EXPECT_TRUE(dots.off.isEmpty());
    // The highest dot of each column belongs to the top group: 20 * 4 = 80 dots here and 20 there
    // at 158 x 32.
    EXPECT_EQ(dots.lit.rects.size(), layout.dotColumns * (layout.dotRows - 1));
    ASSERT_EQ(dots.top.rects.size(), layout.dotColumns);
    // Rows are stacked upwards from the bottom edge, so the top row takes whatever position is
    // left. At 158 x 32 that is 32 - 21 - 11 = 0; at 20 x 8 the minimum sizes give 8 - 8.8 - 3 =
    // -3.8, above the upper edge.
    EXPECT_NEAR(dots.top.rects.first().top(),
                height - layout.dotDiameter * layout.dotRows - layout.dotRowSpacing * (layout.dotRows - 1), tolerance);

    // At full level the curve's formula (height - 2) - (height - 5) comes to 3 at any height. The
    // horizon likewise keeps 2 points free at the top.
    for (const QPointF& point : geometry.auroraCurve().points)
        EXPECT_NEAR(point.y(), 3, tolerance);
    for (const QPointF& point : geometry.bassHorizon().upperPoints)
        EXPECT_NEAR(point.y(), 2, tolerance);
}

TEST(SpectrumVisualizerGeometryTest, nothingIsPlacedAtFourPointsOrLess)
{
    // One side of 4 points or less is enough, however long the other one is. Zero and negative
    // sizes are included because they must give empty results as well.
    const QSizeF sizes[] = {{4, 4}, {4, 300}, {800, 4}, {0, 0}, {-10, 32}};
    for (const QSizeF size : sizes) {
        SCOPED_TRACE(testing::Message() << size.width() << " x " << size.height());
        const Geometry geometry(size, flat(0.7), true);
        // The static check and the geometry built from the same size have to agree, since a caller
        // can ask the check without building anything.
        EXPECT_TRUE(Geometry::drawsNothing(size));
        EXPECT_TRUE(geometry.neonBars().bars.isEmpty() && geometry.neonBars().caps.isEmpty());
        EXPECT_TRUE(geometry.mirroredWave().upperBars.isEmpty() && geometry.mirroredWave().centreLine.isNull());
        const auto led = geometry.retroLED();
        EXPECT_TRUE(led.off.isEmpty() && led.green.isEmpty() && led.warm.isEmpty() && led.hot.isEmpty());
        EXPECT_TRUE(geometry.auroraCurve().area.isEmpty() && geometry.auroraCurve().curve.isEmpty());
        const auto dots = geometry.dotMatrix();
        EXPECT_TRUE(dots.off.isEmpty() && dots.lit.isEmpty() && dots.top.isEmpty());
        EXPECT_TRUE(geometry.bassHorizon().shape.isEmpty());
    }
    EXPECT_FALSE(Geometry::drawsNothing({4.5, 4.5}));
    // Just above the limit the full set of shapes appears: eight bars, as many as at a width of 20
    // points.
    EXPECT_EQ(Geometry(QSizeF(4.5, 4.5), flat(0.7), true).neonBars().bars.rects.size(), 8);
}

// The expected height is in points at a total height of 32, after the floor and the upper limit
// were applied to the level.
struct CapCase {
    const char* name;
    qreal level;
    bool playing;
    double barHeight;
    bool capped;
};

TEST(SpectrumVisualizerGeometryTest, neonCapsOnlyAboveTheThresholdWhilePlaying)
{
    // At 158 x 32 the floor is 2.2 (5 % of 32 is less).
    const CapCase cases[] = {
        {"below 0.05: the floor", 0.049, true, 2.2, false},
        {"at 0.05: its own height", 0.05, true, 2.2, false},
        {"at 0.12: no cap yet", 0.12, true, 3.84, false},
        {"just above 0.12", 0.121, true, 3.872, true},
        {"loud", 0.75, true, 24, true},
        {"above 1: the full height", 1.3, true, 32, true},
        {"paused: the floor and no cap", 0.75, false, 2.2, false},
    };
    // The level 0.05 gives 1.6 points and is raised to 2.2, so the first two cases look alike. The
    // cap needs a level strictly above 0.12, which the neighbouring cases 0.12 and 0.121 pin down.
    for (const CapCase& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        const auto neon = Geometry(QSizeF(158, 32), flat(testCase.level), testCase.playing).neonBars();
        ASSERT_EQ(neon.bars.rects.size(), 32);
        // All levels are equal, so one bar stands for all of them.
        EXPECT_NEAR(neon.bars.rects[5].height(), testCase.barHeight, tolerance);
        ASSERT_EQ(neon.caps.rects.size(), testCase.capped ? 32 : 0);
        if (testCase.capped) {
            // At level 0.75 the bar is 24 points high and its cap starts at 32 - 24 - 2 = 6. At
            // 1.3 the bar is limited to 32 and the cap to 0.
            EXPECT_NEAR(neon.caps.rects[5].y(), std::max(32 - testCase.barHeight - 2, 0.0), tolerance);
        }
    }
}

struct GroupCase {
    const char* name;
    int bands;
    // The bands are shared out by rounding the borders down: group 26 of 27 starts at 26 * 32 / 27
    // = 30.8, so at band 30, and runs to the end. With more groups than bands, neighbouring groups
    // repeat a band.
    int groups;
    int group;
    int firstBand, endBand; // the group's bands, end excluded
};

TEST(SpectrumVisualizerGeometryTest, eachGroupShowsTheLoudestOfItsBands)
{
    const GroupCase cases[] = {
        {"one band per bar", 32, 32, 7, 7, 8},
        {"27 bars: the first", 32, 27, 0, 0, 1},
        {"27 bars: the middle", 32, 27, 13, 15, 16},
        {"27 bars: the last takes two", 32, 27, 26, 30, 32},
        {"10 columns: the first takes three", 32, 10, 0, 0, 3},
        {"10 columns: the last takes four", 32, 10, 9, 28, 32},
        {"16 columns of 32 bands", 32, 16, 5, 10, 12},
        {"more bars than bands: one band each", 4, 8, 1, 0, 1},
        {"more bars than bands: the last", 4, 8, 7, 3, 4},
    };
    for (const GroupCase& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        // Each band is loud alone, so the level names exactly which bands were taken.
        for (int loud = 0; loud < testCase.bands; ++loud) {
            QList<qreal> bands = flat(0.1, testCase.bands);
            // An average over the group would give a value between 0.1 and 0.9. The loudest band
            // gives exactly one of the two, so the result tells whether this band belongs to the
            // group.
            bands[loud] = 0.9;
            const bool inGroup = loud >= testCase.firstBand && loud < testCase.endBand;
            EXPECT_DOUBLE_EQ(Geometry(QSizeF(158, 32), bands, true).groupLevel(testCase.group, testCase.groups), inGroup ? 0.9 : 0.1)
                << "band " << loud;
        }
    }
    // Pausing silences the level here, whatever the bands still hold, and so no style has to check
    // the state for its group levels itself.
    EXPECT_EQ(Geometry(QSizeF(158, 32), flat(0.9), false).groupLevel(3, 16), 0) << "paused";
    // An empty list gives silence instead of reading a band that does not exist.
    EXPECT_EQ(Geometry(QSizeF(158, 32), {}, true).groupLevel(0, 1), 0) << "no bands";
}

struct LitCase {
    qreal level;
    int lit;
};

TEST(SpectrumVisualizerGeometryTest, litSegmentsRoundHalfAwayFromZeroAndNeverDropBelowOne)
{
    // 158 x 32: seven LED rows, five rows of dots.
    const LitCase ledCases[] = {{0.0, 1}, {0.07, 1}, {0.5, 4}, {0.57, 4}, {0.93, 7}, {1.0, 7}, {2.0, 7}};
    // Seven rows: 0.07 gives 0.49, which rounds to 0 and is raised to 1; 0.5 gives 3.5 and so 4;
    // 0.93 gives 6.51 and so 7. A level of 2 is limited to the seven rows that exist.
    for (const LitCase& testCase : ledCases) {
        const auto led = Geometry(QSizeF(158, 32), flat(testCase.level), true).retroLED();
        EXPECT_EQ(led.grid.litCounts, QList<int>(16, testCase.lit)) << testCase.level;
    }
    const LitCase dotCases[] = {{0.0, 1}, {0.31, 2}, {0.5, 3}, {1.0, 5}};
    // The level 0.5 gives 2.5 of five rows and must light three. This is the case that tells
    // rounding away from zero from rounding to the even number, which would light two; the 3.5 of
    // the LED rows becomes 4 either way.
    for (const LitCase& testCase : dotCases) {
        const auto dots = Geometry(QSizeF(158, 32), flat(testCase.level), true).dotMatrix();
        EXPECT_EQ(dots.grid.litCounts, QList<int>(20, testCase.lit)) << testCase.level;
        ASSERT_EQ(dots.top.rects.size(), 20);
        // The top dot is taken out of the lit group, so a column with one lit dot adds nothing
        // here.
        EXPECT_EQ(dots.lit.rects.size(), 20 * (testCase.lit - 1));
        // The top dot is the highest lit one: row lit - 1 from the bottom.
        EXPECT_NEAR(dots.top.rects.first().top(), 32 - 4.2 * testCase.lit - 2.75 * (testCase.lit - 1), tolerance);
    }
}

TEST(SpectrumVisualizerGeometryTest, ledSegmentsStackFromTheBottomWithTheirGaps)
{
    const auto led = Geometry(QSizeF(100, 32), flat(1), true).retroLED();
    // Column 3 at 100 x 32: eight rows of 2.95 with gaps of 1.2; four green, two warm, two hot.
    const double x = 3 * (8.56 + 1.6);
    // Picks one column out of a group by its left edge and keeps the order of the group. The
    // comparison below goes by index, so within a column the segments must be listed from the
    // bottom up. The corner radius is checked on the way.
    const auto topsInColumn = [x](const Geometry::RoundedRects& group) {
        QList<double> tops;
        for (const QRectF& segment : group.rects) {
            EXPECT_DOUBLE_EQ(group.cornerRadius, 1);
            if (std::abs(segment.x() - x) < tolerance)
                tops.append(segment.top());
        }
        return tops;
    };
    // Row 0 is the bottom one and starts at 32 - 2.95 = 29.05. Row 7 ends up at 32 - 23.6 - 8.4 =
    // 0, which shows that eight rows fill the height.
    const auto top = [](int row) { return 32 - 2.95 * (row + 1) - 1.2 * row; };
    const struct {
        const char* colour;
        QList<double> tops;
        QList<int> rows;
    } groups[] = {
        {"green", topsInColumn(led.green), {0, 1, 2, 3}},
        {"warm", topsInColumn(led.warm), {4, 5}},
        {"hot", topsInColumn(led.hot), {6, 7}},
    };
    for (const auto& group : groups) {
        // The sizes must match first, because the loop indexes both lists.
        ASSERT_EQ(group.tops.size(), group.rows.size()) << group.colour;
        for (int index = 0; index < group.rows.size(); ++index)
            EXPECT_NEAR(group.tops[index], top(group.rows[index]), tolerance) << group.colour << " row " << group.rows[index];
    }
}

TEST(SpectrumVisualizerGeometryTest, auroraBendsThroughTheMidpointsAndClosesDownToTheBottom)
{
    const QSizeF size(158, 32);
    const auto aurora = Geometry(size, ramp(), true).auroraCurve();
    ASSERT_EQ(aurora.points.size(), 32);
    // The lower end of the curve's range is 2 points above the bottom and the upper end 3 points
    // below the top, which leaves 27 of 32 points: 30 - 0.81 = 29.19 for this band.
    EXPECT_NEAR(aurora.points[0].y(), 30 - 27 * 0.03, tolerance) << "band 0 is 0, raised to the floor";
    EXPECT_NEAR(aurora.points[31].y(), 3, tolerance);
    EXPECT_EQ(aurora.curve.elementAt(0), aurora.points[0]);
    EXPECT_EQ(aurora.curve.currentPosition(), aurora.points[31]);
    // Every quadratic stretch ends at the midpoint of two neighbouring points.
    const QList<QPointF> positions = pathPoints(aurora.curve);
    // The band points serve as control points and the curve passes through the midpoints between
    // them, which keeps it smooth. Only the first and last points lie on the curve for certain, as
    // checked above.
    for (int point = 1; point < 32; ++point) {
        const QPointF midpoint = (aurora.points[point - 1] + aurora.points[point]) / 2;
        EXPECT_TRUE(positions.contains(midpoint)) << "midpoint before point " << point;
    }
    // The curve itself stays above 30, so a bottom of 32 can only come from the closing edges of
    // the area.
    EXPECT_EQ(aurora.area.boundingRect().bottom(), 32);
    EXPECT_EQ(aurora.area.fillRule(), Qt::WindingFill);
    // A point just above the bottom edge lies inside the area; the next one, near the top left
    // where the ramp is quiet, lies above the curve and outside.
    EXPECT_TRUE(aurora.area.contains(QPointF(79, 31.5)));
    EXPECT_FALSE(aurora.area.contains(QPointF(2, 2)));
}

struct HorizonPointCase {
    int point;
    int band;
};

TEST(SpectrumVisualizerGeometryTest, bassHorizonPutsTheLowestBandInTheMiddle)
{
    // A point shows the band at twice its distance from point 16, limited to the last band: point
    // 10 gives 2 * 6 = 12, point 24 gives 16, and point 0 would give 32 and is held at 31. The
    // ramp has a different level for each band, so the height names the band.
    const HorizonPointCase cases[] = {{16, 0}, {15, 2}, {17, 2}, {10, 12}, {24, 16}, {1, 30}, {0, 31}, {31, 30}};
    const QList<qreal> bands = ramp();
    const auto horizon = Geometry(QSizeF(158, 32), bands, true).bassHorizon();
    ASSERT_EQ(horizon.upperPoints.size(), 32);
    for (const HorizonPointCase& testCase : cases) {
        const QPointF point = horizon.upperPoints[testCase.point];
        EXPECT_NEAR(point.x(), 158 / 31.0 * testCase.point, tolerance);
        // The middle lies at 16 and 2 points stay free at the top, which leaves 14. Band 0 of the
        // ramp is silent and is raised to 0.04, or 0.56 points.
        EXPECT_NEAR(16 - point.y(), 14 * std::max(bands[testCase.band], 0.04), tolerance) << "point " << testCase.point;
        // The lower half mirrors the upper about the horizon.
        EXPECT_TRUE(pathPoints(horizon.shape).contains(QPointF(point.x(), 2 * 16 - point.y()))) << "point " << testCase.point;
    }
    EXPECT_EQ(horizon.horizon, QLineF(0, 16, 158, 16));
    // The first element is the starting point, and closing adds one more line back to it because
    // the path ends at a different place, below the horizon: 1 + 63 + 1 = 65.
    EXPECT_EQ(horizon.shape.elementCount(), 2 * 32 + 1) << "32 points above, 32 below, closed";
}

TEST(SpectrumVisualizerGeometryTest, fewerThanThreeBandsStillGiveTwoCurvePoints)
{
    // A curve needs two points to span the width, so no band and one band must be filled up, while
    // two bands are used as they are.
    for (const QList<qreal>& bands : {QList<qreal>(), QList<qreal>{0.5}, QList<qreal>{0.5, 0.9}}) {
        SCOPED_TRACE(bands.size());
        const Geometry geometry(QSizeF(158, 32), bands, true);
        const auto aurora = geometry.auroraCurve();
        ASSERT_EQ(aurora.points.size(), 2);
        EXPECT_EQ(aurora.points[1].x(), 158);
        // Two bands put the right end at 30 - 27 * 0.9 = 5.7. Otherwise that band is missing and
        // the end rests at 29.19.
        EXPECT_NEAR(aurora.points[1].y(), 30 - 27 * (bands.size() == 2 ? 0.9 : 0.03), tolerance) << "a missing band is silent";
        ASSERT_EQ(geometry.bassHorizon().upperPoints.size(), 2);
        // The grids never show more columns than there are bands, and keep one column when there
        // are none. The template argument is needed because the list's size type is wider than
        // int.
        EXPECT_EQ(geometry.retroLED().grid.columns, bands.isEmpty() ? 1 : std::min<int>(bands.size(), 16));
        EXPECT_EQ(geometry.dotMatrix().grid.columns, bands.isEmpty() ? 1 : std::min<int>(bands.size(), 20));
        EXPECT_EQ(geometry.neonBars().row.count, std::max<int>(bands.size(), 1));
    }
}

} // namespace
