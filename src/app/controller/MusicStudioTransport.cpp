// The queue and transport half of the studio controller.
#include "app/controller/MusicStudioViewModel.h"

#include "core/playback/MusicPlaybackEngine.h"
#include "kit/log/ZorvAppLogger.h"

#include <QPointer>

#include <algorithm>

// Connects the engine's callbacks to the queue, the clock, the lyrics and the live tile. The
// engine reports what happened, and the methods below decide what plays next.
void MusicStudioViewModel::wirePlaybackEngine()
{
    // The engine is a member and calls back only on this thread, so it never outlives `this`.
    MusicPlaybackEngine& engine = *m_engine;
    engine.onStateChanged = [this](PlaybackState state) {
        setPlaybackState(state);
        // Paused and stopped both count as not playing for the spectrum.
        m_spectrumState.setPlaying(state == PlaybackState::playing);
        publishLiveTile(true);
    };
    engine.onProgressUpdated = [this](double time, double duration) {
        m_clockState.update(time, duration);
        m_lyricsState.updatePlaybackTime(time);
        // Progress arrives often, so it passes false, whereas state and track changes pass true to
        // have the tile published at once.
        publishLiveTile(false);
    };
    engine.onSpectrumUpdated = [this](const SpectrumFrame& frame) { m_spectrumState.update(frame); };
    // False marks a track that ended by itself; the remote's next button passes true, and the
    // queue may treat the two differently.
    engine.onTrackFinished = [this](const AudioTrack&) { playNext(false); };
    // The engine is already playing the new track here, so the queue only follows it. This repeats
    // the bookkeeping of startTrack without calling play, which would start the track again.
    engine.onGaplessTransitioned = [this](const AudioTrack& track) {
        const int previousIndex = m_queue.index();
        if (!m_queue.isEmpty())
            m_queue.followTo(track);
        publishQueue(previousIndex);
        setCurrentTrack(track);
        incrementPlayCount(track.id);
        loadLyrics(track);
        m_output->playbackChanged();
        publishLiveTile(true);
    };
    engine.onNextTrackProvider = [this] { return peekNextQueuedTrack(); };
    engine.onRemoteNext = [this] { playNext(true); };
    engine.onRemotePrevious = [this] { playPrevious(); };
    engine.onError = [this](const QString& message) {
        m_logger.error(message, QStringLiteral("audio"));
        m_toasts.show(message, true);
    };
}

// Brings the queue model and the index signal up to date after a queue change. Callers must read
// previousIndex before they change the queue, or a moved index goes unnoticed.
void MusicStudioViewModel::publishQueue(int previousIndex)
{
    // QList shares its buffer between copies until one is written to. The same data pointer and
    // size therefore mean an unchanged queue, which avoids comparing tracks one by one and
    // resetting the model for a mere index move.
    if (m_queue.entries().constData() != m_playQueueModel.tracks().constData()
        || m_queue.entries().size() != m_playQueueModel.tracks().size())
        m_playQueueModel.setTracks(m_queue.entries());
    if (m_queue.index() != previousIndex)
        Q_EMIT queueIndexChanged();
}

// Starts a track from the beginning and does all that goes with it. It leaves the queue alone, so
// playTrack, playNext and playPrevious position the queue first.
void MusicStudioViewModel::startTrack(const AudioTrack& track)
{
    incrementPlayCount(track.id);
    loadLyrics(track);
    m_clockState.reset(track.duration);
    m_engine->play(track, 0);
    setCurrentTrack(track);
    m_output->playbackChanged();
    publishLiveTile(true);
}

void MusicStudioViewModel::playTrack(const AudioTrack& track, const std::optional<QList<AudioTrack>>& context)
{
    const int previousIndex = m_queue.index();
    // Without a context the queue is built from the displayed tracks.
    m_queue.startFrom(track, context.value_or(m_displayedTracks.tracks()), m_settings.config().shuffleEnabled);
    publishQueue(previousIndex);
    rebuildDisplayedTracksIfShowingQueue();
    startTrack(track);
}

void MusicStudioViewModel::playDisplayedTrack(int row)
{
    const QList<AudioTrack>& displayed = m_displayedTracks.tracks();
    // Passing displayed as the context makes a copy that shares the list's buffer. That copy keeps
    // the buffer alive during the call, so the reference to the row stays valid even if playTrack
    // rebuilds the displayed list.
    if (row >= 0 && row < displayed.size())
        playTrack(displayed[row], displayed);
}

void MusicStudioViewModel::togglePlayPause()
{
    // Anything but stopped is the engine's to toggle. From stopped, the current track is played
    // again from 0, and only without one does a new queue start from the first available track.
    if (m_playbackState != PlaybackState::stopped) {
        m_engine->togglePlayPause();
        return;
    }
    if (m_currentTrack) {
        m_engine->play(*m_currentTrack, 0);
        return;
    }
    const QList<AudioTrack>& displayed = m_displayedTracks.tracks();
    // An empty view, such as a search without hits, falls back to the whole track list.
    const QList<AudioTrack>& context = displayed.isEmpty() ? m_tracks : displayed;
    if (!context.isEmpty())
        playTrack(context.first(), context);
}

// Unlike togglePlayPause, this never pauses: when already playing it does nothing.
void MusicStudioViewModel::play()
{
    if (m_playbackState == PlaybackState::paused)
        m_engine->resume();
    else if (m_playbackState == PlaybackState::stopped)
        togglePlayPause();
}

void MusicStudioViewModel::pause()
{
    m_engine->pause();
}

