/*
 * Plays one current track at a time by scheduling segments of its file on the audio graph's
 * player, and reports state, progress, spectrum frames and errors through optional callbacks.
 * Opening files and producing artwork run on the global thread pool; their results, like the
 * player's completions, come back through EngineLink as queued calls. Generation counters and
 * tokens captured with that work decide whether a late result still counts, so code that stops or
 * replaces playback must raise them. While a track plays, the next one may be scheduled behind it,
 * and the completion of the first then promotes it without stopping the player.
 */
#include "core/playback/MusicPlaybackEngine.h"

#include "core/artwork/ArtworkDiskCache.h"
#include "core/audio/output/AudioOutputError.h"
#include "core/config/EQPreset.h"

#include <QThreadPool>

#include <algorithm>
#include <cmath>
#include <mutex>

namespace {

constexpr std::size_t spectrumTapFrames = 2048;
// Milliseconds between progress reports; setHighFrequencyProgressEnabled chooses between the two.
constexpr int fastProgressIntervalMs = 200;
constexpr int slowProgressIntervalMs = 2000;
// Each new change restarts this wait, so a burst with gaps under 160 ms restarts the track once,
// not several times.
constexpr int configurationChangeDebounceMs = 160;
// How long changes of configuration stay ignored after the engine's own rework of the graph. The
// notice arrives as a queued call, possibly after the rework has returned, so the flag cannot be
// dropped at once.
constexpr int reconfiguringFlagHoldMs = 80;
// Never start a track closer to its end than this.
constexpr double endMargin = 0.05;
// QThreadPool runs higher priorities first: a track the user asked for before preparing the next one.
constexpr int userInitiatedPriority = 1;
// Below the pool's default of 0: gapless preparation and artwork wait behind other queued work.
constexpr int utilityPriority = -1;
constexpr int nowPlayingArtworkPixels = 420;

} // namespace

// How threads that are not the engine's reach it: a queued call that is dropped once the engine is gone.
// The lock only orders posting against the engine's destruction; it is never held by the real-time thread.
class EngineLink {
public:
    explicit EngineLink(MusicPlaybackEngine* engine) : m_engine(engine) {}

    // Runs the function on the engine's thread, with the engine as its argument. Because the
    // engine is also the context object of the queued call, Qt discards the call if the engine is
    // destroyed first. The function outlives the caller's scope, so it must capture by value.
    template <typename Function>
    void post(Function function)
    {
        std::lock_guard lock(m_mutex);
        if (m_engine)
            QMetaObject::invokeMethod(m_engine, [engine = m_engine, function = std::move(function)] { function(*engine); }, Qt::QueuedConnection);
    }

    // A post in progress finishes first, since both take the mutex; later posts do nothing. Calls
    // already queued go away with the QObject.
    void detach()
    {
        std::lock_guard lock(m_mutex);
        m_engine = nullptr;
    }

private:
    std::mutex m_mutex;
    MusicPlaybackEngine* m_engine;
};

namespace {

ZorvFilePath localPath(const AudioTrack& track)
{
    return ZorvFilePath::fromUrl(track.url);
}

// Where a track lies in its file, in frames: all of it, or for a track of a CUE sheet its stretch of the
// image. `frameCount` 0 when neither the sheet nor the container says where it ends.
struct TrackSpan {
    std::int64_t firstFrame = 0;
    std::int64_t frameCount = 0;
    bool endsWithFile = true; // played to the end of the file, whatever length it states

    // A sheet track with startFrame 44100 and endFrame 132300 gives {44100, 88200, false}. Without
    // an end, in a file of 441000 frames, it gives {44100, 396900, true}. An end before the start
    // counts as 0 frames, not as a negative number.
    static TrackSpan of(const AudioFile& file, const AudioTrack& track)
    {
        if (!track.cue)
            return {0, file.length(), true};
        const std::int64_t first = track.cue->startFrame;
        if (track.cue->endFrame)
            return {first, std::max<std::int64_t>(*track.cue->endFrame - first, 0), false};
        return {first, file.length() > 0 ? std::max<std::int64_t>(file.length() - first, 0) : 0, true};
    }
};

} // namespace

