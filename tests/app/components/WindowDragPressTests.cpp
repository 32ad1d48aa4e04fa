// When a press on the mini bar's drag surface completes a double click, and when it drags.
#include "app/components/WindowDragPress.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

// Both limits are handed to each press, so the test does not depend on the double-click settings
// of the machine.
constexpr int interval = 400;
constexpr int distance = 5;

struct PressStep {
    QPointF position;
    qint64 milliseconds;
    // What the press must return: true when it completes a double click, false when it drags.
    bool doubleClick;
};

TEST(WindowDragPress, decidesOnEachPressWhetherItCompletesADoubleClick)
{
    const struct {
        const char* name;
        bool acceptsDoubleClick;
        QList<PressStep> presses;
    } cases[] = {
        {"a first press drags at once", true, {{{10, 10}, 0, false}}},
        {"a second press soon after, close by", true, {{{10, 10}, 0, false}, {{12, 11}, 250, true}}},
        {"exactly at the interval and the distance", true, {{{10, 10}, 0, false}, {{13, 12}, interval, true}}},
        {"too late: a new first click", true, {{{10, 10}, 0, false}, {{10, 10}, interval + 1, false}, {{10, 10}, interval + 100, true}}},
        {"too far: a new first click", true, {{{10, 10}, 0, false}, {{20, 10}, 100, false}}},
        {"a third press starts over", true, {{{10, 10}, 0, false}, {{10, 10}, 100, true}, {{10, 10}, 200, false}}},
        {"without an action every press drags", false, {{{10, 10}, 0, false}, {{10, 10}, 100, false}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new object for each case, so no click carries over. Within a case the order counts,
        // since each press is judged against the one before it.
        WindowDragPress gesture;
        gesture.setAcceptsDoubleClick(c.acceptsDoubleClick);
        // At the limits, moving by 3 and 2 adds up to the full distance of 5 and still counts, as
        // does 400 ms, while 401 ms does not. A completed double click is forgotten, so a third
        // press 100 ms later drags.
        for (const PressStep& step : c.presses)
            EXPECT_EQ(gesture.press(step.position, step.milliseconds, interval, distance), step.doubleClick) << step.milliseconds;
    }
}

TEST(WindowDragPress, changingTheActionForgetsAFirstClick)
{
    WindowDragPress gesture;
    QSignalSpy changed(&gesture, &WindowDragPress::acceptsDoubleClickChanged);
    gesture.setAcceptsDoubleClick(true);
    EXPECT_FALSE(gesture.press({0, 0}, 0, interval, distance));
    gesture.setAcceptsDoubleClick(false);
    gesture.setAcceptsDoubleClick(true);
    // Same place and only 100 ms later, so a remembered first click would have made this a double
    // click.
    EXPECT_FALSE(gesture.press({0, 0}, 100, interval, distance)) << "a first click again";
    // On, off and on again are three real changes, so the setting starts switched off.
    EXPECT_EQ(changed.size(), 3);
}

} // namespace
