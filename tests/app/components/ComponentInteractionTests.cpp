/*
 * Drives the volume bar and the scrubber without a window: each test feeds in pointer positions
 * and outside values, then reads back what is displayed and which requests are sent. No controller
 * is connected, so the tests play its part by calling setVolume or setCurrentTime themselves.
 * Signal spies are attached before the actions they record, because a spy sees nothing emitted
 * earlier.
 */
#include "app/components/ScrubberDrag.h"
#include "app/components/VolumeBarInteraction.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

struct VolumeLook {
    double volume;
    const char* symbol;
    bool muted;
    double fillOf100;
    bool knob;
};

TEST(VolumeBarInteractionTest, speakerFillAndKnobFollowTheVolume)
{
    // The rows sit on both sides of each switch: 0.01 still counts as muted and 0.011 does not,
    // the knob appears between 0.011 and 0.021, and the second wave starts at 0.35. Small audible
    // volumes keep a fill of 6, and 1.4 is held to a full bar.
    const VolumeLook looks[] = {
        {0.0, "speaker.slash.fill", true, 0, false},
        {0.01, "speaker.slash.fill", true, 1, false},
        {0.011, "speaker.wave.1.fill", false, 6, false},
        {0.021, "speaker.wave.1.fill", false, 6, true},
        {0.34, "speaker.wave.1.fill", false, 34, true},
        {0.35, "speaker.wave.2.fill", false, 35, true},
        {0.72, "speaker.wave.3.fill", false, 72, true},
        {1.4, "speaker.wave.3.fill", false, 100, true},
    };
    for (const VolumeLook& look : looks) {
        // A new bar for each row, so that no earlier volume can influence the result.
        VolumeBarInteraction bar;
        bar.setVolume(look.volume);
        EXPECT_EQ(bar.speakerSymbol(), QLatin1String(look.symbol)) << look.volume;
        EXPECT_EQ(bar.isMuted(), look.muted) << look.volume;
        EXPECT_DOUBLE_EQ(bar.fillWidth(100), look.fillOf100) << look.volume;
        EXPECT_EQ(bar.showsKnob(), look.knob) << look.volume;
    }
}

TEST(VolumeBarInteractionTest, aDragShowsItsValueAtOnceAndCommitsAtTheEnd)
{
    VolumeBarInteraction bar;
    bar.setVolume(0.5);
    QSignalSpy dragged(&bar, &VolumeBarInteraction::dragVolumeRequested);
    QSignalSpy committed(&bar, &VolumeBarInteraction::commitVolumeRequested);

    // 30 of 200 is 0.15.
    bar.dragTo(30, 200);
    EXPECT_TRUE(bar.isDragging());
    EXPECT_DOUBLE_EQ(bar.displayedVolume(), 0.15);
    bar.setVolume(0.9); // the controller is behind: the drag keeps showing its own value
    EXPECT_DOUBLE_EQ(bar.displayedVolume(), 0.15);
    bar.dragTo(-40, 200);
    EXPECT_DOUBLE_EQ(bar.displayedVolume(), 0.0) << "clamped";
    // 250 of 200 would be 1.25, so the commit carries 1.0. The end adds no drag request: the count
    // stays at the two dragTo calls.
    bar.endDragAt(250, 200);
    EXPECT_FALSE(bar.isDragging());
    ASSERT_EQ(dragged.count(), 2);
    EXPECT_DOUBLE_EQ(dragged[0][0].toDouble(), 0.15);
    ASSERT_EQ(committed.count(), 1);
    EXPECT_DOUBLE_EQ(committed[0][0].toDouble(), 1.0);
    bar.setVolume(committed[0][0].toDouble()); // as the controller answers
    // A knob 10 wide at full volume starts at 200 - 10 = 190.
    EXPECT_DOUBLE_EQ(bar.knobX(200, 10), 190) << "the knob stays inside the bar";
}

TEST(VolumeBarInteractionTest, speakerClickMutesAndBringsBackAnAudibleVolume)
{
    VolumeBarInteraction bar;
    QSignalSpy committed(&bar, &VolumeBarInteraction::commitVolumeRequested);
    bar.setVolume(0.6);
    bar.toggleMute();
    ASSERT_EQ(committed.count(), 1);
    EXPECT_DOUBLE_EQ(committed.last()[0].toDouble(), 0.0);
    // Plays the controller's answer to the mute, so that the next toggle starts from silence.
    bar.setVolume(0.0);
    bar.toggleMute();
    EXPECT_DOUBLE_EQ(committed.last()[0].toDouble(), 0.6) << "the volume before muting";

    // Muted after a very quiet drag: at least a quarter comes back.
    VolumeBarInteraction quiet;
    QSignalSpy quietCommits(&quiet, &VolumeBarInteraction::commitVolumeRequested);
    // 0.1 is audible but below a quarter, so the toggle must give 0.25 and not 0.1.
    quiet.setVolume(0.1);
    quiet.setVolume(0.0);
    quiet.dragTo(0, 100);
    quiet.endDragAt(0, 100);
    quiet.toggleMute();
    EXPECT_DOUBLE_EQ(quietCommits.last()[0].toDouble(), 0.25);
}

TEST(ScrubberDragTest, showsTheScrubPositionUntilReleaseThenSeeksOnce)
{
    ScrubberDrag scrubber;
    QSignalSpy seeks(&scrubber, &ScrubberDrag::seekRequested);
    scrubber.setDuration(200);
    scrubber.setCurrentTime(10);
    EXPECT_DOUBLE_EQ(scrubber.fraction(), 0.05);

    // Half the width of a 200 second track is 100 seconds.
    scrubber.dragTo(50, 100);
    scrubber.setCurrentTime(11); // the clock runs on underneath
    EXPECT_DOUBLE_EQ(scrubber.displayedTime(), 100);
    EXPECT_TRUE(seeks.isEmpty());
    scrubber.endDragAt(150, 100);
    ASSERT_EQ(seeks.count(), 1);
    EXPECT_DOUBLE_EQ(seeks[0][0].toDouble(), 200) << "clamped to the end";
    EXPECT_FALSE(scrubber.isScrubbing());
    // Nobody answered the seek, so the display falls back to the last clock value, 11.
    EXPECT_DOUBLE_EQ(scrubber.displayedTime(), 11);

    scrubber.release();
    EXPECT_EQ(seeks.count(), 1) << "a release without a scrub seeks nowhere";
}

TEST(ScrubberDragTest, aTrackOfNoLengthStillHasARange)
{
    ScrubberDrag scrubber;
    // With no duration set the total is 0.1 and not 0, which keeps the fraction defined: scrubbing
    // to 5 is clamped to 0.1, and 0.1 / 0.1 is 1.
    EXPECT_DOUBLE_EQ(scrubber.total(), 0.1);
    scrubber.scrubTo(5);
    EXPECT_DOUBLE_EQ(scrubber.displayedTime(), 0.1);
    EXPECT_DOUBLE_EQ(scrubber.fraction(), 1.0);
}

} // namespace
