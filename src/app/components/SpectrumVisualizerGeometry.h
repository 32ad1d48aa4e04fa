#pragma once

#include <QLineF>
#include <QList>
#include <QPainterPath>
#include <QPointF>
#include <QRectF>
#include <QSizeF>

// Where each style of the spectrum visualizer puts its shapes for one frame: bar, column, segment and
// dot rectangles grouped by the fill they take, and the curves. Pure geometry, no drawing; the view
// fills what this returns. Levels are the analyser's 0…1, lowest band first.
class SpectrumVisualizerGeometry {
public:
    // At or below this width or height nothing is drawn.
    static constexpr qreal smallestDrawnSide = 4;
    // Below this width the bar and grid styles use fewer, narrower columns.
    static constexpr qreal compactWidthBelow = 110;
    // A playing neon bar above this level gets a cap.
    static constexpr qreal capAboveLevel = 0.12;

    // Rectangles that take one fill, with rounded corners or as the circles inscribed in them. The
    // shapes of a group never overlap.
    struct RoundedRects {
        QList<QRectF> rects;
        qreal cornerRadius = 0;
        bool circles = false;

        bool isEmpty() const { return rects.isEmpty(); }
    };

    // Bars side by side over the width, each showing the loudest band of its group.
    struct BarRow {
        int count = 0;
        qreal width = 0;
        qreal gap = 0;
        QList<qreal> levels;

        qreal x(int bar) const { return (gap + width) * bar; }
    };

    // Columns of stacked cells lit from the bottom (LED segments, dots).
    struct CellGrid {
        int columns = 0;
        int rows = 0;
        qreal cellWidth = 0;
        qreal cellHeight = 0;
        qreal columnGap = 0;
        qreal rowGap = 0;
        QList<int> litCounts; // per column, bottom first
    };

    struct NeonBars {
        BarRow row;
        RoundedRects bars;
        RoundedRects caps;
    };

    struct MirroredWave {
        BarRow row;
        QRectF centreLine;
        RoundedRects upperBars;
        RoundedRects reflections;
    };

    struct RetroLED {
        CellGrid grid;
        RoundedRects off;
        RoundedRects green;
        RoundedRects warm;
        RoundedRects hot;
    };

    struct AuroraCurve {
        QList<QPointF> points;
        QPainterPath curve;
        QPainterPath area; // under the curve, down to the bottom edge
    };

    struct DotMatrix {
        CellGrid grid;
        RoundedRects off;
        RoundedRects lit;
        RoundedRects top; // the highest lit dot of each column
    };

    struct BassHorizon {
        QList<QPointF> upperPoints; // left to right; the lower half mirrors them about the horizon
        QPainterPath shape;
        QLineF horizon;
    };

    SpectrumVisualizerGeometry(QSizeF size, QList<qreal> bands, bool isPlaying);

    static bool drawsNothing(QSizeF size);

    NeonBars neonBars() const;
    MirroredWave mirroredWave() const;
    RetroLED retroLED() const;
    AuroraCurve auroraCurve() const;
    DotMatrix dotMatrix() const;
    BassHorizon bassHorizon() const;

    // The loudest of the bands that `count` equal groups give to `group`; 0 while paused or without bands.
    qreal groupLevel(int group, int count) const;

private:
    BarRow barRow() const;
    // How many of `rows` cells light for each of `columns` groups: at least one while playing.
    QList<int> litCounts(int columns, int rows) const;
    // The band at `index` clamped into lowest…1 while playing (0 for a band the frame lacks), else pausedLevel.
    qreal curveLevel(int index, qreal lowest, qreal pausedLevel) const;
    int curvePointCount() const;

    qreal m_width;
    qreal m_height;
    QList<qreal> m_bands;
    bool m_isPlaying;
};
