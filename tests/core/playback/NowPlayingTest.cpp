/*
 * Checks what the engine tells the desktop about the current track and how it obeys commands
 * coming back. A recording centre stands between the two: it stores the published information and
 * the seeks, and passes commands to the engine. Information flows out as the transport changes,
 * with artwork following later from a cache, while commands take effect only when the event loop
 * runs. Most checks therefore look at the latest entry after waiting, and those on timing look at
 * an entry before it could have been updated.
 */
#include "PlaybackFixtures.h"

#include "core/artwork/ArtworkDiskCache.h"
#include "core/audio/output/OfflineAudioOutput.h"
#include "core/nowplaying/NowPlayingCenter.h"
#include "core/playback/MusicPlaybackEngine.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QImage>
#include <QImageReader>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Records what the engine publishes and lets a test send commands as the desktop would.
class RecordingCenter final : public NowPlayingCenter {
public:
    // An empty value is stored like any other entry, because that is how the engine clears the
    // display.
    void publish(const std::optional<NowPlayingInfo>& info) override { published.push_back(info); }
    void notifySeeked(double position) override { seeks.push_back(position); }
    // Gives tests a public way to the base class's `send()`, the path by which commands reach the
    // engine.
    void command(RemoteCommand command, double position = 0) { send(command, position); }

    std::vector<std::optional<NowPlayingInfo>> published;
    std::vector<double> seeks;
};

// Whitespace alone counts as blank, but a real name is passed on unchanged, including the spaces
// around it. Artist and album get the same input here, so only their fallback texts differ.
TEST(NowPlayingInfoTest, artistAndAlbumFallBackOnlyWhenBlank)
{
    struct Case {
        QString artist;
        QString expected;
    };
    for (const Case& c : {Case {QStringLiteral(" \t\n"), QStringLiteral("Unknown Artist")}, Case {QString(), QStringLiteral("Unknown Artist")},
             Case {QStringLiteral("  Nils  "), QStringLiteral("  Nils  ")}}) {
        AudioTrack track = trackFor(QStringLiteral("/music/a.flac"));
        track.artist = c.artist;
        track.album = c.artist;
        const NowPlayingInfo info = NowPlayingInfo::describing(track, PlaybackState::paused, 10, 4);
        EXPECT_EQ(info.artist, c.expected);
        EXPECT_EQ(info.album, c.expected == u"Unknown Artist" ? QStringLiteral("Unknown Album") : c.expected);
        // A paused track is published with rate 0, so that its elapsed time is not taken to be
        // running.
        EXPECT_EQ(info.playbackRate, 0.0);
    }
}

class NowPlayingTest : public testing::Test {
protected:
    static void SetUpTestSuite() { ensureCoreApplication(); }

    NowPlayingTest()
    {
        auto output = std::make_unique<OfflineAudioOutput>();
        offline = output.get();
        engine = std::make_unique<MusicPlaybackEngine>(std::move(output));
        // The engine is given only the address, so the centre has to outlive it.
        engine->setNowPlayingCenter(&center);
    }
    // Ends the engine while the centre and the folder it works with still exist.
    ~NowPlayingTest() override { engine.reset(); }

