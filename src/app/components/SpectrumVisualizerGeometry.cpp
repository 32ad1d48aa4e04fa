/*
 * Computes the rectangles, dots and paths of each visualizer style from a size, the band levels
 * and the playing flag, and paints nothing itself. Each style method works on its own and returns
 * an empty result for a size that drawsNothing() refuses. The bar and cell styles fold the bands
 * into columns with groupLevel(), by way of barRow() or litCounts(); the two curve styles read
 * single bands through curveLevel(). The y axis points down, so heights are taken off the bottom
 * edge or the middle.
 */
#include "app/components/SpectrumVisualizerGeometry.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>

namespace {

int floorToInt(qreal value)
{
    return static_cast<int>(std::floor(value));
}

} // namespace

SpectrumVisualizerGeometry::SpectrumVisualizerGeometry(QSizeF size, QList<qreal> bands, bool isPlaying)
    : m_width(size.width())
    , m_height(size.height())
    , m_bands(std::move(bands))
    , m_isPlaying(isPlaying)
{
}

bool SpectrumVisualizerGeometry::drawsNothing(QSizeF size)
{
    return size.width() <= smallestDrawnSide || size.height() <= smallestDrawnSide;
}

// The loudest band of the group decides, so a narrow peak survives when many bands share a column.
// The result is 0 while paused or without bands, and it is not capped at 1; callers do that.
qreal SpectrumVisualizerGeometry::groupLevel(int group, int count) const
{
    const int bandCount = static_cast<int>(m_bands.size());
    if (!m_isPlaying || bandCount == 0 || count <= 0)
        return 0;
    const int start = group * bandCount / count;
    // Twenty bands in 8 groups give bands 0 and 1 to group 0 and bands 2 to 4 to group 1. With
    // more groups than bands, `start + 1` still gives each group one band, so neighbours repeat
    // it: 3 bands in 8 groups put band 0 in groups 0 to 2.
    const int end = std::min(std::max(start + 1, (group + 1) * bandCount / count), bandCount);
    qreal level = 0;
    for (int band = start; band < end; ++band)
        level = std::max(level, m_bands[band]);
    return level;
}

SpectrumVisualizerGeometry::BarRow SpectrumVisualizerGeometry::barRow() const
{
    BarRow row;
    row.count = std::max(static_cast<int>(m_bands.size()), 1);
    row.gap = 2.0;
    if (m_width < compactWidthBelow) {
        // Fewer bars than bands keep the bars readable: 32 bands at a width of 40 become 11 bars
        // here. The lower bound of 8 holds even with fewer bands, which are then repeated.
        row.count = std::max(8, std::min(row.count, floorToInt(m_width / 3.6)));
        row.gap = 1.5;
    }
    // The bars share what the gaps leave: 64 bars with gaps of 2 in a width of 300 are about 2.72
    // wide.
    row.width = std::max((m_width - row.gap * (row.count - 1)) / row.count, 1.6);
    row.levels.reserve(row.count);
    for (int bar = 0; bar < row.count; ++bar)
        row.levels.append(groupLevel(bar, row.count));
    return row;
}

QList<int> SpectrumVisualizerGeometry::litCounts(int columns, int rows) const
{
    QList<int> counts;
    counts.reserve(columns);
    for (int column = 0; column < columns; ++column) {
        const int lit = static_cast<int>(std::round(groupLevel(column, columns) * rows));
        // While playing, a silent column still lights its lowest cell, and a level above 1 stops
        // at the top row. A level of 0.5 in 9 rows rounds 4.5 up to 5.
        counts.append(m_isPlaying ? std::clamp(lit, 1, rows) : 0);
    }
    return counts;
}

int SpectrumVisualizerGeometry::curvePointCount() const
{
    // Two points are the least a curve needs, and they keep the divisor `pointCount - 1` of the
    // callers above zero.
    return m_bands.size() > 2 ? static_cast<int>(m_bands.size()) : 2;
}

qreal SpectrumVisualizerGeometry::curveLevel(int index, qreal lowest, qreal pausedLevel) const
{
    if (!m_isPlaying)
        return pausedLevel;
    // A point without a band counts as silent and is lifted to `lowest`, so the curve keeps its
    // two ends even with no bands.
    return std::clamp(index < m_bands.size() ? m_bands[index] : 0.0, lowest, 1.0);
}

