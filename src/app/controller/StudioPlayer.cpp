/*
 * Turns requests to play, skip, seek, queue and change the volume into calls on one playback
 * engine, and turns the engine's callbacks into signals and state for the interface. Tracks come
 * from the play queue, and the same queue answers the engine when it asks what to preload for a
 * gapless change. Sound goes either to the sound server's output or to a direct ALSA output; the
 * two are swapped inside the engine, and the server's output is kept aside meanwhile. Before the
 * engine is told to play or resume, the direct output has to be made ready, and when that fails
 * playback falls back to the sound server.
 */
#include "app/controller/StudioPlayer.h"

#include "app/controller/StudioLanguage.h"
#include "app/controller/StudioSettings.h"
#include "app/controller/StudioToasts.h"
#include "core/audio/output/AudioOutput.h"
#include "core/audio/output/AudioOutputFactory.h"
#include "core/audio/output/alsa/AlsaMixerVolume.h"
#include "core/devices/PipeWireRateFollower.h"
#include "core/playback/MusicPlaybackEngine.h"
#include "kit/log/ZorvAppLogger.h"

#include <algorithm>
#include <cmath>

// The engine takes over `output` and is wired before anything else can make it call back. The
// saved settings are applied next, and the settings' signals are connected last, for changes made
// later.
StudioPlayer::StudioPlayer(std::unique_ptr<AudioOutput> output, NowPlayingCenter* nowPlaying, Library library,
                           StudioSettings& settings, StudioLanguage& language, StudioToasts& toasts,
                           ZorvAppLogger& logger, QObject* parent)
    : QObject(parent)
    , m_library(std::move(library))
    , m_settings(settings)
    , m_language(language)
    , m_toasts(toasts)
    , m_logger(logger)
    , m_engine(std::make_unique<MusicPlaybackEngine>(std::move(output)))
{
    m_engine->setNowPlayingCenter(nowPlaying);
    wireEngine();
    m_engine->setGaplessEnabled(m_settings.config().gaplessEnabled);
    m_engine->setEQConfiguration(m_settings.config().eqConfig);
    followChosenOutput();
    // Not redundant: followChosenOutput() returns early when the route already matches the
    // setting, and then it has not applied the stored volume.
    applyVolume(m_settings.config().volume);
    connect(&m_settings, &StudioSettings::gaplessEnabledChanged, this,
            [this] { m_engine->setGaplessEnabled(m_settings.gaplessEnabled()); });
    connect(&m_settings, &StudioSettings::directOutputUIDChanged, this, &StudioPlayer::followChosenOutput);
    // Software volume decides whether the samples, the card's mixer or nothing follows the volume,
    // so the stored volume is applied anew under the new rule.
    connect(&m_settings, &StudioSettings::softwareVolumeEnabledChanged, this, [this] {
        applyVolume(m_settings.config().volume);
        Q_EMIT outputRouteChanged();
    });
    connect(&m_language, &StudioLanguage::changed, this, &StudioPlayer::volumeFixedTextChanged);
    connect(&m_settings, &StudioSettings::followsFileRateChanged, this, [this] {
        // A refusal silences rate following until the setting is changed; changing it allows
        // another try.
        m_rateFollowingRefused = false;
        // Switched on while paused or stopped, following waits for the next change to playing,
        // where the engine's state callback asks for the rate.
        if (!m_settings.followsFileRate())
            restoreServerRate();
        else if (m_playbackState == PlaybackState::playing)
            followTrackRate();
    });
}

StudioPlayer::~StudioPlayer()
{
    // Runs while the engine still exists, since members are destroyed after this body.
    m_engine->setNowPlayingCenter(nullptr);
    restoreServerRate();
}

