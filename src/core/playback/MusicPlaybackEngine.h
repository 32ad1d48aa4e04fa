#pragma once

#include "core/analysis/SpectrumFrame.h"
#include "core/analysis/SpectrumTapBridge.h"
#include "core/audio/file/AudioFile.h"
#include "core/audio/graph/AudioGraph.h"
#include "core/config/EQConfiguration.h"
#include "core/model/AudioTrack.h"
#include "core/nowplaying/NowPlayingCenter.h"
#include "core/playback/PlaybackState.h"

#include <QObject>
#include <QTimer>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

// Plays one track at a time through the graph and reports what happens through its callbacks.
//
// Lives on the thread that created it (the main thread) and is used only there; every callback is called
// on that thread, in order. Work that leaves the thread (opening files, segment completions, the
// spectrum tap, output events) comes back as a queued call holding the engine weakly, and carries the
// generation or token it was started with: two counters, not locks, tell a stale continuation from a
// current one.
//
// Tracks that follow each other in the same rate and channel count are scheduled back to back on the
// player (gapless): the next track is asked for as soon as one starts and armed behind it.
class MusicPlaybackEngine : public QObject {
    Q_OBJECT

public:
    // The engine owns the output; play() opens it in each file's format.
    explicit MusicPlaybackEngine(std::unique_ptr<AudioOutput> output, QObject* parent = nullptr);
    ~MusicPlaybackEngine() override;

    PlaybackState state() const { return m_state; }
    const std::optional<AudioTrack>& currentTrack() const { return m_currentTrack; }
    double currentTime() const { return m_currentTime; }
    double duration() const { return m_duration; }
    std::optional<QUuid> gaplessArmedTrackID() const { return m_gaplessArmedTrackID; }
    bool gaplessEnabled() const { return m_gaplessEnabled; }
    void setGaplessEnabled(bool enabled) { m_gaplessEnabled = enabled; }
    float volume() const { return m_volume; }
    // Clamped into 0…1 and applied at once.
    void setVolume(float volume);
    const EQConfiguration& eqConfiguration() const { return m_eqConfiguration; }
    // Stored and applied at once.
    void setEQConfiguration(const EQConfiguration& configuration);
    // The format the graph is connected in, if any.
    const std::optional<AudioStreamFormat>& connectedFormat() const { return m_connectedFormat; }
    AudioOutput& output() { return m_graph->output(); }
    // Plays through `output` from now on: what plays goes on from where it was on the new output, and
    // a paused track resumes there. Returns the output that was replaced, closed.
    std::unique_ptr<AudioOutput> replaceOutput(std::unique_ptr<AudioOutput> output);
    // The equaliser's parameters as applied (the guard included), for checks from outside.
    const AudioEqualizerUnit& equalizerForInspection() const { return m_graph->equalizer(); }

    void play(const AudioTrack& track, double startAt);
    void pause();
    void resume();
    void togglePlayPause();
    void stop();
    void seek(double seconds);
    void setSpectrumEnabled(bool enabled);
    bool isSpectrumEnabled() const { return m_isSpectrumEnabled; }
    void setHighFrequencyProgressEnabled(bool enabled);
    bool isHighFrequencyProgressEnabled() const { return m_isHighFrequencyProgressEnabled; }
    void refreshGaplessPreload();
    void shutdown();

    // Where the engine shows what plays and takes the desktop's commands from (none: nowhere). The
    // center must outlive the engine or be detached with nullptr first.
    void setNowPlayingCenter(NowPlayingCenter* center);
    // Where now-playing artwork comes from (none: no artwork).
    void setArtworkCache(class ArtworkDiskCache* cache) { m_artworkCache = cache; }
    // A command from the desktop, acted on in a later turn of the event loop.
    void handleRemoteCommand(RemoteCommand command, double positionSeconds);

    std::function<void(PlaybackState)> onStateChanged;
    std::function<void(double time, double duration)> onProgressUpdated;
    std::function<void(const SpectrumFrame&)> onSpectrumUpdated;
    std::function<void(const AudioTrack&)> onTrackFinished;
    std::function<void(const AudioTrack&)> onGaplessTransitioned;
    std::function<std::optional<AudioTrack>()> onNextTrackProvider;
    std::function<void(const QString&)> onError;
    std::function<void()> onRemoteNext;
    std::function<void()> onRemotePrevious;

