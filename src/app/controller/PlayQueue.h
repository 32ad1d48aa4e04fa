#pragma once

#include "core/config/RepeatMode.h"
#include "core/model/AudioTrack.h"

#include <QList>

#include <optional>
#include <random>

// The play queue and its rules for what comes next: a list of tracks with the index of the current
// entry (-1 before anything was queued). Pure: it decides, the controller plays.
class PlayQueue {
public:
    // What the transport should do after a next or previous request.
    struct Step {
        enum class Action { nothing, replayCurrent, start, stop, seekToStart };
        Action action = Action::nothing;
        std::optional<AudioTrack> track; // with start
    };

    PlayQueue();
    // A fixed seed makes the shuffles repeatable (tests).
    explicit PlayQueue(std::uint32_t shuffleSeed);

    const QList<AudioTrack>& entries() const { return m_entries; }
    int index() const { return m_index; }
    bool isEmpty() const { return m_entries.isEmpty(); }

    // The queue for playing `track` from `context`: the context in its order at the track's position
    // (0 when it is not there), or with shuffle the track followed by the rest of the context in random
    // order. An empty context queues the track alone.
    void startFrom(const AudioTrack& track, const QList<AudioTrack>& context, bool shuffle);

    // Next: `userInitiated` is false when a track ended by itself.
    Step next(bool userInitiated, RepeatMode repeat, const std::optional<AudioTrack>& current);
    // Previous, once the restart rule (more than a few seconds played) has been looked at by the caller.
    Step previous(RepeatMode repeat);
    // What next(false, …) will choose, for gapless preloading; none when it would stop or replay nothing.
    std::optional<AudioTrack> peekNext(RepeatMode repeat, const std::optional<AudioTrack>& current) const;

    // The player moved on to `track` by itself: the index follows it when it is queued.
    void followTo(const AudioTrack& track);

    // Queue editing. insertNext on an empty queue makes `track` the current entry without playing it.
    void insertNext(const AudioTrack& track);
    void append(const AudioTrack& track);
    // False for an index outside the queue or the current entry, which cannot be removed.
    bool remove(int index);
    // `current` followed by every other entry in random order, index 0. False (nothing changed) when
    // there is no current track or at most one entry.
    bool shuffleAround(const std::optional<AudioTrack>& current);

private:
    QList<AudioTrack> shuffledWithout(const AudioTrack& first, const QList<AudioTrack>& others);

    QList<AudioTrack> m_entries;
    int m_index = -1;
    std::mt19937 m_random;
};