void StudioPlayer::wireEngine()
{
    // The engine is a member and calls back only on this thread, so it never outlives `this`.
    MusicPlaybackEngine& engine = *m_engine;
    // The route and the rate are dealt with before the new state is published, so a listener of
    // playbackStateChanged already finds the direct path up to date.
    engine.onStateChanged = [this](PlaybackState state) {
        switch (state) {
        case PlaybackState::playing:
            noteDirectOutputStarted();
            followTrackRate();
            break;
        case PlaybackState::paused: m_route.playbackPaused(); break;
        case PlaybackState::stopped: m_route.playbackStopped(); break;
        }
        setPlaybackState(state);
        m_spectrumState.setPlaying(state == PlaybackState::playing);
        Q_EMIT statusChanged();
    };
    engine.onProgressUpdated = [this](double time, double duration) {
        m_clockState.update(time, duration);
        m_lyricsState.updatePlaybackTime(time);
        Q_EMIT progressed();
    };
    engine.onSpectrumUpdated = [this](const SpectrumFrame& frame) { m_spectrumState.update(frame); };
    // A track that ran out is not the user's skip; the queue is told so because its next step may
    // depend on it.
    engine.onTrackFinished = [this](const AudioTrack&) { playNext(false); };
    // The engine is already playing `track` here, so the queue and the current track just catch
    // up. Going through startTrack() would start it a second time.
    engine.onGaplessTransitioned = [this](const AudioTrack& track) {
        const int previousIndex = m_queue.index();
        if (!m_queue.isEmpty())
            m_queue.followTo(track);
        publishQueue(previousIndex);
        setCurrentTrack(track);
        m_library.played(track.id);
        Q_EMIT trackStarted(track);
        Q_EMIT statusChanged();
    };
    // Peeking leaves the queue where it is; the position moves when the transition has really
    // happened, in the callback above.
    engine.onNextTrackProvider = [this] { return peekNextQueuedTrack(); };
    engine.onRemoteNext = [this] { playNext(true); };
    engine.onRemotePrevious = [this] { playPrevious(); };
    engine.onError = [this](const QString& message) {
        m_logger.error(message, QStringLiteral("audio"));
        m_toasts.show(message, true);
    };
}

QString StudioPlayer::currentTrackID() const
{
    // The UUID in upper case without braces, or an empty string when there is no current track.
    return m_currentTrack ? m_currentTrack->id.toString(QUuid::WithoutBraces).toUpper() : QString();
}

QString StudioPlayer::currentArtworkKey() const
{
    return m_currentTrack ? m_currentTrack->artworkCacheKey.value_or(QString()) : QString();
}

void StudioPlayer::setCurrentTrack(const std::optional<AudioTrack>& track)
{
    if (track == m_currentTrack)
        return;
    m_currentTrack = track;
    Q_EMIT currentTrackChanged();
}

void StudioPlayer::setPlaybackState(PlaybackState state)
{
    if (state == m_playbackState)
        return;
    m_playbackState = state;
    Q_EMIT playbackStateChanged();
}

// Brings the queue model and the index signal in line with the queue. `previousIndex` must be read
// before the queue is changed, or a move goes unnoticed.
void StudioPlayer::publishQueue(int previousIndex)
{
    // Compares the lists' storage rather than their tracks: Qt lists share their data until one is
    // modified, so the same address and size mean the same entries, and the model is not reset for
    // a mere change of position.
    if (m_queue.entries().constData() != m_queueModel.tracks().constData()
        || m_queue.entries().size() != m_queueModel.tracks().size())
        m_queueModel.setTracks(m_queue.entries());
    if (m_queue.index() != previousIndex)
        Q_EMIT queueIndexChanged();
}

void StudioPlayer::startTrack(const AudioTrack& track)
{
    // Comes first because it may swap the engine's output; play() must find the output that will
    // really be used.
    prepareOutputForPlayback();
    m_library.played(track.id);
    // Reset ahead of play(), so that progress reported from within that call is not overwritten
    // with zero.
    m_clockState.reset(track.duration);
    m_engine->play(track, 0);
    setCurrentTrack(track);
    Q_EMIT trackStarted(track);
    Q_EMIT statusChanged();
}

void StudioPlayer::playTrack(const AudioTrack& track, const std::optional<QList<AudioTrack>>& context)
{
    const int previousIndex = m_queue.index();
    // Without a context the queue is built from the tracks now shown.
    m_queue.startFrom(track, context.value_or(m_library.shownTracks()), m_settings.config().shuffleEnabled);
    publishQueue(previousIndex);
    Q_EMIT queueChanged();
    startTrack(track);
}

void StudioPlayer::togglePlayPause()
{
    // Pausing needs no output, so the device is made ready just when this call will lead to sound.
    if (m_playbackState != PlaybackState::playing)
        prepareOutputForPlayback();
    if (m_playbackState != PlaybackState::stopped) {
        m_engine->togglePlayPause();
        return;
    }
    // After a stop the current track starts again from the beginning, with the queue and the
    // current track left as they are.
    if (m_currentTrack) {
        m_engine->play(*m_currentTrack, 0);
        return;
    }
    // Nothing has been played yet: the first track shown starts, or the library's first when
    // nothing is shown. With both empty nothing happens.
    const QList<AudioTrack> shown = m_library.shownTracks();
    const QList<AudioTrack> context = shown.isEmpty() ? m_library.libraryTracks() : shown;
    if (!context.isEmpty())
        playTrack(context.first(), context);
}

