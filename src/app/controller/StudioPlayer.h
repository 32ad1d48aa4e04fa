#pragma once

#include "app/controller/DirectOutputPath.h"
#include "app/controller/DirectOutputRoute.h"
#include "app/controller/PlayQueue.h"
#include "app/controller/PlaybackClockState.h"
#include "app/controller/PlaybackLyricsState.h"
#include "app/controller/PlaybackSpectrumState.h"
#include "app/models/TrackListModel.h"
#include "core/model/AudioTrack.h"
#include "core/playback/PlaybackState.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QUuid>

#include <functional>
#include <memory>
#include <optional>

class AlsaMixerVolume;
class AudioOutput;
class PipeWireRateFollower;
class MusicPlaybackEngine;
class NowPlayingCenter;
class StudioLanguage;
class StudioSettings;
class StudioToasts;
class ZorvAppLogger;

// The player: the playback engine and its wiring, the queue and its current entry, the current track and
// the transport's state, the volume, shuffle and repeat, and the state objects the views follow at the
// engine's rate (the clock, the spectrum, the lyrics' current line). It knows nothing of the library
// but what it is given: which tracks play when none was chosen, and where a play is counted.
//
// Main thread only; what it is given must outlive it. The engine calls back on this thread only.
class StudioPlayer : public QObject {
    Q_OBJECT
    Q_PROPERTY(PlaybackClockState* clockState READ clockState CONSTANT)
    Q_PROPERTY(PlaybackSpectrumState* spectrumState READ spectrumState CONSTANT)
    Q_PROPERTY(PlaybackLyricsState* lyricsState READ lyricsState CONSTANT)
    Q_PROPERTY(TrackListModel* queue READ queueModel CONSTANT)
    Q_PROPERTY(int queueIndex READ queueIndex NOTIFY queueIndexChanged)
    Q_PROPERTY(QString playbackState READ playbackStateName NOTIFY playbackStateChanged)
    Q_PROPERTY(bool isPlaying READ isPlaying NOTIFY playbackStateChanged)
    Q_PROPERTY(bool hasCurrentTrack READ hasCurrentTrack NOTIFY currentTrackChanged)
    Q_PROPERTY(QString currentTrackID READ currentTrackID NOTIFY currentTrackChanged)
    Q_PROPERTY(QString currentTitle READ currentTitle NOTIFY currentTrackChanged)
    Q_PROPERTY(QString currentArtist READ currentArtist NOTIFY currentTrackChanged)
    Q_PROPERTY(QString currentAlbum READ currentAlbum NOTIFY currentTrackChanged)
    Q_PROPERTY(QString currentQualityBadge READ currentQualityBadge NOTIFY currentTrackChanged)
    Q_PROPERTY(bool currentIsHiRes READ currentIsHiRes NOTIFY currentTrackChanged)
    Q_PROPERTY(bool currentIsLossless READ currentIsLossless NOTIFY currentTrackChanged)
    Q_PROPERTY(bool currentIsFavorite READ currentIsFavorite NOTIFY currentTrackChanged)
    Q_PROPERTY(QString currentArtworkKey READ currentArtworkKey NOTIFY currentTrackChanged)
    // The direct output the engine plays to ("alsa:hw:1,0"); empty while the sound server plays, also
    // when a chosen direct output could not be had.
    Q_PROPERTY(QString directOutputUID READ directOutputUID NOTIFY outputRouteChanged)
    // The volume stays at 100% so that the samples reach the direct output unchanged (it has no volume
    // control of its own, and software volume is off); the text says so.
    Q_PROPERTY(bool isVolumeFixed READ isVolumeFixed NOTIFY outputRouteChanged)
    Q_PROPERTY(QString volumeFixedText READ volumeFixedText NOTIFY volumeFixedTextChanged)

public:
    // Previous restarts the track once more than this has played.
    static constexpr double restartThresholdSeconds = 3.5;
    // A volume closer than this to the stored one is not stored again.
    static constexpr float volumeStoreStep = 0.002f;

    // What the player needs of the library and the views.
    struct Library {
        // This track was played from its start: its play count goes up.
        std::function<void(const QUuid&)> played;
        // The tracks shown: the queue of a track played without one.
        std::function<QList<AudioTrack>()> shownTracks;
        // Every track, in library order: what Play starts from when nothing is shown.
        std::function<QList<AudioTrack>()> libraryTracks;
    };

    // The engine plays through `output` and shows what plays to `nowPlaying` (none: to nothing); the
    // stored volume, gapless setting and equaliser reach it at once.
    StudioPlayer(std::unique_ptr<AudioOutput> output, NowPlayingCenter* nowPlaying, Library library,
                 StudioSettings& settings, StudioLanguage& language, StudioToasts& toasts, ZorvAppLogger& logger,
                 QObject* parent = nullptr);
    ~StudioPlayer() override;

    MusicPlaybackEngine& engine() { return *m_engine; }
    PlaybackClockState* clockState() { return &m_clockState; }
    PlaybackSpectrumState* spectrumState() { return &m_spectrumState; }
    PlaybackLyricsState* lyricsState() { return &m_lyricsState; }
    TrackListModel* queueModel() { return &m_queueModel; }
    const QList<AudioTrack>& queue() const { return m_queue.entries(); }
    int queueIndex() const { return m_queue.index(); }

