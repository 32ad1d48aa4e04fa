// The studio's passing messages: how long one stays, what a newer one does, and what the views are told.
#include "app/controller/StudioToasts.h"
#include "app/fixtures/ManualTaskClock.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

// A toast lasts 3.5 seconds. The first, shown at 0, would end at 3.5 and the second, shown at 2.0,
// at 5.5. The check at 5.4 therefore fails if the first toast's timer still clears the message.
TEST(StudioToasts, aNewerToastReplacesTheOlderAndKeepsItsOwnTime)
{
    ManualTaskClock clock;
    StudioToasts toasts(clock);
    toasts.show(QStringLiteral("first"), true);
    clock.advance(2.0);
    toasts.show(QStringLiteral("second"));
    EXPECT_EQ(toasts.message(), QStringLiteral("second"));
    EXPECT_FALSE(toasts.isError());
    clock.advance(3.4);
    EXPECT_EQ(toasts.message(), QStringLiteral("second"));
    clock.advance(0.1);
    EXPECT_EQ(toasts.message(), std::nullopt);
}

TEST(StudioToasts, theViewsAreToldOfEachRealChangeAndTheErrorMarkOutlastsTheMessage)
{
    ManualTaskClock clock;
    StudioToasts toasts(clock);
    // Both spies are attached before the first toast, so their counts start from the empty state.
    QSignalSpy messageChanges(&toasts, &StudioToasts::messageChanged);
    QSignalSpy errorChanges(&toasts, &StudioToasts::isErrorChanged);
    EXPECT_FALSE(toasts.isShown());
    EXPECT_EQ(toasts.text(), QString());

    toasts.show(QStringLiteral("Export failed"), true);
    EXPECT_TRUE(toasts.isShown());
    EXPECT_EQ(toasts.text(), QStringLiteral("Export failed"));
    EXPECT_EQ(messageChanges.size(), 1);
    EXPECT_EQ(errorChanges.size(), 1);

    toasts.show(QStringLiteral("Export failed"), true);
    EXPECT_EQ(messageChanges.size(), 1) << "the same message again changes nothing shown";
    EXPECT_EQ(errorChanges.size(), 1);

    clock.advance(StudioToasts::seconds);
    EXPECT_FALSE(toasts.isShown());
    EXPECT_TRUE(toasts.isError()) << "the banner keeps its colour while it fades";
    EXPECT_EQ(messageChanges.size(), 2);
    EXPECT_EQ(errorChanges.size(), 1);
    // The message was shown twice, so this also checks that the repeat left no extra timer waiting
    // behind the one that ran.
    EXPECT_EQ(clock.pendingCount(), 0);
}

} // namespace