void StudioPlayer::play()
{
    // Unlike togglePlayPause(), this does nothing while already playing, so a repeated call cannot
    // pause.
    if (m_playbackState == PlaybackState::paused) {
        prepareOutputForPlayback();
        m_engine->resume();
    }
    else if (m_playbackState == PlaybackState::stopped)
        togglePlayPause();
}

void StudioPlayer::pause()
{
    m_engine->pause();
}

// Asks the queue for its next step and carries it out. `userInitiated` tells a skip from a track
// that ended by itself.
void StudioPlayer::playNext(bool userInitiated)
{
    const int previousIndex = m_queue.index();
    const PlayQueue::Step step = m_queue.next(userInitiated, m_settings.config().repeatMode, m_currentTrack);
    publishQueue(previousIndex);
    switch (step.action) {
    // The same track again: it counts as another play, but the current track stays and
    // trackStarted is not emitted.
    case PlayQueue::Step::Action::replayCurrent:
        prepareOutputForPlayback();
        m_engine->play(*step.track, 0);
        m_library.played(step.track->id);
        break;
    case PlayQueue::Step::Action::start:
        startTrack(*step.track);
        break;
    case PlayQueue::Step::Action::stop:
        m_engine->stop();
        restoreServerRate(); // between the queue's tracks the rate stays, so that none of them waits for it
        Q_EMIT statusChanged();
        break;
    case PlayQueue::Step::Action::seekToStart:
    case PlayQueue::Step::Action::nothing:
        break;
    }
}