    // Lasts four seconds by default. Each call creates a new track identifier, which
    // `playAndWait()` relies on to tell tracks apart.
    AudioTrack tone(const QString& name, std::int64_t frames = 44'100 * 4)
    {
        const ToneFile file = writeToneFile(folder.path(), name, 44100, 16, 0, frames, QStringLiteral("wav"));
        AudioTrack track = trackFor(file.path, frames / 44100.0);
        track.title = name;
        track.artist = QStringLiteral("Artist");
        track.album = QStringLiteral("Album");
        return track;
    }
    bool playAndWait(const AudioTrack& track)
    {
        engine->play(track, 0);
        // The state may still say playing from the track before: wait for the new track's information.
        return processEventsUntil([&] { return !center.published.empty() && center.published.back() && last().trackID == track.id; });
    }
    const NowPlayingInfo& last() const { return *center.published.back(); }
    // Stores a plain picture of the given size in `cache` and returns its key.
    static QString storePicture(ArtworkDiskCache& cache, int side, Qt::GlobalColor color)
    {
        // The width is the longer side: 1200 gives 1200 × 800.
        QImage picture(side, side * 2 / 3, QImage::Format_RGB32);
        picture.fill(color);
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        picture.save(&buffer, "PNG");
        return *cache.store(png);
    }

    QTemporaryDir folder;
    RecordingCenter center;
    OfflineAudioOutput* offline = nullptr;
    std::unique_ptr<MusicPlaybackEngine> engine;
};

// Walks through play, pause, resume, seek and stop, and reads the newest entry after each. The
// transport calls after the start are checked without a wait, so they have to publish before they
// return.
TEST_F(NowPlayingTest, followsTheTransportAndClearsOnStop)
{
    const AudioTrack track = tone(QStringLiteral("song"));
    ASSERT_TRUE(playAndWait(track));
    EXPECT_EQ(last().title, QStringLiteral("song"));
    EXPECT_EQ(last().playbackRate, 1.0);
    EXPECT_EQ(last().state, PlaybackState::playing);
    EXPECT_DOUBLE_EQ(last().duration, 4.0);

    // Half a second of audio, which the pause must then publish as the elapsed time.
    offline->render(22'050);
    engine->pause();
    EXPECT_EQ(last().playbackRate, 0.0);
    EXPECT_EQ(last().state, PlaybackState::paused);
    EXPECT_NEAR(last().elapsedTime, 0.5, 1e-9);

    engine->resume();
    EXPECT_EQ(last().playbackRate, 1.0);
    engine->seek(2.0);
    EXPECT_DOUBLE_EQ(last().elapsedTime, 2.0);
    // Only the seek is announced as a jump; pausing and resuming are not.
    EXPECT_EQ(center.seeks, (std::vector<double> {2.0}));

    engine->stop();
    EXPECT_FALSE(center.published.back().has_value());
}

// Sends commands as the desktop would and checks that they are queued rather than carried out
// during the call. The track lasts two minutes so that the position sought, 95.5 s, lies inside
// it.
TEST_F(NowPlayingTest, remoteCommandsDriveTheEngineOnALaterTurn)
{
    const AudioTrack track = tone(QStringLiteral("song"), 44'100 * 120);
    center.command(RemoteCommand::play);
    QCoreApplication::processEvents();
    EXPECT_EQ(engine->state(), PlaybackState::stopped) << "play without any track must do nothing";

    ASSERT_TRUE(playAndWait(track));
    center.command(RemoteCommand::pause);
    EXPECT_EQ(engine->state(), PlaybackState::playing) << "commands act after the bus call returns";
    ASSERT_TRUE(processEventsUntil([&] { return engine->state() == PlaybackState::paused; }));
    center.command(RemoteCommand::play);
    ASSERT_TRUE(processEventsUntil([&] { return engine->state() == PlaybackState::playing; }));
    center.command(RemoteCommand::togglePlayPause);
    ASSERT_TRUE(processEventsUntil([&] { return engine->state() == PlaybackState::paused; }));
    center.command(RemoteCommand::changePlaybackPosition, 95.5);
    // Exact equality works because the track is paused and 95.5 has an exact binary form.
    ASSERT_TRUE(processEventsUntil([&] { return engine->currentTime() == 95.5; }));

    int next = 0, previous = 0;
    engine->onRemoteNext = [&] { ++next; };
    engine->onRemotePrevious = [&] { ++previous; };
    center.command(RemoteCommand::nextTrack);
    center.command(RemoteCommand::previousTrack);
    center.command(RemoteCommand::nextTrack);
    // The counts show that repeated commands are neither merged nor lost.
    ASSERT_TRUE(processEventsUntil([&] { return next == 2 && previous == 1; }));
}

// Information is published first without a picture and again once the thumbnail is ready. A later
// track with the same key gets the finished file in its first entry.
TEST_F(NowPlayingTest, artworkIsWrittenOnceAsAThumbnailFileAndReused)
{
    QTemporaryDir cacheFolder;
    ArtworkDiskCache cache(cacheFolder.path());
    engine->setArtworkCache(&cache);
    const QString key = storePicture(cache, 1200, Qt::darkCyan);

    AudioTrack first = tone(QStringLiteral("first"));
    first.artworkCacheKey = key;
    ASSERT_TRUE(playAndWait(first));
    EXPECT_FALSE(last().artworkFilePath.has_value()) << "the slow path must not hold up the information";
    ASSERT_TRUE(processEventsUntil([&] { return last().artworkFilePath.has_value(); }));
    const QString file = *last().artworkFilePath;
    EXPECT_TRUE(file.startsWith(cacheFolder.path()));
    const QSize size = QImageReader(file).size();
    // The 1200 × 800 picture is reduced until its longer side measures 420.
    EXPECT_EQ(std::max(size.width(), size.height()), 420);

    AudioTrack second = tone(QStringLiteral("second"));
    second.artworkCacheKey = key;
    // This count is also the index of the next entry, the first one published for the second
    // track. Looking at the last entry instead would hide a picture that came late.
    const std::size_t before = center.published.size();
    ASSERT_TRUE(playAndWait(second));
    EXPECT_EQ(center.published[before]->artworkFilePath, file) << "the same key must reuse the file at once";

    AudioTrack bare = tone(QStringLiteral("bare"));
    ASSERT_TRUE(playAndWait(bare));
    // A track without a key must not keep the picture of the one before.
    EXPECT_FALSE(last().artworkFilePath.has_value());
}

// Changes tracks while a large picture may still be in preparation. Its result belongs to the
// earlier track and must not appear with the new one.
TEST_F(NowPlayingTest, artworkArrivingAfterTheTrackChangedIsDropped)
{
    QTemporaryDir cacheFolder;
    ArtworkDiskCache cache(cacheFolder.path());
    engine->setArtworkCache(&cache);
    AudioTrack withArt = tone(QStringLiteral("art"));
    withArt.artworkCacheKey = storePicture(cache, 3000, Qt::red);
    const AudioTrack plain = tone(QStringLiteral("plain"));

    engine->play(withArt, 0);
    ASSERT_TRUE(processEventsUntil([&] { return engine->state() == PlaybackState::playing; }));
    ASSERT_TRUE(playAndWait(plain));
    // Leaves the abandoned picture time to finish and arrive.
    processEventsUntil([] { return false; }, 1500);
    // Looks through all entries, since a wrong one could have been followed by a correct one.
    for (const auto& info : center.published) {
        if (info && info->trackID == plain.id) {
            EXPECT_FALSE(info->artworkFilePath.has_value());
        }
    }
}

} // namespace