    // The real clock (for tests and the command line): the position computed from the player now.
    double computeCurrentTime() const;
    bool isReconfiguringGraph() const { return m_isReconfiguringGraph; }
    // The output told us that the device or server changed; also posted by the output's handler.
    void handleConfigurationChange();

private:
    void configureAudioGraph();
    bool reconnectGraphIfNeeded(const AudioFile& file);
    void ensureEngineRunning();
    // Opens the output if needed, installs the spectrum tap and starts pulling; throws AudioOutputError.
    void startOutput();
    void applyEQConfiguration();
    void finishStartingPlayback(const AudioFile& file, const AudioTrack& track, double startAt, std::uint64_t requestID);
    void failPlayback(const QString& description);
    void handleSegmentCompletion(std::uint64_t generation, const AudioTrack& completedTrack, std::optional<std::int64_t> endSampleTime);
    void endPlayback(const AudioTrack& finishedTrack);
    void scheduleCurrentSegment(std::int64_t startFrame, std::int64_t frameCount, bool toEnd, std::uint64_t generation);
    void clearGaplessPreparation();
    void armGaplessNextTrackIfEligible(std::uint64_t generation, const AudioFile::ProcessingFormat& currentFormat);
    void finishArmingGaplessTrack(const AudioTrack& nextTrack, const AudioFile& nextFile, std::uint64_t generation);
    void handleGaplessTrackFinished(std::uint64_t token, const AudioTrack& finishedTrack, std::optional<std::int64_t> endSampleTime);
    void startProgressTimer();
    void tickProgress();
    void installSpectrumTapIfNeeded();
    void removeSpectrumTap();
    void clearReconfiguringFlagSoon();
    double derivedDuration(const AudioFile& file, const AudioTrack& track) const;
    AudioStreamFormat streamFormatFor(const AudioFile& file) const;
    void changeState(PlaybackState state);
    void updateNowPlayingInfo();
    void performRemoteCommand(RemoteCommand command, double positionSeconds);

    std::shared_ptr<class EngineLink> m_link;
    std::unique_ptr<AudioGraph> m_graph;
    std::shared_ptr<SpectrumTapBridge> m_spectrumBridge;

    PlaybackState m_state = PlaybackState::stopped;
    std::optional<AudioTrack> m_currentTrack;
    double m_currentTime = 0;
    double m_duration = 0;
    std::optional<QUuid> m_gaplessArmedTrackID;
    bool m_gaplessEnabled = true;
    float m_volume = 0.85f;
    EQConfiguration m_eqConfiguration;

    std::optional<AudioStreamFormat> m_connectedFormat; // none: reconnect on the next start
    std::optional<AudioFile> m_currentFile;
    double m_currentSampleRate = 44100;
    std::int64_t m_seekFrameOffset = 0;
    std::int64_t m_gaplessBaseSampleTime = 0;
    std::int64_t m_currentScheduledFrameCount = 0;
    std::uint64_t m_playRequestGeneration = 0;
    std::uint64_t m_scheduleGeneration = 0;
    bool m_isTapInstalled = false;
    bool m_isEngineConfigured = false;
    bool m_isReconfiguringGraph = false;
    bool m_isSpectrumEnabled = true;
    bool m_isHighFrequencyProgressEnabled = true;
    bool m_isShutDown = false; // configuration changes are no longer followed
    QTimer m_progressTimer;
    QTimer m_configChangeDebounce;
    QTimer m_reconfiguringFlagTimer;
    std::optional<AudioTrack> m_configChangeTrack;
    double m_configChangePosition = 0;

    NowPlayingCenter* m_nowPlaying = nullptr;
    class ArtworkDiskCache* m_artworkCache = nullptr;
    std::optional<QString> m_cachedArtworkKey;
    std::optional<QString> m_cachedArtworkFile;
    std::uint64_t m_artworkRequest = 0; // advanced to cancel a pending artwork load

    std::optional<AudioTrack> m_gaplessPendingTrack;
    std::optional<AudioFile> m_gaplessPendingFile;
    std::optional<std::uint64_t> m_gaplessPendingToken;
    std::optional<std::uint64_t> m_activePromotedGaplessToken;
    std::uint64_t m_nextGaplessToken = 0;
    std::uint64_t m_gaplessScheduledGeneration = 0;
};
