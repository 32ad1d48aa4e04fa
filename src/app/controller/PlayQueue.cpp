/*
 * Keeps a list of tracks and a current index, and answers each transport request with a Step for
 * the caller to carry out. startFrom and shuffleAround replace the list and choose the index; next
 * and previous move the index and hand back the track found there. peekNext reads the same state
 * without moving it. Edits shift the index where needed so that it stays on the same entry.
 */
#include "app/controller/PlayQueue.h"

#include <algorithm>

PlayQueue::PlayQueue() : m_random(std::random_device {}()) {}

PlayQueue::PlayQueue(std::uint32_t shuffleSeed) : m_random(shuffleSeed) {}

// The result is built in a separate list, so shuffleAround can pass m_entries itself as `others`.
// Every entry with the first track's id is left out, so repeated copies of it shrink the queue.
QList<AudioTrack> PlayQueue::shuffledWithout(const AudioTrack& first, const QList<AudioTrack>& others)
{
    QList<AudioTrack> queue;
    queue.reserve(others.size() + 1);
    queue.append(first);
    for (const AudioTrack& track : others)
        if (track.id != first.id)
            queue.append(track);
    // The first track is already in the list, so begin() + 1 is valid even when `others` is empty.
    std::shuffle(queue.begin() + 1, queue.end(), m_random);
    return queue;
}

void PlayQueue::startFrom(const AudioTrack& track, const QList<AudioTrack>& context, bool shuffle)
{
    if (context.isEmpty()) {
        m_entries = {track};
        m_index = 0;
    } else if (shuffle) {
        m_entries = shuffledWithout(track, context);
        m_index = 0;
    } else {
        m_entries = context;
        const auto found = std::find_if(context.cbegin(), context.cend(),
                                        [&](const AudioTrack& entry) { return entry.id == track.id; });
        m_index = found == context.cend() ? 0 : static_cast<int>(found - context.cbegin());
    }
}

PlayQueue::Step PlayQueue::next(bool userInitiated, RepeatMode repeat, const std::optional<AudioTrack>& current)
{
    if (m_entries.isEmpty())
        return {};
    // Repeat-one holds only when a track ends by itself; a user's Next still moves on.
    if (!userInitiated && repeat == RepeatMode::one && current)
        return {Step::Action::replayCurrent, current};
    // With the index at -1, after append alone has filled the queue, this step leads to entry 0.
    if (m_index + 1 < m_entries.size()) {
        ++m_index;
        return {Step::Action::start, m_entries[m_index]};
    }
    // At the last entry a user's Next wraps to the first in any repeat mode; a track that ended by
    // itself wraps only with repeat-all.
    if (repeat != RepeatMode::all && !userInitiated)
        return {Step::Action::stop, std::nullopt};
    m_index = 0;
    return {Step::Action::start, m_entries[0]};
}

PlayQueue::Step PlayQueue::previous(RepeatMode repeat)
{
    if (m_entries.isEmpty())
        return {};
    if (m_index < 1) {
        if (repeat != RepeatMode::all)
            return {Step::Action::seekToStart, std::nullopt};
        m_index = static_cast<int>(m_entries.size()) - 1;
    } else {
        --m_index;
    }
    return {Step::Action::start, m_entries[m_index]};
}

std::optional<AudioTrack> PlayQueue::peekNext(RepeatMode repeat, const std::optional<AudioTrack>& current) const
{
    if (m_entries.isEmpty())
        return std::nullopt;
    if (repeat == RepeatMode::one)
        return current;
    if (m_index + 1 < m_entries.size())
        return m_entries[m_index + 1];
    if (repeat == RepeatMode::all)
        return m_entries.first();
    return std::nullopt;
}

void PlayQueue::followTo(const AudioTrack& track)
{
    const auto found = std::find_if(m_entries.cbegin(), m_entries.cend(),
                                    [&](const AudioTrack& entry) { return entry.id == track.id; });
    if (found != m_entries.cend())
        m_index = static_cast<int>(found - m_entries.cbegin());
}

void PlayQueue::insertNext(const AudioTrack& track)
{
    if (m_entries.isEmpty()) {
        m_entries = {track};
        m_index = 0;
        return;
    }
    // Index 2 of 5 entries gives position 3; index -1 gives 0, so the track is still the one
    // next() starts.
    const qsizetype position = std::clamp<qsizetype>(m_index + 1, 0, m_entries.size());
    m_entries.insert(position, track);
}

void PlayQueue::append(const AudioTrack& track)
{
    m_entries.append(track);
}

bool PlayQueue::remove(int index)
{
    if (index < 0 || index >= m_entries.size() || index == m_index)
        return false;
    m_entries.removeAt(index);
    // Removing entry 1 while entry 3 plays moves the index to 2, which is the same track.
    if (index < m_index)
        --m_index;
    return true;
}

bool PlayQueue::shuffleAround(const std::optional<AudioTrack>& current)
{
    if (!current || m_entries.size() <= 1)
        return false;
    m_entries = shuffledWithout(*current, m_entries);
    m_index = 0;
    return true;
}