    PlaybackState playbackState() const { return m_playbackState; }
    QString playbackStateName() const { return rawValue(m_playbackState); }
    bool isPlaying() const { return m_playbackState == PlaybackState::playing; }
    const std::optional<AudioTrack>& currentTrack() const { return m_currentTrack; }
    bool hasCurrentTrack() const { return m_currentTrack.has_value(); }
    QString currentTrackID() const;
    QString currentTitle() const { return m_currentTrack ? m_currentTrack->title : QString(); }
    QString currentArtist() const { return m_currentTrack ? m_currentTrack->displayArtist() : QString(); }
    QString currentAlbum() const { return m_currentTrack ? m_currentTrack->displayAlbum() : QString(); }
    QString currentQualityBadge() const { return m_currentTrack ? m_currentTrack->shortQualityPill() : QString(); }
    bool currentIsHiRes() const { return m_currentTrack && m_currentTrack->isHiRes(); }
    bool currentIsLossless() const { return m_currentTrack && m_currentTrack->isLossless(); }
    bool currentIsFavorite() const { return m_currentTrack && m_currentTrack->isFavorite; }
    QString currentArtworkKey() const;
    double currentTime() const { return m_clockState.currentTime(); }
    double duration() const { return m_clockState.duration(); }
    QString directOutputUID() const;
    bool isVolumeFixed() const;
    // The volume turns the direct output's own volume control, not the samples.
    bool usesHardwareVolume() const;
    QString volumeFixedText() const;
    // What the direct output plays at; none while the sound server plays.
    std::optional<DirectOutputPath> directOutputPath() const;

    // The library's copy of the current track changed (its tags, its mark): the player shows it.
    void setCurrentTrack(const std::optional<AudioTrack>& track);

    Q_INVOKABLE void play();
    Q_INVOKABLE void pause();
    Q_INVOKABLE void togglePlayPause();
    // Plays `track` with `context` as the queue (none: the shown tracks).
    void playTrack(const AudioTrack& track, const std::optional<QList<AudioTrack>>& context = std::nullopt);
    Q_INVOKABLE void playNext(bool userInitiated = true);
    Q_INVOKABLE void playPrevious();
    Q_INVOKABLE void seek(double seconds);
    // The volume from now on, stored after a pause (the ends always).
    Q_INVOKABLE void setVolume(float volume);
    // The volume while a slider moves: applied, not stored.
    Q_INVOKABLE void setVolumeRealtime(float volume);
    void enqueuePlayNext(const AudioTrack& track);
    void enqueueEnd(const AudioTrack& track);
    Q_INVOKABLE void removeFromQueue(int index);
    Q_INVOKABLE void toggleShuffle();
    Q_INVOKABLE void cycleRepeatMode();
    std::optional<AudioTrack> peekNextQueuedTrack() const;

Q_SIGNALS:
    void playbackStateChanged();
    void currentTrackChanged();
    void queueIndexChanged();
    // The queue's entries changed by a play or an edit.
    void queueChanged();
    // A track began from its start, chosen or reached gaplessly.
    void trackStarted(const AudioTrack& track);
    // The volume the engine applies moved.
    void volumeChanged();
    // The state, the track or the volume moved: what the suite is told about at once.
    void statusChanged();
    // The engine reported the position.
    void progressed();
    // The engine plays to another output, or whether the volume is fixed changed.
    void outputRouteChanged();
    void volumeFixedTextChanged();
    // What the direct output runs at changed (a track opened it, at another rate).
    void directOutputPathChanged();

private:
    void wireEngine();
    void startTrack(const AudioTrack& track);
    void setPlaybackState(PlaybackState state);
    void publishQueue(int previousIndex);
    void applyVolume(float volume);
    // The engine plays to the direct output the settings name, or to the sound server.
    void followChosenOutput();
    void leaveDirectOutput();
    // Before playback starts on a direct output: its card is reserved again if it was given back; when
    // it cannot be, the sound server plays instead.
    void prepareOutputForPlayback();
    void fallBackToSoundServer(const QString& problem);
    void noteDirectOutputStarted();
    // With the setting on and the sound server playing, PipeWire runs at the playing track's rate;
    // restoreServerRate() gives the server its own rate back (the queue ended, the setting went off,
    // a direct output plays, quit).
    void followTrackRate();
    void restoreServerRate();

    Library m_library;
    StudioSettings& m_settings;
    StudioLanguage& m_language;
    StudioToasts& m_toasts;
    ZorvAppLogger& m_logger;
    PlaybackClockState m_clockState;
    PlaybackSpectrumState m_spectrumState;
    PlaybackLyricsState m_lyricsState;
    TrackListModel m_queueModel;
    PlayQueue m_queue;
    PlaybackState m_playbackState = PlaybackState::stopped;
    std::optional<AudioTrack> m_currentTrack;
    DirectOutputRoute m_route; // before the engine, whose direct output goes first
    std::unique_ptr<AudioOutput> m_serverOutput; // the sound server's, while a direct output plays
    DirectOutputPath m_directPath;
    // The direct output's card's own volume control, which the volume turns instead of the samples.
    std::unique_ptr<AlsaMixerVolume> m_hardwareVolume;
    std::unique_ptr<PipeWireRateFollower> m_rateFollower; // while a rate is forced
    bool m_rateFollowingRefused = false; // told once; tried again when the setting is switched on again
    std::unique_ptr<MusicPlaybackEngine> m_engine; // last: its callbacks reach the state above
};