// Handlers given to the graph and the bridge hold the shared link instead of the engine, so one
// that fires late on another thread still finds a valid object to post to.
MusicPlaybackEngine::MusicPlaybackEngine(std::unique_ptr<AudioOutput> output, QObject* parent)
    : QObject(parent)
    , m_link(std::make_shared<EngineLink>(this))
    , m_graph(std::make_unique<AudioGraph>(std::move(output)))
    , m_spectrumBridge(std::make_shared<SpectrumTapBridge>())
{
    m_progressTimer.setTimerType(Qt::CoarseTimer);
    connect(&m_progressTimer, &QTimer::timeout, this, &MusicPlaybackEngine::tickProgress);
    m_configChangeDebounce.setSingleShot(true);
    m_configChangeDebounce.setInterval(configurationChangeDebounceMs);
    // When the wait is over, the track restarts only if it is the one playing at that moment; a
    // stop, a pause still in force or a move to another track makes the saved restart void.
    connect(&m_configChangeDebounce, &QTimer::timeout, this, [this] {
        if (m_state == PlaybackState::playing && m_currentTrack && m_configChangeTrack && m_currentTrack->id == m_configChangeTrack->id)
            play(*m_configChangeTrack, m_configChangePosition);
    });
    m_reconfiguringFlagTimer.setSingleShot(true);
    m_reconfiguringFlagTimer.setInterval(reconfiguringFlagHoldMs);
    connect(&m_reconfiguringFlagTimer, &QTimer::timeout, this, [this] { m_isReconfiguringGraph = false; });
    configureAudioGraph();
    // Posting makes the engine react from its event loop and not from inside the graph's own call,
    // where reconnecting or stopping the graph would re-enter it.
    m_graph->setConfigurationChangeHandler([link = m_link] { link->post([](MusicPlaybackEngine& engine) { engine.handleConfigurationChange(); }); });
}

// The order matters. The center first loses the handlers that capture this engine, then the link
// refuses further posts, then the bridge drops its callbacks. Only then is the graph destroyed, so
// whatever fires while it closes no longer reaches the engine.
MusicPlaybackEngine::~MusicPlaybackEngine()
{
    setNowPlayingCenter(nullptr);
    m_link->detach();
    m_spectrumBridge->clearCallbacks();
    m_graph.reset();
}

// Runs its body once. The equalizer starts flat and bypassed, and applyEQConfiguration then lays
// the stored settings over that.
void MusicPlaybackEngine::configureAudioGraph()
{
    if (m_isEngineConfigured)
        return;
    AudioEqualizerUnit& equalizer = m_graph->equalizer();
    for (int band = 0; band < EQPreset::bandCount; ++band) {
        equalizer.setBandGain(band, 0);
        equalizer.setBandBypass(band, true);
    }
    equalizer.setGlobalGain(0);
    equalizer.setBypass(true);
    m_graph->setVolume(m_volume);
    // A frame can arrive in two ways: the first callback carries it by value, the second only
    // announces that one is waiting, and the engine fetches it on its own thread. The second holds
    // the bridge weakly because the bridge itself keeps this callback; a shared pointer would keep
    // the bridge alive through itself.
    m_spectrumBridge->setCallbacks(
        [link = m_link](const SpectrumFrame& frame) {
            link->post([frame](MusicPlaybackEngine& engine) {
                if (engine.onSpectrumUpdated)
                    engine.onSpectrumUpdated(frame);
            });
        },
        [link = m_link, bridge = std::weak_ptr(m_spectrumBridge)] {
            link->post([bridge](MusicPlaybackEngine& engine) {
                const auto strongBridge = bridge.lock();
                if (!strongBridge)
                    return;
                const std::optional<SpectrumFrame> frame = strongBridge->takePendingFrame();
                if (frame && engine.onSpectrumUpdated)
                    engine.onSpectrumUpdated(*frame);
            });
        });
    m_isEngineConfigured = true;
    applyEQConfiguration();
}

AudioStreamFormat MusicPlaybackEngine::streamFormatFor(const AudioFile& file) const
{
    return {file.processingFormat().sampleRate, file.processingFormat().channelCount,
        sampleFormatForSourceBits(file.fileFormat().pcmBitsPerChannel())};
}

// Returns true when the graph was connected anew. m_isReconfiguringGraph is then still set, so
// that the change caused here is not taken for one from outside, and the caller has to see to its
// clearing. The tap is removed before connecting; startOutput installs it again for the new
// format.
bool MusicPlaybackEngine::reconnectGraphIfNeeded(const AudioFile& file)
{
    const AudioStreamFormat format = streamFormatFor(file);
    if (m_connectedFormat && m_connectedFormat->matches(format)) {
        m_graph->setVolume(m_volume);
        return false;
    }
    m_isReconfiguringGraph = true;
    removeSpectrumTap();
    m_graph->connect(format);
    m_graph->setVolume(m_volume);
    m_connectedFormat = format;
    return true;
}

void MusicPlaybackEngine::ensureEngineRunning()
{
    if (!m_graph->isRunning())
        m_graph->start();
}

// The tap goes in between preparing and starting, so it is in place before audio runs. An
// AudioOutputError passes through to the caller, which must catch it.
void MusicPlaybackEngine::startOutput()
{
    if (!m_graph->isRunning())
        m_graph->prepare();
    installSpectrumTapIfNeeded();
    ensureEngineRunning();
}

// The caller receives the old output and owns it from then on.
std::unique_ptr<AudioOutput> MusicPlaybackEngine::replaceOutput(std::unique_ptr<AudioOutput> output)
{
    const PlaybackState before = m_state;
    // While playing, m_currentTime is only as fresh as the last tick, up to two seconds old at the
    // slow interval, so the player's clock is read before the player is stopped.
    const double position = before == PlaybackState::playing ? computeCurrentTime() : m_currentTime;
    m_isReconfiguringGraph = true; // closing the old stream is no change of configuration to follow
    removeSpectrumTap();
    if (before == PlaybackState::playing) {
        m_graph->player().stop();
        m_progressTimer.stop();
    }
    std::unique_ptr<AudioOutput> replaced = m_graph->replaceOutput(std::move(output));
    clearReconfiguringFlagSoon();
    // A paused track keeps what the player holds and resumes on the new output, which opens then.
    if (before == PlaybackState::playing && m_currentTrack)
        play(*m_currentTrack, position);
    return replaced;
}

