/*
 * Works out top left corners for the mini bar and the popover from plain rectangles. A saved mini
 * bar position is tested against the screens and gives way to the default when too little would
 * show; the popover is placed first and then clamped into its screen.
 */
#include "app/surfaces/SurfacePlacement.h"

#include <algorithm>

QPoint SurfacePlacement::miniBarDefaultOrigin(const QList<QRect>& screens)
{
    if (screens.isEmpty())
        return miniBarFallbackOrigin;
    const QRect& primary = screens.constFirst();
    // Qt's rectangles end one pixel before right() + 1: the centre and the bottom edge use the exact sums.
    const int centre = primary.x() + primary.width() / 2;
    const int bottom = primary.y() + primary.height();
    // A usable area of 1920 x 1080 at 0,0 has centre 960 and bottom 1080, which gives 758,1004.
    return {centre - miniBarSize.width() / 2, bottom - miniBarBottomMargin - miniBarSize.height()};
}

QPoint SurfacePlacement::keepMiniBarReachable(QPoint origin, const QList<QRect>& screens)
{
    const QRect bar(origin, miniBarSize);
    // Parts on different screens are not added up: 100 pixels of width on each of two screens miss
    // the minimum of 120.
    const bool reachable = std::any_of(screens.cbegin(), screens.cend(), [&bar](const QRect& screen) {
        const QRect shown = screen.intersected(bar);
        return shown.width() >= miniBarMinimumVisible.width() && shown.height() >= miniBarMinimumVisible.height();
    });
    return reachable ? origin : miniBarDefaultOrigin(screens);
}

QPoint SurfacePlacement::popoverOrigin(QSize popover, const std::optional<QRect>& trayIcon, const QRect& screen)
{
    QPoint origin;
    if (trayIcon && trayIcon->isValid()) {
        const int iconCentreX = trayIcon->x() + trayIcon->width() / 2;
        const bool iconAtBottom = trayIcon->y() + trayIcon->height() / 2 > screen.y() + screen.height() / 2;
        const int y = iconAtBottom ? trayIcon->y() - popoverMargin - popover.height() : trayIcon->y() + trayIcon->height() + popoverMargin;
        origin = {iconCentreX - popover.width() / 2, y};
    } else {
        origin = {screen.right() + 1 - popoverMargin - popover.width(), screen.top() + popoverMargin};
    }
    // std::clamp needs an upper bound no smaller than the lower, so a popover larger than the
    // screen starts at its left or top edge.
    const int maxX = std::max(screen.left(), screen.right() + 1 - popover.width());
    const int maxY = std::max(screen.top(), screen.bottom() + 1 - popover.height());
    return {std::clamp(origin.x(), screen.left(), maxX), std::clamp(origin.y(), screen.top(), maxY)};
}
