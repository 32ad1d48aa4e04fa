/*
 * Checks what a publisher writes to the suite's telemetry bus while a track plays, pauses or is
 * absent. Each test publishes a Playback value, flushes, and reads the tile and the music status
 * back through the bus from a temporary folder. Throttling is measured on a hand-moved clock,
 * whereas the bus is read against the real time with a one-hour limit, so advancing the test clock
 * does not age what was published.
 */
#include "app/controller/LiveStatusPublisher.h"

#include "app/fixtures/ManualTaskClock.h"
#include "kit/suite/ZorvSuiteTelemetryBus.h"

#include "support/TrackFixtures.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class LiveStatusPublisherTest : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_folder.isValid()); }

    std::optional<ZorvLiveActivityTile> tile() const
    {
        // An empty result becomes nullopt, so a test can assert that no tile exists; otherwise the
        // first tile stands for the publisher's own.
        const std::vector<ZorvLiveActivityTile> tiles = m_bus.readLiveTiles(QDateTime::currentDateTimeUtc(), 3600);
        return tiles.empty() ? std::nullopt : std::optional(tiles.front());
    }
    std::optional<ZorvMusicLiveStatus> status() const
    {
        return m_bus.readMusicStatus(QDateTime::currentDateTimeUtc(), 3600);
    }

    // Declaration order matters: the bus takes its path from the folder, and the publisher takes
    // the bus and the clock, so each must be constructed before its user. Destruction runs in
    // reverse, removing the folder last.
    QTemporaryDir m_folder;
    ZorvSuiteTelemetryBus m_bus {m_folder.path(), ZorvSuiteNotificationCenter()};
    ManualTaskClock m_clock;
    LiveStatusPublisher m_publisher {m_bus, m_clock};
};

LiveStatusPublisher::Playback playing(const AudioTrack& track, double time, bool isPlaying)
{
    // The 240 is the track length in seconds, so a time of 60 gives a progress of 0.25 and the
    // text 01:00/04:00.
    return {track, time, 240, isPlaying, 0.35, 12, QStringLiteral("USB DAC")};
}

TEST_F(LiveStatusPublisherTest, throttlesProgressButNeverForcedPublications)
{
    const AudioTrack track = sampleTrack(1);
    EXPECT_TRUE(m_publisher.publish(playing(track, 1, true), false)) << "the first one always goes out";
    m_clock.advance(1.0);
    EXPECT_FALSE(m_publisher.publish(playing(track, 2, true), false));
    m_clock.advance(0.5);
    EXPECT_TRUE(m_publisher.publish(playing(track, 2.5, false), true)) << "a pause goes out at once";
    // Only 1.9 s have passed since the forced publication but 3.4 s since the first, so a window
    // still counted from the first would let this through. Another 0.1 s completes the 2 s.
    m_clock.advance(1.9);
    EXPECT_FALSE(m_publisher.publish(playing(track, 3, true), false)) << "forced ones restart the window";
    m_clock.advance(0.1);
    EXPECT_TRUE(m_publisher.publish(playing(track, 4.4, true), false));
    m_publisher.flush();
    ASSERT_TRUE(status());
    EXPECT_DOUBLE_EQ(status()->elapsedSeconds(), 4.4);
}

TEST_F(LiveStatusPublisherTest, describesThePlayingTrack)
{
    AudioTrack track = sampleTrack(1);
    track.title = QStringLiteral("Blue in Green");
    m_publisher.publish(playing(track, 60, true), true);
    m_publisher.flush();
    const std::optional<ZorvLiveActivityTile> published = tile();
    ASSERT_TRUE(published);
    EXPECT_EQ(published->titleEN(), QStringLiteral("Blue in Green"));
    EXPECT_EQ(published->titleTR(), QStringLiteral("Blue in Green"));
    EXPECT_EQ(published->primaryMetric(), track.displayArtist());
    EXPECT_EQ(published->secondaryMetric(), track.shortQualityPill() + QStringLiteral(" · 01:00/04:00"));
    EXPECT_DOUBLE_EQ(*published->progress(), 0.25);
    EXPECT_EQ(published->symbolName(), QStringLiteral("waveform"));
    EXPECT_EQ(published->tone(), ZorvLiveActivityTone::active);
    EXPECT_EQ(published->priority(), 85);
    ASSERT_TRUE(status());
    EXPECT_EQ(status()->title(), QStringLiteral("Blue in Green"));
    EXPECT_TRUE(status()->isPlaying());
    EXPECT_DOUBLE_EQ(status()->volume(), 0.35);

    m_clock.advance(3);
    m_publisher.publish(playing(track, 60, false), true);
    m_publisher.flush();
    EXPECT_EQ(tile()->symbolName(), QStringLiteral("pause.circle.fill"));
    EXPECT_EQ(tile()->priority(), 40);
    EXPECT_FALSE(status()->isPlaying());
}

TEST_F(LiveStatusPublisherTest, withoutATrackSaysReadyAndClearsTheStatus)
{
    m_publisher.publish(playing(sampleTrack(1), 5, true), true);
    m_publisher.flush();
    ASSERT_TRUE(status());

    // A default Playback carries no track. The tile then falls back to the library count, while
    // the music status must vanish, not keep describing the earlier track.
    LiveStatusPublisher::Playback idle;
    idle.libraryTrackCount = 1234;
    m_publisher.publish(idle, true);
    m_publisher.flush();
    const std::optional<ZorvLiveActivityTile> published = tile();
    ASSERT_TRUE(published);
    EXPECT_EQ(published->titleEN(), QStringLiteral("ZorvMusic Ready"));
    EXPECT_EQ(published->titleTR(), QStringLiteral("ZorvMusic Hazır"));
    EXPECT_EQ(published->primaryMetric(), QStringLiteral("1234 tracks"));
    EXPECT_EQ(published->secondaryMetric(), std::nullopt);
    EXPECT_EQ(published->priority(), 30);
    EXPECT_FALSE(status());

    // No flush follows, so the tile and the status file must already be gone when clear() returns.
    m_publisher.clear();
    EXPECT_FALSE(tile());
    EXPECT_FALSE(QFile::exists(*m_bus.statusPath(ZorvSuiteApp::zorvMusic)));
}

} // namespace