void MusicPlaybackEngine::setVolume(float volume)
{
    // std::clamp would let NaN through, because comparisons with it are false, so NaN is turned
    // into silence first.
    m_volume = std::isnan(volume) ? 0.0f : std::clamp(volume, 0.0f, 1.0f);
    m_graph->setVolume(m_volume);
}

void MusicPlaybackEngine::setEQConfiguration(const EQConfiguration& configuration)
{
    m_eqConfiguration = configuration;
    applyEQConfiguration();
}

// Has to run again when m_currentSampleRate changes, since the rate decides which bands are
// usable. A gapless transition can skip it because the next file's rate differs by less than 1 Hz.
void MusicPlaybackEngine::applyEQConfiguration()
{
    AudioEqualizerUnit& equalizer = m_graph->equalizer();
    const EQConfiguration& configuration = m_eqConfiguration;
    equalizer.setBypass(!configuration.isEnabled);
    equalizer.setGlobalGain(configuration.isEnabled ? configuration.preampDB : 0.0f);
    // Bands at or above 96 % of the Nyquist frequency cannot be represented at this rate.
    const float limit = static_cast<float>(0.48 * std::max(m_currentSampleRate, 4000.0));
    const auto& frequencies = EQPreset::bandFrequencies();
    for (std::size_t band = 0; band < configuration.bandsDB.size() && band < frequencies.size(); ++band) {
        // At 32000 Hz the limit is 15360 Hz, so a band at 16000 Hz would be set flat and bypassed;
        // at 44100 Hz the limit is 21168 Hz and the same band would work.
        const bool above = limit <= frequencies[band];
        equalizer.setBandGain(static_cast<int>(band), above ? 0.0f : configuration.bandsDB[band]);
        equalizer.setBandBypass(static_cast<int>(band), !(configuration.isEnabled && !above));
    }
}

// Uses m_currentSampleRate, which must already be that of this file. 441000 frames at 44100 Hz
// give 10 seconds; a span of unknown length has 0 frames and falls back to the duration stored
// with the track.
double MusicPlaybackEngine::derivedDuration(const AudioFile& file, const AudioTrack& track) const
{
    const double seconds = static_cast<double>(TrackSpan::of(file, track).frameCount) / std::max(m_currentSampleRate, 1.0);
    return seconds > 0 ? seconds : track.duration;
}

void MusicPlaybackEngine::changeState(PlaybackState state)
{
    m_state = state;
    if (onStateChanged)
        onStateChanged(state);
}

// Returns before anything sounds: it empties the player, opens the file on the pool and leaves the
// rest to finishStartingPlayback. m_state keeps its old value until then.
void MusicPlaybackEngine::play(const AudioTrack& track, double startAt)
{
    // The request number makes earlier file openings out of date, the schedule generation does the
    // same for completions of segments that are cut off below.
    const std::uint64_t requestID = ++m_playRequestGeneration;
    ++m_scheduleGeneration;
    clearGaplessPreparation();
    m_graph->player().stop();
    m_gaplessBaseSampleTime = 0;
    m_currentScheduledFrameCount = 0;
    m_currentTrack = track;
    // Provisional figures taken from the track itself; they are replaced once the file is open and
    // its real length is known.
    m_duration = std::max(track.duration, 0.0);
    m_currentTime = std::min(m_duration, std::max(startAt, 0.0));

    QThreadPool::globalInstance()->start([link = m_link, track, startAt, requestID] {
        std::optional<AudioFile> file;
        QString failure;
        try {
            file.emplace(localPath(track));
        } catch (const AudioFile::OpenError& error) {
            failure = error.description();
        }
        link->post([file = std::move(file), failure, track, startAt, requestID](MusicPlaybackEngine& engine) {
            // finishStartingPlayback checks the request number itself. The failure path checks it
            // here, so that a file the user has already moved away from raises no error.
            if (file)
                engine.finishStartingPlayback(*file, track, startAt, requestID);
            else if (requestID == engine.m_playRequestGeneration)
                engine.failPlayback(QStringLiteral("Playback error: ") + failure);
        });
    }, userInitiatedPriority);
}

// The state is changed and reported before the message, so an error handler finds the engine
// already stopped. m_currentTrack stays, which lets a later play command try the same track again.
void MusicPlaybackEngine::failPlayback(const QString& message)
{
    m_state = PlaybackState::stopped;
    m_progressTimer.stop();
    removeSpectrumTap();
    if (onStateChanged)
        onStateChanged(PlaybackState::stopped);
    if (onError)
        onError(message);
}

