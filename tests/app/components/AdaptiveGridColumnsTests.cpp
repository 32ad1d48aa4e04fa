#include "app/components/AdaptiveGridColumns.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

struct GridCase {
    double available;
    int columns;
    double columnWidth;
    double contentWidth;
};

// The album grid's columns: 165 to 205 points wide, 16 apart.
TEST(AdaptiveGridColumnsTest, fitsAsManyColumnsAsTheMinimumAllowsAndWidensThemUpToTheMaximum)
{
    const GridCase cases[] = {
        {964, 5, 180, 964},           // five columns fill the width
        {1200, 6, 1120.0 / 6, 1200},  // six, a little wider
        {708, 4, 165, 708},           // exactly four minimum columns
        {707, 3, 205, 647},           // one point less: three columns, capped at the maximum
        {400, 2, 192, 400},
        {300, 1, 205, 205}, // one column, no wider than the maximum, centred by the grid
        {100, 1, 100, 100}, // narrower than one minimum column: what there is
        {0, 1, 0, 0},
    };
    AdaptiveGridColumns grid;
    grid.setMinimumWidth(165);
    grid.setMaximumWidth(205);
    grid.setSpacing(16);
    for (const GridCase& testCase : cases) {
        SCOPED_TRACE(testCase.available);
        grid.setAvailableWidth(testCase.available);
        EXPECT_EQ(grid.columnCount(), testCase.columns);
        EXPECT_DOUBLE_EQ(grid.columnWidth(), testCase.columnWidth);
        EXPECT_DOUBLE_EQ(grid.contentWidth(), testCase.contentWidth);
        EXPECT_LE(grid.contentWidth(), std::max(testCase.available, 0.0));
    }
}

TEST(AdaptiveGridColumnsTest, announcesOnlyRealChanges)
{
    AdaptiveGridColumns grid;
    QSignalSpy changes(&grid, &AdaptiveGridColumns::layoutChanged);
    grid.setAvailableWidth(500);
    grid.setAvailableWidth(500);
    grid.setSpacing(16);
    grid.setMinimumWidth(165);
    grid.setMaximumWidth(205);
    EXPECT_EQ(changes.size(), 4);
    EXPECT_EQ(grid.columnCount(), 2);
}

} // namespace