void MusicStudioViewModel::playNext(bool userInitiated)
{
    const int previousIndex = m_queue.index();
    // The queue moves itself and answers with a step; the switch below only carries that step out.
    const PlayQueue::Step step = m_queue.next(userInitiated, m_settings.config().repeatMode, m_currentTrack);
    publishQueue(previousIndex);
    switch (step.action) {
    // The same track plays again, so its lyrics stay loaded, but the repeat counts as another
    // play.
    case PlayQueue::Step::Action::replayCurrent:
        m_engine->play(*step.track, 0);
        incrementPlayCount(step.track->id);
        break;
    case PlayQueue::Step::Action::start:
        startTrack(*step.track);
        break;
    case PlayQueue::Step::Action::stop:
        m_engine->stop();
        publishLiveTile(true);
        break;
    case PlayQueue::Step::Action::seekToStart:
    case PlayQueue::Step::Action::nothing:
        break;
    }
}

void MusicStudioViewModel::playPrevious()
{
    // Far enough into a track, going back means restarting it, and the queue does not move. Only
    // at or below the threshold is the queue asked for the previous entry.
    if (m_clockState.currentTime() > restartThresholdSeconds && m_currentTrack) {
        m_engine->seek(0);
        // Set by hand so that position and lyrics jump at once rather than at the engine's next
        // progress report.
        m_clockState.setCurrentTime(0);
        m_lyricsState.updatePlaybackTime(0);
        return;
    }
    const int previousIndex = m_queue.index();
    const PlayQueue::Step step = m_queue.previous(m_settings.config().repeatMode);
    publishQueue(previousIndex);
    if (step.action == PlayQueue::Step::Action::seekToStart) {
        m_engine->seek(0);
        m_clockState.setCurrentTime(0);
    } else if (step.action == PlayQueue::Step::Action::start) {
        startTrack(*step.track);
    }
}

std::optional<AudioTrack> MusicStudioViewModel::peekNextQueuedTrack() const
{
    // Uses the same repeat mode and current track as playNext but leaves the queue where it is,
    // since the engine may ask well before the current track ends.
    return m_queue.peekNext(m_settings.config().repeatMode, m_currentTrack);
}

void MusicStudioViewModel::seek(double seconds)
{
    m_engine->seek(seconds);
    m_clockState.setCurrentTime(seconds);
    m_lyricsState.updatePlaybackTime(seconds);
}

// Changes what is heard without touching the settings; setVolume is the one that also stores the
// value.
void MusicStudioViewModel::setVolumeRealtime(float volume)
{
    m_engine->setVolume(std::clamp(volume, 0.0f, 1.0f));
    m_output->playbackChanged();
}

void MusicStudioViewModel::setVolume(float volume)
{
    const float clamped = std::clamp(volume, 0.0f, 1.0f);
    m_engine->setVolume(clamped);
    m_output->playbackChanged();
    // The ends are kept exactly however near the stored volume is: at 1 the samples are left alone,
    // and the next start must not bring back a 0.999 that scales them.
    const bool atAnEnd = clamped == 0.0f || clamped == 1.0f;
    const float stored = m_settings.config().volume;
    // With 0.999 stored and 1 requested, the gap of 0.001 may be below volumeStoreStep, yet the
    // second condition still stores 1. With 1 already stored both conditions fail and the value is
    // left as it is.
    const bool store = std::abs(clamped - stored) >= volumeStoreStep || (atAnEnd && clamped != stored);
    m_settings.change(
        [&](MusicAppConfig& config) {
            if (store)
                config.volume = clamped;
        },
        StudioSettings::Save::afterPause);
    publishLiveTile(true);
}

void MusicStudioViewModel::enqueuePlayNext(const AudioTrack& track)
{
    const int previousIndex = m_queue.index();
    m_queue.insertNext(track);
    publishQueue(previousIndex);
    rebuildDisplayedTracksIfShowingQueue();
    // The engine may have prepared the former next track already, so it has to ask again once the
    // queue has changed.
    m_engine->refreshGaplessPreload();
    m_toasts.show(t(QStringLiteral("Queued next: %1"), QStringLiteral("Sırada çalınacak: %1")).arg(track.title));
}

void MusicStudioViewModel::enqueueEnd(const AudioTrack& track)
{
    m_queue.append(track);
    // Appending leaves the current index alone, so the present index is passed and only the model
    // is updated.
    publishQueue(m_queue.index());
    rebuildDisplayedTracksIfShowingQueue();
    m_engine->refreshGaplessPreload();
    m_toasts.show(t(QStringLiteral("Added to queue: %1"), QStringLiteral("Kuyruğa eklendi: %1")).arg(track.title));
}

void MusicStudioViewModel::removeFromQueue(int index)
{
    const int previousIndex = m_queue.index();
    // A refused removal changed nothing, so there is nothing to publish.
    if (!m_queue.remove(index))
        return;
    publishQueue(previousIndex);
    rebuildDisplayedTracksIfShowingQueue();
    m_engine->refreshGaplessPreload();
}

void MusicStudioViewModel::toggleShuffle()
{
    m_settings.change([](MusicAppConfig& config) { config.shuffleEnabled = !config.shuffleEnabled; }, StudioSettings::Save::now);
    const int previousIndex = m_queue.index();
    // The setting was flipped above, so this reads the new value. Switching shuffle off keeps the
    // queue in its present order.
    if (m_settings.config().shuffleEnabled && m_queue.shuffleAround(m_currentTrack)) {
        publishQueue(previousIndex);
        rebuildDisplayedTracksIfShowingQueue();
    }
    m_engine->refreshGaplessPreload();
}

void MusicStudioViewModel::cycleRepeatMode()
{
    m_settings.change([](MusicAppConfig& config) { config.repeatMode = config.repeatMode.next(); }, StudioSettings::Save::now);
    // The repeat mode is part of what peekNextQueuedTrack answers, so a track prepared under the
    // old mode may no longer be the right one.
    m_engine->refreshGaplessPreload();
}