void MusicPlaybackEngine::finishStartingPlayback(const AudioFile& file, const AudioTrack& track, double startAt, std::uint64_t requestID)
{
    // A newer play, a stop or a pause of what was playing has raised the number since this file
    // was requested, and its result is dropped.
    if (requestID != m_playRequestGeneration)
        return;
    // A seek while the file was being opened may have scheduled a segment, so the player is
    // emptied and the generation raised once more.
    const std::uint64_t generation = ++m_scheduleGeneration;
    clearGaplessPreparation();
    m_graph->player().stop();
    m_currentTrack = track;
    m_currentFile = file;
    // Set before derivedDuration and applyEQConfiguration, which both calculate with it.
    m_currentSampleRate = file.processingFormat().sampleRate;
    m_duration = derivedDuration(file, track);

    const bool reconnected = reconnectGraphIfNeeded(file);
    applyEQConfiguration();
    try {
        startOutput();
    } catch (const AudioOutputError& error) {
        m_isReconfiguringGraph = false;
        failPlayback(QStringLiteral("Playback error: ") + error.description());
        return;
    }
    if (reconnected)
        clearReconfiguringFlagSoon();

    // A start at 250 s in a track of 200 s becomes 199.95 s; a track shorter than the margin
    // starts at 0.
    const double start = std::min(std::max(m_duration - endMargin, 0.0), std::max(startAt, 0.0));
    const auto startFrame = static_cast<std::int64_t>(m_currentSampleRate * start);
    // A container that does not state its length is played to its end.
    const TrackSpan span = TrackSpan::of(file, track);
    const bool lengthKnown = span.frameCount > 0;
    const std::int64_t remaining = span.frameCount - startFrame;
    if (lengthKnown && remaining < 1) {
        stop();
        return;
    }
    // These three values belong to the segment scheduled next: computeCurrentTime adds the offset
    // and subtracts the base, and the frame count moves the base on at a gapless transition if the
    // player reports no end.
    m_seekFrameOffset = startFrame;
    m_gaplessBaseSampleTime = 0;
    m_currentScheduledFrameCount = lengthKnown ? remaining : 0;
    m_currentTime = start;
    // From frame 0, or with an unknown length, the segment stays open and the real end of the file
    // decides. A start further in with a known length asks for an exact count. A sheet track with
    // its own end is bounded in either case, because endsWithFile is false.
    scheduleCurrentSegment(startFrame, remaining, span.endsWithFile && (startFrame == 0 || !lengthKnown), generation);

    m_graph->player().play();
    changeState(PlaybackState::playing);
    if (onProgressUpdated)
        onProgressUpdated(m_currentTime, m_duration);
    startProgressTimer();
    updateNowPlayingInfo();
    armGaplessNextTrackIfEligible(generation, file.processingFormat());
}

// Needs m_currentTrack and m_currentFile to be set. The completion carries the generation it was
// scheduled under, so a segment cut off by a later play, seek or stop is recognised as outdated.
// With `toEnd`, `frameCount` is not passed on.
void MusicPlaybackEngine::scheduleCurrentSegment(std::int64_t startFrame, std::int64_t frameCount, bool toEnd, std::uint64_t generation)
{
    const AudioTrack track = *m_currentTrack;
    const auto completion = [link = m_link, generation, track](std::optional<std::int64_t> endSampleTime) {
        link->post([generation, track, endSampleTime](MusicPlaybackEngine& engine) {
            engine.handleSegmentCompletion(generation, track, endSampleTime);
        });
    };
    // `startFrame` counts from the track's beginning, which for a track of a sheet lies inside the file.
    const std::int64_t firstFrame = TrackSpan::of(*m_currentFile, track).firstFrame;
    // For a sheet track that begins at frame 44100, a startFrame of 22050 reads from frame 66150
    // of the file.
    m_graph->player().scheduleSegment(m_currentFile->path(), firstFrame + startFrame,
        toEnd ? std::nullopt : std::optional<std::int64_t>(frameCount), completion);
}

// A second call within the hold starts the 80 ms again, so overlapping reworks are covered up to
// the last one.
void MusicPlaybackEngine::clearReconfiguringFlagSoon()
{
    m_reconfiguringFlagTimer.start();
}