SpectrumVisualizerGeometry::NeonBars SpectrumVisualizerGeometry::neonBars() const
{
    NeonBars neon;
    if (drawsNothing({m_width, m_height}))
        return neon;
    neon.row = barRow();
    const BarRow& row = neon.row;
    neon.bars.cornerRadius = 0.45 * row.width;
    neon.caps.cornerRadius = 1;
    const qreal floorHeight = std::max(0.05 * m_height, 2.2);
    for (int bar = 0; bar < row.count; ++bar) {
        const qreal level = row.levels[bar];
        // Quiet bars share one floor height and loud ones stop at the full height: at a height of
        // 100, levels of 0.03, 0.4 and 1.3 give 5, 40 and 100.
        const qreal height = level < 0.05 ? floorHeight : level < 1 ? std::max(m_height * level, 2.2) : std::max(m_height, 2.2);
        neon.bars.rects.append(QRectF(row.x(bar), m_height - height, row.width, height));
        // The cap floats 0.4 above its bar, being 1.6 thick and starting 2 higher. Near the top it
        // is held at 0 so that it stays in view.
        if (m_isPlaying && level > capAboveLevel)
            neon.caps.rects.append(QRectF(row.x(bar), std::max(m_height - height - 2, 0.0), row.width, 1.6));
    }
    return neon;
}

SpectrumVisualizerGeometry::MirroredWave SpectrumVisualizerGeometry::mirroredWave() const
{
    MirroredWave wave;
    if (drawsNothing({m_width, m_height}))
        return wave;
    wave.row = barRow();
    const BarRow& row = wave.row;
    const qreal middle = m_height / 2;
    const qreal greatestHalf = middle - 1;
    const qreal floorHalf = std::max(0.06 * greatestHalf, 1.5);
    wave.centreLine = QRectF(0, middle - 0.5, m_width, 1);
    wave.upperBars.cornerRadius = 0.5 * row.width;
    wave.reflections.cornerRadius = 0.5 * row.width;
    for (int bar = 0; bar < row.count; ++bar) {
        const qreal level = row.levels[bar];
        // At a height of 42 the greatest half is 20, so level 0.5 gives a bar from 11 to 21 and a
        // reflection from 21.5 to 29.3. Levels under 0.06 share the floor.
        const qreal half = level < 0.06 ? floorHalf : level < 1 ? std::max(greatestHalf * level, 1.5) : std::max(greatestHalf, 1.5);
        wave.upperBars.rects.append(QRectF(row.x(bar), middle - half, row.width, half));
        wave.reflections.rects.append(QRectF(row.x(bar), middle + 0.5, row.width, 0.78 * half));
    }
    return wave;
}

SpectrumVisualizerGeometry::RetroLED SpectrumVisualizerGeometry::retroLED() const
{
    RetroLED led;
    if (drawsNothing({m_width, m_height}))
        return led;
    CellGrid& grid = led.grid;
    const bool compact = m_width < compactWidthBelow;
    const int bandCount = static_cast<int>(m_bands.size());
    if (compact)
        grid.columns = std::min(std::max(floorToInt(m_width / 5), 6), 10);
    else
        grid.columns = bandCount == 0 ? 1 : std::min(bandCount, 16);
    grid.columnGap = compact ? 1.6 : 2.4;
    // The row count comes from a nominal row pitch, and the cell height then takes up the
    // remainder: at a height of 100 the wide layout gets 23 rows of about 2.82.
    grid.rows = std::max(floorToInt(m_height / (compact ? 3.8 : 4.2)), 4);
    grid.rowGap = compact ? 1.2 : 1.6;
    grid.cellWidth = std::max((m_width - grid.columnGap * (grid.columns - 1)) / grid.columns, 2.2);
    grid.cellHeight = std::max((m_height - grid.rowGap * (grid.rows - 1)) / grid.rows, 1.6);
    grid.litCounts = litCounts(grid.columns, grid.rows);

    for (RoundedRects* group : {&led.off, &led.green, &led.warm, &led.hot})
        group->cornerRadius = 1;
    for (int column = 0; column < grid.columns; ++column) {
        const qreal x = (grid.columnGap + grid.cellWidth) * column;
        for (int row = 0; row < grid.rows; ++row) {
            const QRectF segment(x, m_height - grid.cellHeight * (row + 1) - grid.rowGap * row, grid.cellWidth, grid.cellHeight);
            const qreal height = static_cast<qreal>(row + 1) / grid.rows;
            // The colour follows the segment's place and not the column's level. Of 10 rows,
            // counted from the bottom, the first five are green, the next three warm and the last
            // two hot.
            RoundedRects& group = row >= grid.litCounts[column] ? led.off
                : height >= 0.84                                ? led.hot
                : height >= 0.58                                ? led.warm
                                                                : led.green;
            group.rects.append(segment);
        }
    }
    return led;
}