void StudioPlayer::playPrevious()
{
    // Well into a track, "previous" means its beginning; the queue is asked for an earlier track
    // only when the position is not past the threshold or there is no current track.
    if (m_clockState.currentTime() > restartThresholdSeconds && m_currentTrack) {
        m_engine->seek(0);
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

std::optional<AudioTrack> StudioPlayer::peekNextQueuedTrack() const
{
    // Uses the same repeat mode and current track that playNext() passes, so that the preloaded
    // track agrees with the one the queue would go to.
    return m_queue.peekNext(m_settings.config().repeatMode, m_currentTrack);
}

void StudioPlayer::seek(double seconds)
{
    m_engine->seek(seconds);
    // The clock and the lyrics jump at once instead of waiting for the engine's next progress
    // report.
    m_clockState.setCurrentTime(seconds);
    m_lyricsState.updatePlaybackTime(seconds);
}

// Sends the volume to one place. At 0.6 with a hardware control, the engine stays at 1.0 and the
// control gets 0.6; on a direct output with neither a control nor software volume, the engine
// stays at 1.0 and 0.6 has no effect; otherwise the engine scales by 0.6. Nothing is stored here.
void StudioPlayer::applyVolume(float volume)
{
    if (usesHardwareVolume()) {
        m_engine->setVolume(1.0f);
        if (!m_hardwareVolume->setVolume(volume))
            m_logger.warn(QStringLiteral("The direct output's %1 control refused the volume").arg(m_hardwareVolume->controlName()),
                          QStringLiteral("audio"));
    } else {
        m_engine->setVolume(isVolumeFixed() ? 1.0f : volume);
    }
    Q_EMIT volumeChanged();
}

// ---- where the sound goes ----

QString StudioPlayer::directOutputUID() const
{
    // The route holds the bare PCM name; the prefix is put back to match the form kept in the
    // settings, so "hw:1,0" becomes "alsa:hw:1,0".
    return m_route.isTaken() ? QString::fromLatin1(alsaOutputPrefix) + m_route.pcmName() : QString();
}

bool StudioPlayer::isVolumeFixed() const
{
    // On a direct output with software volume off, either this or usesHardwareVolume() is true,
    // depending on whether a mixer control was found. In other cases both are false and the engine
    // scales the samples.
    return m_route.isTaken() && !m_hardwareVolume && !m_settings.softwareVolumeEnabled();
}

bool StudioPlayer::usesHardwareVolume() const
{
    return m_route.isTaken() && m_hardwareVolume && !m_settings.softwareVolumeEnabled();
}

QString StudioPlayer::volumeFixedText() const
{
    return m_language.t(QStringLiteral("Volume is fixed at 100% to keep the path bit-perfect. Turn the sound down on the "
                                       "amplifier, or switch on Software Volume in the DAC studio."),
                        QStringLiteral("Yolun bit-perfect kalması için ses %100'de sabit. Sesi amfiden kısın ya da DAC "
                                       "stüdyosunda Yazılım Ses Düzeyi'ni açın."));
}

std::optional<DirectOutputPath> StudioPlayer::directOutputPath() const
{
    if (!m_route.isTaken())
        return std::nullopt;
    return m_directPath;
}

// Makes the route match the chosen output. A UID without the ALSA prefix, an empty one included,
// means the sound server. If the device cannot be taken, the setting is left alone and the sound
// server plays.
void StudioPlayer::followChosenOutput()
{
    const QString uid = m_settings.directOutputUID();
    const QString prefix = QString::fromLatin1(alsaOutputPrefix);
    const QString pcmName = uid.startsWith(prefix) ? uid.mid(prefix.size()) : QString();
    if (pcmName == m_route.pcmName())
        return;
    // One direct output is let go of before another is taken: both may be the same card.
    leaveDirectOutput();
    if (!pcmName.isEmpty()) {
        restoreServerRate(); // a direct output opens at the track's rate by itself
        QString problem;
        std::unique_ptr<AudioOutput> direct = m_route.take(pcmName, &problem);
        if (direct) {
            // The format and the resampler are not known until playback starts;
            // noteDirectOutputStarted() fills them in.
            m_directPath = DirectOutputPath {uid, std::nullopt, {}, std::nullopt};
            m_hardwareVolume = AlsaMixerVolume::forPcm(pcmName);
            // The engine hands back the output it had, the sound server's, which is kept here
            // until leaveDirectOutput() returns it.
            m_serverOutput = m_engine->replaceOutput(std::move(direct));
            m_logger.info(QStringLiteral("Playing to the direct output %1").arg(uid), QStringLiteral("audio"));
        } else {
            fallBackToSoundServer(problem);
        }
    }
    // Must follow the changes to the route and the mixer control, because both decide where the
    // volume goes.
    applyVolume(m_settings.config().volume);
    Q_EMIT outputRouteChanged();
    Q_EMIT directOutputPathChanged();
}

// Puts the sound server's output back into the engine. The direct output that replaceOutput()
// returns is discarded, which destroys it before the route is left. Applying the volume and
// emitting the signals is up to the caller.
void StudioPlayer::leaveDirectOutput()
{
    if (!m_route.isTaken())
        return;
    // The device is closed before its card is given back.
    m_engine->replaceOutput(std::move(m_serverOutput));
    m_route.leave();
    m_hardwareVolume.reset();
    m_directPath = {};
}

// Has to run before the engine plays or resumes. When the route cannot get its device, the player
// moves to the sound server first, so the request to play still goes ahead.
void StudioPlayer::prepareOutputForPlayback()
{
    QString problem;
    if (m_route.playbackStarting(&problem))
        return;
    leaveDirectOutput();
    fallBackToSoundServer(problem);
    // On the direct output the engine may have stood at 1.0; without this, a stored volume of 0.3
    // would come out of the sound server at full level.
    applyVolume(m_settings.config().volume);
    Q_EMIT outputRouteChanged();
    Q_EMIT directOutputPathChanged();
}

// Only reports the change; the callers have already left the direct output. `problem` becomes the
// first half of the sentence, before the semicolon.
void StudioPlayer::fallBackToSoundServer(const QString& problem)
{
    const QString message = m_language.t(QStringLiteral("%1; playing through the sound server instead."),
                                         QStringLiteral("%1; bunun yerine ses sunucusu üzerinden çalınıyor."))
                                .arg(problem);
    m_logger.warn(message, QStringLiteral("audio"));
    m_toasts.show(message, true);
}

// Records what the direct output runs at once it plays. The new values are gathered in a copy and
// compared, so a start that changes nothing emits no signal.
void StudioPlayer::noteDirectOutputStarted()
{
    if (!m_route.isTaken())
        return;
    AudioOutput& output = m_engine->output();
    DirectOutputPath path = m_directPath;
    // If the device ran at 44100 Hz and now runs at 96000, `reopened` holds 44100 and 96000;
    // another start at 96000 clears it. On the first start there is no earlier format, so neither
    // branch applies.
    const std::optional<AudioStreamFormat> format = output.deviceFormat();
    if (format && m_directPath.deviceFormat && !format->matches(*m_directPath.deviceFormat))
        path.reopened = DirectOutputPath::Reopening {m_directPath.deviceFormat->sampleRate, format->sampleRate};
    else if (format && m_directPath.deviceFormat)
        path.reopened.reset();
    path.deviceFormat = format;
    path.resamplerName = output.resamplerName();
    if (path == m_directPath)
        return;
    m_directPath = std::move(path);
    Q_EMIT directOutputPathChanged();
}

// Changes what is heard without touching the settings; setVolume() is the one that also stores it.
void StudioPlayer::setVolumeRealtime(float volume)
{
    applyVolume(std::clamp(volume, 0.0f, 1.0f));
}

void StudioPlayer::setVolume(float volume)
{
    const float clamped = std::clamp(volume, 0.0f, 1.0f);
    applyVolume(clamped);
    // The ends are kept exactly however near the stored volume is: at 1 the samples are left alone,
    // and the next start must not bring back a 0.999 that scales them.
    const bool atAnEnd = clamped == 0.0f || clamped == 1.0f;
    const float stored = m_settings.config().volume;
    // Moves smaller than the step are heard but not stored, so the stored volume may lag slightly
    // behind. A stored 0.999 still becomes 1 when the volume is set to 1.
    const bool store = std::abs(clamped - stored) >= volumeStoreStep || (atAnEnd && clamped != stored);
    m_settings.change(
        [&](MusicAppConfig& config) {
            if (store)
                config.volume = clamped;
        },
        StudioSettings::Save::afterPause);
    Q_EMIT statusChanged();
}

void StudioPlayer::enqueuePlayNext(const AudioTrack& track)
{
    const int previousIndex = m_queue.index();
    m_queue.insertNext(track);
    publishQueue(previousIndex);
    Q_EMIT queueChanged();
    // The track that follows may now be a different one; a preload made earlier would otherwise
    // lead the engine to the old choice.
    m_engine->refreshGaplessPreload();
    m_toasts.show(m_language.t(QStringLiteral("Queued next: %1"), QStringLiteral("Sırada çalınacak: %1")).arg(track.title));
}

void StudioPlayer::enqueueEnd(const AudioTrack& track)
{
    m_queue.append(track);
    publishQueue(m_queue.index());
    Q_EMIT queueChanged();
    m_engine->refreshGaplessPreload();
    m_toasts.show(m_language.t(QStringLiteral("Added to queue: %1"), QStringLiteral("Kuyruğa eklendi: %1")).arg(track.title));
}

void StudioPlayer::removeFromQueue(int index)
{
    const int previousIndex = m_queue.index();
    // When the queue removes nothing, no signal is sent and the preload stays.
    if (!m_queue.remove(index))
        return;
    publishQueue(previousIndex);
    Q_EMIT queueChanged();
    m_engine->refreshGaplessPreload();
}

void StudioPlayer::toggleShuffle()
{
    m_settings.change([](MusicAppConfig& config) { config.shuffleEnabled = !config.shuffleEnabled; }, StudioSettings::Save::now);
    const int previousIndex = m_queue.index();
    // Reorders the queue around the current track when shuffle was just switched on. Switching it
    // off leaves the present order.
    if (m_settings.config().shuffleEnabled && m_queue.shuffleAround(m_currentTrack)) {
        publishQueue(previousIndex);
        Q_EMIT queueChanged();
    }
    m_engine->refreshGaplessPreload();
}

void StudioPlayer::cycleRepeatMode()
{
    m_settings.change([](MusicAppConfig& config) { config.repeatMode = config.repeatMode.next(); }, StudioSettings::Save::now);
    // The repeat mode takes part in choosing the next track, so the preload can be out of date
    // even though the queue has not changed.
    m_engine->refreshGaplessPreload();
}

// Asks PipeWire to run at the playing track's rate. Called at each change to playing, it does
// nothing on a direct output, before a format is connected, or when the output is not the "pulse"
// one.
void StudioPlayer::followTrackRate()
{
    const std::optional<AudioStreamFormat>& format = m_engine->connectedFormat();
    if (!m_settings.followsFileRate() || m_rateFollowingRefused || m_route.isTaken() || !format
        || m_engine->output().name() != u"pulse")
        return;
    if (!m_rateFollower)
        m_rateFollower = std::make_unique<PipeWireRateFollower>();
    if (m_rateFollower->follow(format->sampleRate))
        return;
    // Remembered so that the warning appears once rather than at each following track.
    m_rateFollowingRefused = true;
    const QString message = m_language.t(QStringLiteral("PipeWire did not take the track's rate; the sound server resamples it."),
                                         QStringLiteral("PipeWire parçanın hızını almadı; ses sunucusu onu dönüştürüyor."));
    m_logger.warn(message, QStringLiteral("audio"));
    m_toasts.show(message, true);
}

// Gives the server's rate back and drops the follower; followTrackRate() makes a new one when
// needed. Without a follower there is nothing to undo, so callers need not check first.
void StudioPlayer::restoreServerRate()
{
    if (!m_rateFollower)
        return;
    m_rateFollower->restore();
    m_rateFollower.reset();
}