// Reached from the completion of a segment started by play or seek, and from
// handleGaplessTrackFinished for a promoted track. If a follower is armed it becomes the current
// track while the player runs on; otherwise playback ends.
void MusicPlaybackEngine::handleSegmentCompletion(std::uint64_t generation, const AudioTrack& completedTrack,
    std::optional<std::int64_t> endSampleTime)
{
    if (generation != m_scheduleGeneration)
        return;
    if (m_gaplessPendingTrack && m_gaplessPendingFile && m_gaplessPendingToken && m_gaplessScheduledGeneration == generation) {
        const std::uint64_t token = *m_gaplessPendingToken;
        // Raised so that arming work begun for the finished track can no longer add a segment. The
        // promoted track's own completion is not affected, since it is matched by token.
        m_scheduleGeneration = generation + 1;
        const AudioTrack track = *m_gaplessPendingTrack;
        const AudioFile file = *m_gaplessPendingFile;
        m_gaplessPendingTrack.reset();
        m_gaplessPendingFile.reset();
        m_gaplessPendingToken.reset();
        m_gaplessArmedTrackID.reset();
        m_activePromotedGaplessToken = token;
        // The player counts the frames it really played, which is exact even when a container's
        // stated length is not.
        m_gaplessBaseSampleTime = endSampleTime ? *endSampleTime : m_gaplessBaseSampleTime + m_currentScheduledFrameCount;
        m_currentScheduledFrameCount = TrackSpan::of(file, track).frameCount;
        m_currentTrack = track;
        m_currentFile = file;
        m_currentSampleRate = file.processingFormat().sampleRate;
        m_duration = derivedDuration(file, track);
        // The promoted track was scheduled from its beginning, so its position is counted from the
        // new base alone.
        m_seekFrameOffset = 0;
        m_currentTime = 0;
        if (onGaplessTransitioned)
            onGaplessTransitioned(track);
        if (onProgressUpdated)
            onProgressUpdated(0, m_duration);
        updateNowPlayingInfo();
        // Prepares the follower of the promoted track, so a chain of matching tracks can go on
        // without a gap.
        armGaplessNextTrackIfEligible(m_scheduleGeneration, file.processingFormat());
        return;
    }
    m_activePromotedGaplessToken.reset();
    endPlayback(completedTrack);
}

// The state is settled before the callbacks run, so onTrackFinished may start another track
// directly. Unlike stop(), this leaves the graph running and keeps the current file.
void MusicPlaybackEngine::endPlayback(const AudioTrack& finishedTrack)
{
    m_progressTimer.stop();
    removeSpectrumTap();
    m_state = PlaybackState::stopped;
    m_currentTime = m_duration;
    m_spectrumBridge->reset();
    if (onStateChanged)
        onStateChanged(PlaybackState::stopped);
    if (onTrackFinished)
        onTrackFinished(finishedTrack);
}

void MusicPlaybackEngine::pause()
{
    if (m_state != PlaybackState::playing)
        return;
    // Drops a play whose file is still being opened; otherwise it would start sounding after the
    // pause. The schedule generation stays as it is, because the segments held by the player are
    // still needed for resume().
    ++m_playRequestGeneration;
    m_currentTime = computeCurrentTime();
    m_graph->player().pause();
    m_progressTimer.stop();
    removeSpectrumTap();
    if (m_graph->isRunning())
        m_graph->pause();
    m_state = PlaybackState::paused;
    m_spectrumBridge->reset();
    if (onStateChanged)
        onStateChanged(PlaybackState::paused);
    updateNowPlayingInfo();
}

void MusicPlaybackEngine::resume()
{
    if (m_state != PlaybackState::paused)
        return;
    // If the output cannot be opened the state remains paused and the player keeps its segments,
    // so resume() can be called again.
    try {
        startOutput();
    } catch (const AudioOutputError& error) {
        if (onError)
            onError(QStringLiteral("Resume failed: ") + error.description());
        return;
    }
    m_graph->player().play();
    m_state = PlaybackState::playing;
    startProgressTimer();
    if (onStateChanged)
        onStateChanged(PlaybackState::playing);
    updateNowPlayingInfo();
}

void MusicPlaybackEngine::togglePlayPause()
{
    switch (m_state) {
    case PlaybackState::playing: pause(); break;
    case PlaybackState::paused: resume(); break;
    // The current track outlives both its natural end and stop(), so toggling then plays it again
    // from the beginning.
    case PlaybackState::stopped:
        if (m_currentTrack)
            play(*m_currentTrack, 0);
        break;
    }
}

// Outdates file openings and completions alike. m_currentTrack and m_duration are kept, but
// without m_currentFile a seek does nothing until a file has been opened again.
void MusicPlaybackEngine::stop()
{
    ++m_playRequestGeneration;
    ++m_scheduleGeneration;
    clearGaplessPreparation();
    m_graph->player().stop();
    m_progressTimer.stop();
    removeSpectrumTap();
    m_graph->stop();
    m_currentFile.reset();
    m_gaplessBaseSampleTime = 0;
    m_currentScheduledFrameCount = 0;
    m_currentTime = 0;
    m_state = PlaybackState::stopped;
    m_spectrumBridge->reset();
    if (onStateChanged)
        onStateChanged(PlaybackState::stopped);
    if (onProgressUpdated)
        onProgressUpdated(0, m_duration);
    if (m_nowPlaying)
        m_nowPlaying->publish(std::nullopt);
}

