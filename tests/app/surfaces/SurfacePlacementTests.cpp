/*
 * Checks the placement arithmetic for the mini bar and the tray popover against fixed screen
 * rectangles, so no display is needed. The cases sit in tables, and the expected points are mostly
 * written as sums to show how each is reached.
 */
#include "app/surfaces/SurfacePlacement.h"

#include <gtest/gtest.h>

namespace {

const QRect laptop(0, 0, 1280, 800);
// A second screen to the right, whose usable area leaves a panel of 32 pixels at the top.
const QRect rightScreen(1280, 32, 1920, 1048);

struct ReachCase {
    const char* name;
    QPoint saved;
    QList<QRect> screens;
    QPoint expected;
};

TEST(SurfacePlacementTest, miniBarKeepsItsPlaceOnlyWhileEnoughOfItShows)
{
    // Comes to (438, 724), the place a mini bar that is out of reach returns to.
    const QPoint laptopDefault(640 - 202, 800 - 26 - 50);
    // The limits are inclusive: x = 1160 leaves 120 of the laptop's 1280 pixels and is kept, while
    // 1161 leaves 119 and is not.
    const ReachCase cases[] = {
        {"inside the screen", {100, 100}, {laptop}, {100, 100}},
        {"120 x 36 still showing at the right edge", {1280 - 120, 800 - 36}, {laptop}, {1280 - 120, 800 - 36}},
        {"one pixel too little width", {1280 - 119, 100}, {laptop}, laptopDefault},
        {"one pixel too little height", {100, 800 - 35}, {laptop}, laptopDefault},
        {"on the second screen", {2000, 500}, {laptop, rightScreen}, {2000, 500}},
        {"the second screen was disconnected", {2000, 500}, {laptop}, laptopDefault},
        {"under the second screen's panel", {2000, -40}, {laptop, rightScreen}, laptopDefault},
        {"split across both screens, enough on one", {1280 - 130, 300}, {laptop, rightScreen}, {1280 - 130, 300}},
        {"no screen at all", {100, 100}, {}, SurfacePlacement::miniBarFallbackOrigin},
    };
    for (const ReachCase& testCase : cases)
        EXPECT_EQ(SurfacePlacement::keepMiniBarReachable(testCase.saved, testCase.screens), testCase.expected) << testCase.name;
}

TEST(SurfacePlacementTest, miniBarDefaultsToTheBottomCentreOfThePrimaryScreen)
{
    // The first screen in the list counts as the primary one, so the result lies on rightScreen at
    // (2038, 1004).
    EXPECT_EQ(SurfacePlacement::miniBarDefaultOrigin({rightScreen, laptop}), QPoint(1280 + 960 - 202, 32 + 1048 - 26 - 50));
    EXPECT_EQ(SurfacePlacement::miniBarDefaultOrigin({}), QPoint(200, 40));
}

struct PopoverCase {
    const char* name;
    std::optional<QRect> trayIcon;
    QPoint expected;
};

TEST(SurfacePlacementTest, popoverHangsBelowTheTrayIconOrAtTheTopRight)
{
    const QSize popover(340, 200);
    // The popover is centred on the icon: 900 + 12 - 170 = 742. At the right edge, centring would
    // give 1270 - 170 = 1100 and end at 1440, so x is pulled back to 940.
    const PopoverCase cases[] = {
        {"icon in a top panel", QRect(900, 0, 24, 24), {912 - 170, 24 + 6}},
        {"icon in a bottom panel opens upwards", QRect(900, 776, 24, 24), {912 - 170, 776 - 6 - 200}},
        {"icon at the right edge stays on screen", QRect(1260, 0, 20, 20), {1280 - 340, 26}},
        {"no icon geometry: top right", std::nullopt, {1280 - 6 - 340, 6}},
        {"empty icon geometry counts as none", QRect(), {1280 - 6 - 340, 6}},
    };
    for (const PopoverCase& testCase : cases)
        EXPECT_EQ(SurfacePlacement::popoverOrigin(popover, testCase.trayIcon, laptop), testCase.expected) << testCase.name;
}

} // namespace
