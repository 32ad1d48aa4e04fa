#pragma once

#include <QList>
#include <QPoint>
#include <QRect>
#include <QSize>

#include <optional>

// Where the small surfaces go on the screens, in the screens' coordinates. Pure rules, so they are
// tested with made-up screen layouts.
class SurfacePlacement {
public:
    static constexpr QSize miniBarSize {404, 50};
    // How much of the mini bar must stay on one screen for a saved position to be kept.
    static constexpr QSize miniBarMinimumVisible {120, 36};
    // Distance of the default mini bar from the bottom of the usable area.
    static constexpr int miniBarBottomMargin = 26;
    // Where the mini bar goes when no screen is known at all.
    static constexpr QPoint miniBarFallbackOrigin {200, 40};
    // Gap between the popover and the tray icon or the screen's edge.
    static constexpr int popoverMargin = 6;

    // Bottom centre of the primary screen's usable area (`screens` are usable areas, the primary first).
    static QPoint miniBarDefaultOrigin(const QList<QRect>& screens);
    // `origin` when enough of the bar shows on some screen, else the default position.
    static QPoint keepMiniBarReachable(QPoint origin, const QList<QRect>& screens);

    // Below the tray icon when the tray reports where it is (above it when the icon sits at the bottom of
    // the screen), else at the top right of `screen`; always inside `screen`.
    static QPoint popoverOrigin(QSize popover, const std::optional<QRect>& trayIcon, const QRect& screen);
};