// A seek replaces the scheduled segment: the player is emptied, an armed follower is dropped along
// with it, and the follower is armed anew once playback continues.
void MusicPlaybackEngine::seek(double seconds)
{
    if (!m_currentTrack || !m_currentFile)
        return;
    const PlaybackState before = m_state;
    const std::uint64_t generation = ++m_scheduleGeneration;
    clearGaplessPreparation();
    m_graph->player().stop();
    const double target = std::min(std::max(m_duration - endMargin, 0.0), std::max(seconds, 0.0));
    const auto startFrame = static_cast<std::int64_t>(target * m_currentSampleRate);
    const TrackSpan span = TrackSpan::of(*m_currentFile, *m_currentTrack);
    const bool lengthKnown = span.frameCount > 0;
    // At least one frame, so that rounding near the end cannot ask for an empty or negative
    // segment. Of 441000 frames, a startFrame of 438795 leaves 2205.
    const std::int64_t remaining = std::max<std::int64_t>(span.frameCount - startFrame, 1);
    m_seekFrameOffset = startFrame;
    m_gaplessBaseSampleTime = 0;
    m_currentScheduledFrameCount = remaining;
    m_currentTime = target;
    scheduleCurrentSegment(startFrame, remaining, span.endsWithFile && !lengthKnown, generation);

    if (before == PlaybackState::playing) {
        try {
            ensureEngineRunning();
            installSpectrumTapIfNeeded();
            m_graph->player().play();
            m_state = PlaybackState::playing;
            armGaplessNextTrackIfEligible(generation, m_currentFile->processingFormat());
        } catch (const AudioOutputError& error) {
            if (onError)
                onError(QStringLiteral("Seek error: ") + error.description());
        }
    } else {
        // What the server still holds of the old position must not play on resume.
        m_graph->stop();
        // The new segment waits in the player, and paused is the state from which resume() will
        // play it.
        m_state = PlaybackState::paused;
    }
    if (onProgressUpdated)
        onProgressUpdated(m_currentTime, m_duration);
    // Published before the jump is announced, so the center already has the new position when
    // followers are told to read again.
    updateNowPlayingInfo();
    if (m_nowPlaying)
        m_nowPlaying->notifySeeked(m_currentTime);
}

// The player's clock runs on across gapless transitions, so the frames before the current track
// are subtracted and the seek offset added. After a start at 30 s at 44100 Hz the offset is
// 1323000; a clock of 441000 then gives 40 s. After a transition at 441000, a clock of 485100
// gives 1 s. Without a clock reading the stored time is returned.
double MusicPlaybackEngine::computeCurrentTime() const
{
    const std::optional<std::int64_t> sampleTime = m_graph->player().sampleTime();
    if (!sampleTime || m_currentSampleRate <= 0)
        return m_currentTime;
    const std::int64_t played = std::max<std::int64_t>(*sampleTime - m_gaplessBaseSampleTime, 0);
    return std::max(static_cast<double>(played + m_seekFrameOffset) / m_currentSampleRate, 0.0);
}

void MusicPlaybackEngine::startProgressTimer()
{
    m_progressTimer.start(m_isHighFrequencyProgressEnabled ? fastProgressIntervalMs : slowProgressIntervalMs);
}

void MusicPlaybackEngine::tickProgress()
{
    if (m_state != PlaybackState::playing)
        return;
    // The frames played can exceed a duration that the container or track stated too short;
    // listeners are not shown a time beyond the end.
    const double time = std::clamp(computeCurrentTime(), 0.0, std::max(m_duration, 0.0));
    m_currentTime = time;
    if (onProgressUpdated)
        onProgressUpdated(time, m_duration);
}

void MusicPlaybackEngine::setHighFrequencyProgressEnabled(bool enabled)
{
    if (enabled == m_isHighFrequencyProgressEnabled)
        return;
    m_isHighFrequencyProgressEnabled = enabled;
    // Restarting the timer applies the new interval at once. In other states the next start of
    // playback picks it up.
    if (m_state == PlaybackState::playing)
        startProgressTimer();
}

void MusicPlaybackEngine::setSpectrumEnabled(bool enabled)
{
    if (enabled == m_isSpectrumEnabled)
        return;
    m_isSpectrumEnabled = enabled;
    m_spectrumBridge->setActive(enabled);
    if (!enabled) {
        removeSpectrumTap();
        // One silent frame lets a display fall to rest instead of freezing on the last spectrum.
        if (onSpectrumUpdated)
            onSpectrumUpdated(SpectrumFrame::silence());
    } else if (m_state == PlaybackState::playing) {
        installSpectrumTapIfNeeded();
    }
}

// May be called at any time: it does nothing while the spectrum is off, the tap is already in
// place or no usable format is connected. The tap's callback touches the bridge and not the
// engine, and shares ownership of the bridge so it stays valid as long as the callback does.
void MusicPlaybackEngine::installSpectrumTapIfNeeded()
{
    if (!m_isSpectrumEnabled || m_isTapInstalled)
        return;
    if (!m_connectedFormat || m_connectedFormat->channelCount <= 0 || m_connectedFormat->sampleRate <= 0)
        return;
    m_graph->tap().install(spectrumTapFrames, [bridge = m_spectrumBridge](const float* const* channels, int channelCount, std::size_t frameCount, double sampleRate) {
        bridge->process(channels, channelCount, frameCount, sampleRate);
    });
    m_isTapInstalled = true;
}

void MusicPlaybackEngine::removeSpectrumTap()
{
    if (!m_isTapInstalled)
        return;
    m_graph->tap().remove();
    m_isTapInstalled = false;
}