SpectrumVisualizerGeometry::AuroraCurve SpectrumVisualizerGeometry::auroraCurve() const
{
    AuroraCurve aurora;
    if (drawsNothing({m_width, m_height}))
        return aurora;
    const int pointCount = curvePointCount();
    const qreal step = m_width / (pointCount - 1);
    for (int point = 0; point < pointCount; ++point)
        aurora.points.append({step * point, (m_height - 2) - (m_height - 5) * curveLevel(point, 0.03, 0.04)});

    // Each stretch bends towards the midpoint of the next, so the curve passes near every band smoothly.
    aurora.curve.moveTo(aurora.points.first());
    for (int point = 1; point < pointCount; ++point) {
        const QPointF& previous = aurora.points[point - 1];
        aurora.curve.quadTo(previous, (previous + aurora.points[point]) / 2);
    }
    // The loop ends halfway between the last two points; this straight piece carries the curve to
    // the right edge.
    aurora.curve.lineTo(aurora.points.last());

    // The area is a copy, so that the curve itself stays open and its stroke does not run along
    // the sides and the bottom.
    aurora.area = aurora.curve;
    aurora.area.setFillRule(Qt::WindingFill);
    aurora.area.lineTo(m_width, m_height);
    aurora.area.lineTo(0, m_height);
    aurora.area.closeSubpath();
    return aurora;
}

SpectrumVisualizerGeometry::DotMatrix SpectrumVisualizerGeometry::dotMatrix() const
{
    DotMatrix dots;
    if (drawsNothing({m_width, m_height}))
        return dots;
    CellGrid& grid = dots.grid;
    const int bandCount = static_cast<int>(m_bands.size());
    qreal diameter = 2.2;
    qreal rowGap = 1.4;
    if (m_width < compactWidthBelow) {
        grid.columns = std::min(std::max(floorToInt(m_width / 4.2), 8), 12);
    } else {
        grid.columns = bandCount == 0 ? 1 : std::min(bandCount, 20);
        // Wide layouts size the dots by the room per column: 20 columns in a width of 100 give a
        // diameter of 3.
        diameter = std::min(std::max(m_width / grid.columns - 2, 2.6), 4.2);
        rowGap = 1.8;
    }
    grid.rows = std::max(floorToInt((m_height + 1.2) / (diameter + rowGap)), 4);
    grid.cellWidth = diameter;
    grid.cellHeight = diameter;
    // The gaps spread the dots from edge to edge; counting at least two columns avoids dividing by
    // zero when there is one.
    grid.columnGap = std::max((m_width - diameter * grid.columns) / (std::max(grid.columns, 2) - 1), 1.2);
    grid.rowGap = std::max((m_height - diameter * grid.rows) / (grid.rows - 1), 1.0);
    grid.litCounts = litCounts(grid.columns, grid.rows);

    for (RoundedRects* group : {&dots.off, &dots.lit, &dots.top})
        group->circles = true;
    for (int column = 0; column < grid.columns; ++column) {
        const qreal x = (diameter + grid.columnGap) * column;
        const int lit = grid.litCounts[column];
        for (int row = 0; row < grid.rows; ++row) {
            const QRectF square(x, m_height - diameter * (row + 1) - grid.rowGap * row, diameter, diameter);
            // The highest lit dot is set apart for its own colour, so a column with one lit dot
            // has only a top.
            RoundedRects& group = row >= lit ? dots.off : row == lit - 1 ? dots.top : dots.lit;
            group.rects.append(square);
        }
    }
    return dots;
}

SpectrumVisualizerGeometry::BassHorizon SpectrumVisualizerGeometry::bassHorizon() const
{
    BassHorizon horizon;
    if (drawsNothing({m_width, m_height}))
        return horizon;
    const int pointCount = curvePointCount();
    const int segments = pointCount - 1;
    const qreal middle = m_height / 2;
    // The lowest band sits in the middle; higher bands spread to both edges.
    for (int point = 0; point < pointCount; ++point) {
        // Five points read bands 4, 2, 0, 2, 4. The limit matters for even counts: four points
        // read 3, 2, 0, 2, where the first would otherwise ask for band 4.
        const int band = std::min(2 * std::abs(point - pointCount / 2), segments);
        const qreal amplitude = (middle - 2) * curveLevel(band, 0.04, 0.04);
        horizon.upperPoints.append({m_width / segments * point, middle - amplitude});
    }

    horizon.shape.setFillRule(Qt::WindingFill);
    horizon.shape.moveTo(horizon.upperPoints.first());
    for (int point = 1; point < pointCount; ++point)
        horizon.shape.lineTo(horizon.upperPoints[point]);
    for (int point = segments; point >= 0; --point) {
        const QPointF& upper = horizon.upperPoints[point];
        // The way back from right to left mirrors each upper point across the middle, so 12
        // becomes 48 around a middle of 30, and the outline closes without crossing itself.
        horizon.shape.lineTo(upper.x(), 2 * middle - upper.y());
    }
    horizon.shape.closeSubpath();
    horizon.horizon = QLineF(0, middle, m_width, middle);
    return horizon;
}