void MusicPlaybackEngine::handleConfigurationChange()
{
    if (m_isReconfiguringGraph || m_isShutDown)
        return;
    // Forgetting the format forces the next start to reconnect the graph, even for a file of the
    // same format.
    m_connectedFormat.reset();
    removeSpectrumTap();
    if (m_state == PlaybackState::playing && m_currentTrack) {
        m_configChangeTrack = m_currentTrack;
        m_configChangePosition = m_currentTime;
        m_configChangeDebounce.start();
    }
}

// Clears the engine's record only; a follower already scheduled stays in the player, so callers
// also stop the player. They raise m_scheduleGeneration too, or a worker still running could arm
// its track afterwards.
void MusicPlaybackEngine::clearGaplessPreparation()
{
    m_gaplessPendingTrack.reset();
    m_gaplessPendingFile.reset();
    m_gaplessPendingToken.reset();
    m_gaplessArmedTrackID.reset();
    m_activePromotedGaplessToken.reset();
}

void MusicPlaybackEngine::armGaplessNextTrackIfEligible(std::uint64_t generation, const AudioFile::ProcessingFormat& currentFormat)
{
    if (!m_gaplessEnabled || !onNextTrackProvider)
        return;
    const std::optional<AudioTrack> next = onNextTrackProvider();
    // A track that is to follow itself is not armed and starts the ordinary way.
    if (!next || (m_currentTrack && next->id == m_currentTrack->id))
        return;
    // The output stream's sample format must carry the next file unchanged too.
    const AudioSampleFormat sampleFormat = m_connectedFormat ? m_connectedFormat->sampleFormat : AudioSampleFormat::float32;
    // The worker gets copies of the formats, because the engine's members may be read only on the
    // engine's thread.
    QThreadPool::globalInstance()->start([link = m_link, track = *next, currentFormat, sampleFormat, generation] {
        try {
            const AudioFile file(localPath(track));
            // A follower runs through the graph as it is connected now. 44100 Hz after 48000 Hz,
            // for example, needs a reconnection, which only the ordinary start performs.
            if (std::abs(file.processingFormat().sampleRate - currentFormat.sampleRate) >= 1
                || file.processingFormat().channelCount != currentFormat.channelCount
                || sampleFormatForSourceBits(file.fileFormat().pcmBitsPerChannel()) != sampleFormat)
                return;
            link->post([track, file, generation](MusicPlaybackEngine& engine) { engine.finishArmingGaplessTrack(track, file, generation); });
        } catch (const AudioFile::OpenError&) {
            // Not armed; the track starts the ordinary way when the current one ends.
        }
    }, utilityPriority);
}

void MusicPlaybackEngine::finishArmingGaplessTrack(const AudioTrack& nextTrack, const AudioFile& nextFile, std::uint64_t generation)
{
    // Everything is checked again because time has passed since the request. When two workers were
    // started for the same generation, the first to arrive is armed and the second is dropped.
    if (generation != m_scheduleGeneration || m_state != PlaybackState::playing || !m_gaplessEnabled || m_gaplessPendingTrack)
        return;
    // The token identifies this segment beyond its promotion, when the schedule generation has
    // already moved on.
    const std::uint64_t token = ++m_nextGaplessToken;
    m_gaplessPendingTrack = nextTrack;
    m_gaplessPendingFile = nextFile;
    m_gaplessPendingToken = token;
    m_gaplessArmedTrackID = nextTrack.id;
    m_gaplessScheduledGeneration = generation;
    const TrackSpan span = TrackSpan::of(nextFile, nextTrack);
    const std::optional<std::int64_t> frameCount = span.endsWithFile ? std::nullopt : std::optional<std::int64_t>(span.frameCount);
    m_graph->player().scheduleSegment(nextFile.path(), span.firstFrame, frameCount,
        [link = m_link, token, nextTrack](std::optional<std::int64_t> endSampleTime) {
            link->post([token, nextTrack, endSampleTime](MusicPlaybackEngine& engine) {
                engine.handleGaplessTrackFinished(token, nextTrack, endSampleTime);
            });
        });
}

// Suppose B is armed with token 1 while A plays. When A ends, token 1 becomes the active one and C
// is armed with token 2. B's completion then matches token 1 and promotes C, which makes 2 active.
// A completion with another token belongs to a segment that no longer counts.
void MusicPlaybackEngine::handleGaplessTrackFinished(std::uint64_t token, const AudioTrack& finishedTrack,
    std::optional<std::int64_t> endSampleTime)
{
    if (!m_activePromotedGaplessToken || *m_activePromotedGaplessToken != token)
        return;
    if (!m_currentTrack || m_currentTrack->id != finishedTrack.id)
        return;
    m_activePromotedGaplessToken.reset();
    if (m_gaplessPendingTrack && m_gaplessPendingFile) {
        // Passes the present generation, since that is the one the waiting follower was armed
        // under.
        handleSegmentCompletion(m_scheduleGeneration, finishedTrack, endSampleTime);
        return;
    }
    endPlayback(finishedTrack);
}

// Arms a follower only when none is waiting; one already scheduled is left as it is.
void MusicPlaybackEngine::refreshGaplessPreload()
{
    if (m_state != PlaybackState::playing || !m_gaplessEnabled || !m_currentFile || m_gaplessPendingTrack)
        return;
    armGaplessNextTrackIfEligible(m_scheduleGeneration, m_currentFile->processingFormat());
}

// The artwork request is raised and the timers stopped so that nothing late starts work again.
// m_isShutDown is set before stop(), so a configuration notice caused by closing the output is
// ignored.
void MusicPlaybackEngine::shutdown()
{
    ++m_artworkRequest;
    m_configChangeDebounce.stop();
    m_reconfiguringFlagTimer.stop();
    m_isShutDown = true;
    stop();
    m_spectrumBridge->clearCallbacks();
}

// The center is not owned. It must outlive its use here or be replaced with null before it goes,
// because the previous center is still called to remove its handlers.
void MusicPlaybackEngine::setNowPlayingCenter(NowPlayingCenter* center)
{
    if (m_nowPlaying) {
        m_nowPlaying->setCommandHandler(nullptr);
        m_nowPlaying->setPositionProvider(nullptr);
    }
    m_nowPlaying = center;
    if (!center)
        return;
    center->setCommandHandler([this](RemoteCommand command, double position) { handleRemoteCommand(command, position); });
    // While paused or stopped the stored time is exact, so the player's clock is consulted only
    // during playback.
    center->setPositionProvider([this] { return m_state == PlaybackState::playing ? std::clamp(computeCurrentTime(), 0.0, m_duration) : m_currentTime; });
}

void MusicPlaybackEngine::handleRemoteCommand(RemoteCommand command, double positionSeconds)
{
    // Commands arrive while the bus is being served; acting later keeps them out of its call stack.
    QMetaObject::invokeMethod(this, [this, command, positionSeconds] { performRemoteCommand(command, positionSeconds); }, Qt::QueuedConnection);
}

void MusicPlaybackEngine::performRemoteCommand(RemoteCommand command, double positionSeconds)
{
    switch (command) {
    // Play while already playing does nothing; a paused track continues where it was, and a
    // stopped one starts from the beginning.
    case RemoteCommand::play:
        if (m_state == PlaybackState::stopped && m_currentTrack)
            play(*m_currentTrack, 0);
        else if (m_state == PlaybackState::paused)
            resume();
        break;
    case RemoteCommand::pause: pause(); break;
    case RemoteCommand::togglePlayPause: togglePlayPause(); break;
    case RemoteCommand::nextTrack:
        if (onRemoteNext)
            onRemoteNext();
        break;
    case RemoteCommand::previousTrack:
        if (onRemotePrevious)
            onRemotePrevious();
        break;
    case RemoteCommand::changePlaybackPosition: seek(positionSeconds); break;
    }
}

// Publishes the current track and looks for its artwork in order of cost: the file remembered from
// last time, a thumbnail already on disk, then one made on the pool. Tracks that share an artwork
// key reuse the remembered file without asking the cache.
void MusicPlaybackEngine::updateNowPlayingInfo()
{
    if (!m_nowPlaying)
        return;
    if (!m_currentTrack) {
        m_nowPlaying->publish(std::nullopt);
        return;
    }
    NowPlayingInfo info = NowPlayingInfo::describing(*m_currentTrack, m_state, m_duration, m_currentTime);
    const std::optional<QString>& key = m_currentTrack->artworkCacheKey;
    if (!key || !m_artworkCache) {
        m_cachedArtworkKey.reset();
        m_cachedArtworkFile.reset();
    } else if (key == m_cachedArtworkKey && m_cachedArtworkFile) {
        info.artworkFilePath = m_cachedArtworkFile;
    } else if (std::optional<QString> file = m_artworkCache->existingThumbnailFile(*key, nowPlayingArtworkPixels)) {
        m_cachedArtworkKey = key;
        m_cachedArtworkFile = file;
        info.artworkFilePath = file;
    } else if (!m_artworkCache->isKnownMissing(*key)) {
        // Decoding and writing the thumbnail is slow: the information goes out now, the artwork follows.
        const std::uint64_t request = ++m_artworkRequest;
        const QUuid trackID = m_currentTrack->id;
        QThreadPool::globalInstance()->start([link = m_link, cache = m_artworkCache, key = *key, request, trackID] {
            const std::optional<QString> file = cache->thumbnailFile(key, nowPlayingArtworkPixels);
            if (!file)
                return;
            link->post([key, file, request, trackID](MusicPlaybackEngine& engine) {
                // The thumbnail counts only if no newer one was requested and the same track is
                // still current.
                if (request != engine.m_artworkRequest || !engine.m_currentTrack || engine.m_currentTrack->id != trackID)
                    return;
                engine.m_cachedArtworkKey = key;
                engine.m_cachedArtworkFile = file;
                // The key now matches the remembered one, so this second pass publishes the path
                // and requests no further thumbnail.
                engine.updateNowPlayingInfo();
            });
        }, utilityPriority);
    }
    m_nowPlaying->publish(info);
}
