/*
 * Checks how a play queue is filled, stepped, edited, shuffled and kept in line with the player,
 * judged by its index and the steps it returns. The tests draw on one shared pool of tracks,
 * because queue entries are compared with tracks fetched separately and must carry the same ids.
 * Many start from an unshuffled queue standing at a chosen entry, run an operation and read the
 * index back. The index is -1 while nothing is current. A step names an action and, when a track
 * is to start or replay, that track.
 */
#include "app/controller/PlayQueue.h"

#include "support/TrackFixtures.h"

#include <gtest/gtest.h>

#include <QSet>

namespace {

using Action = PlayQueue::Step::Action;

// The same tracks for every use (a sample track gets a new id each time it is made).
const QList<AudioTrack>& pool()
{
    // Built once, on the first call, so track(2) and tracks(5)[2] are the same track with the same
    // id. Valid indexes run from 0 to 99.
    static const QList<AudioTrack> tracks = [] {
        QList<AudioTrack> list;
        for (int i = 0; i < 100; ++i)
            list.append(sampleTrack(i));
        return list;
    }();
    return tracks;
}

const AudioTrack& track(int index)
{
    return pool()[index];
}

QList<AudioTrack> tracks(int count)
{
    // Takes a prefix of the pool, so entry i of the result equals track(i). Asking for more than
    // 100 still gives 100.
    return pool().mid(0, count);
}

// A queue of `count` tracks standing at `index`.
PlayQueue queueAt(int count, int index)
{
    // The index must lie within 0 to count - 1, so this helper cannot build an empty queue.
    // Without shuffling, entry i stays track(i), which the editing and following tests rely on.
    const QList<AudioTrack> list = tracks(count);
    PlayQueue queue(7);
    queue.startFrom(list[index], list, false);
    return queue;
}

TEST(PlayQueueTest, startsAtTheChosenTrackOfItsContext)
{
    const QList<AudioTrack> list = tracks(5);
    PlayQueue queue(1);
    queue.startFrom(list[3], list, false);
    EXPECT_EQ(queue.entries(), list);
    EXPECT_EQ(queue.index(), 3);

    queue.startFrom(track(99), list, false); // not in the context: the queue starts at its head
    EXPECT_EQ(queue.entries(), list);
    EXPECT_EQ(queue.index(), 0);

    // With an empty context the chosen track becomes the whole queue.
    queue.startFrom(list[2], {}, false);
    EXPECT_EQ(queue.entries(), QList<AudioTrack> {list[2]});
    EXPECT_EQ(queue.index(), 0);
}

TEST(PlayQueueTest, shufflePutsTheChosenTrackFirstAndKeepsEveryOtherOnce)
{
    const QList<AudioTrack> list = tracks(10);
    PlayQueue queue(42);
    queue.startFrom(list[6], list, true);
    ASSERT_EQ(queue.entries().size(), 10);
    EXPECT_EQ(queue.index(), 0);
    EXPECT_EQ(queue.entries().first(), list[6]);
    // Ten entries with ten distinct ids mean that the shuffle neither doubled a track nor dropped
    // one in exchange.
    QSet<QUuid> ids;
    for (const AudioTrack& track : queue.entries())
        ids.insert(track.id);
    EXPECT_EQ(ids.size(), 10);
}

TEST(PlayQueueTest, shuffleGivesEveryOrderOfTheRestAlike)
{
    // Three others have six orders; over 6,000 shuffles each should come about 1,000 times.
    const QList<AudioTrack> list = tracks(4);
    PlayQueue queue(2024);
    QHash<QString, int> orders;
    for (int run = 0; run < 6000; ++run) {
        // Each run starts again from the same unshuffled list, so one shuffle does not build on
        // the last.
        queue.startFrom(list[0], list, true);
        QString order;
        // The key strings together pool indexes, one digit each because only tracks 0 to 3 are
        // used. The order 0, 2, 1, 3 becomes "0213".
        for (const AudioTrack& track : queue.entries())
            order += QString::number(pool().indexOf(track));
        ++orders[order];
    }
    ASSERT_EQ(orders.size(), 6);
    // A fair shuffle gives each order 1,000 times with a standard deviation of about 29 (the root
    // of 6000 × 1/6 × 5/6), so 150 leaves roughly five deviations of room.
    for (auto it = orders.cbegin(); it != orders.cend(); ++it)
        EXPECT_NEAR(it.value(), 1000, 150) << it.key().toStdString();
}

// The count and index set up the queue before the step. For stop and replayCurrent, indexAfter
// equals index, because the queue must not move.
struct NextCase {
    const char* name;
    int count, index;
    bool userInitiated;
    RepeatMode repeat;
    Action action;
    int indexAfter;
};

TEST(PlayQueueTest, nextFollowsTheRepeatRules)
{
    // A track that ended and a user's skip part ways in two places: at the last entry with repeat
    // off, and under repeat one.
    const NextCase cases[] = {
        {"middle, track ended", 3, 1, false, RepeatMode::off, Action::start, 2},
        {"middle, user", 3, 1, true, RepeatMode::off, Action::start, 2},
        {"last, ended, repeat off: stop", 3, 2, false, RepeatMode::off, Action::stop, 2},
        {"last, user, repeat off: wraps", 3, 2, true, RepeatMode::off, Action::start, 0},
        {"last, ended, repeat all: wraps", 3, 2, false, RepeatMode::all, Action::start, 0},
        {"ended, repeat one: replays", 3, 1, false, RepeatMode::one, Action::replayCurrent, 1},
        {"user, repeat one: advances", 3, 1, true, RepeatMode::one, Action::start, 2},
    };
    for (const NextCase& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        PlayQueue queue = queueAt(testCase.count, testCase.index);
        // Copied before the step, so the expected replay track does not depend on what next does
        // to the queue.
        const AudioTrack current = queue.entries()[testCase.index];
        const PlayQueue::Step step = queue.next(testCase.userInitiated, testCase.repeat, current);
        EXPECT_EQ(step.action, testCase.action);
        EXPECT_EQ(queue.index(), testCase.indexAfter);
        // The track is compared just for the actions that carry one; for stop, the action and the
        // index are enough.
        if (step.action == Action::start) {
            EXPECT_EQ(step.track, queue.entries()[testCase.indexAfter]);
        }
        if (step.action == Action::replayCurrent) {
            EXPECT_EQ(step.track, current);
        }
    }
}

struct PreviousCase {
    const char* name;
    int index;
    RepeatMode repeat;
    Action action;
    int indexAfter;
};

TEST(PlayQueueTest, previousMovesBackOrSeeksAtTheFirstEntry)
{
    const PreviousCase cases[] = {
        {"middle", 2, RepeatMode::off, Action::start, 1},
        {"first, repeat off: seek", 0, RepeatMode::off, Action::seekToStart, 0},
        {"first, repeat one: seek", 0, RepeatMode::one, Action::seekToStart, 0},
        {"first, repeat all: last", 0, RepeatMode::all, Action::start, 3},
    };
    // The queue has four entries, so going back from entry 0 under repeat all lands on index 3.
    for (const PreviousCase& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        PlayQueue queue = queueAt(4, testCase.index);
        EXPECT_EQ(queue.previous(testCase.repeat).action, testCase.action);
        EXPECT_EQ(queue.index(), testCase.indexAfter);
    }
}

TEST(PlayQueueTest, peekNextAnswersWhatAnEndedTrackWouldStart)
{
    for (const RepeatMode repeat : {RepeatMode::off, RepeatMode::all, RepeatMode::one}) {
        for (int index = 0; index < 3; ++index) {
            SCOPED_TRACE(repeat.rawValue().toStdString() + " at " + std::to_string(index));
            PlayQueue queue = queueAt(3, index);
            const AudioTrack current = queue.entries()[index];
            // Peeking has to come before next, which moves the index; afterwards the two answers
            // would concern different entries. At index 2 with repeat off, next stops and the peek
            // must be empty.
            const std::optional<AudioTrack> peeked = queue.peekNext(repeat, current);
            const PlayQueue::Step step = queue.next(false, repeat, current);
            EXPECT_EQ(peeked, step.action == Action::stop ? std::nullopt : step.track);
        }
    }
    EXPECT_EQ(PlayQueue(1).peekNext(RepeatMode::all, track(1)), std::nullopt);
}

TEST(PlayQueueTest, emptyQueueDoesNothing)
{
    PlayQueue queue(3);
    EXPECT_EQ(queue.next(true, RepeatMode::all, std::nullopt).action, Action::nothing);
    EXPECT_EQ(queue.previous(RepeatMode::all).action, Action::nothing);
    EXPECT_EQ(queue.index(), -1);
}

TEST(PlayQueueTest, editingKeepsTheCurrentEntry)
{
    PlayQueue queue = queueAt(4, 2);
    // Entry 2 is current, 4 is one past the end and -1 lies before the start; each is refused and
    // leaves the queue as it was.
    EXPECT_FALSE(queue.remove(2)) << "the current entry cannot be removed";
    EXPECT_FALSE(queue.remove(4));
    EXPECT_FALSE(queue.remove(-1));
    // Removing an entry before the current one shifts the index down from 2 to 1, so it still
    // points at track 2.
    EXPECT_TRUE(queue.remove(0));
    EXPECT_EQ(queue.index(), 1);
    EXPECT_EQ(queue.entries()[1], track(2));
    // The queue now holds tracks 1, 2 and 3, so this removes track 3, behind the current entry,
    // and the index stays.
    EXPECT_TRUE(queue.remove(2));
    EXPECT_EQ(queue.index(), 1);

    queue.insertNext(track(50));
    EXPECT_EQ(queue.entries()[2], track(50));
    queue.append(track(51));
    EXPECT_EQ(queue.entries().last(), track(51));
    EXPECT_EQ(queue.index(), 1);
}

TEST(PlayQueueTest, insertingIntoAnEmptyQueueMakesItCurrentAppendingDoesNot)
{
    PlayQueue inserted(1);
    inserted.insertNext(track(1));
    EXPECT_EQ(inserted.index(), 0);
    EXPECT_EQ(inserted.entries().size(), 1);

    PlayQueue appended(1);
    appended.append(track(1));
    EXPECT_EQ(appended.index(), -1);
    // From index -1 the next step goes to entry 0, so an appended track starts on the first
    // request.
    EXPECT_EQ(appended.next(true, RepeatMode::off, std::nullopt).track, track(1));
    EXPECT_EQ(appended.index(), 0);
}

TEST(PlayQueueTest, shufflingAroundTheCurrentTrackPutsItFirst)
{
    PlayQueue queue = queueAt(8, 5);
    const AudioTrack current = queue.entries()[5];
    ASSERT_TRUE(queue.shuffleAround(current));
    EXPECT_EQ(queue.index(), 0);
    EXPECT_EQ(queue.entries().size(), 8);
    EXPECT_EQ(queue.entries().first(), current);
    // Shuffling is refused without a current track to put first, and also for a queue of one,
    // where there is nothing to reorder.
    EXPECT_FALSE(queue.shuffleAround(std::nullopt));
    PlayQueue single = queueAt(1, 0);
    EXPECT_FALSE(single.shuffleAround(single.entries().first()));
}

TEST(PlayQueueTest, followsTheTrackThePlayerMovedTo)
{
    PlayQueue queue = queueAt(4, 0);
    queue.followTo(track(2));
    EXPECT_EQ(queue.index(), 2);
    // Track 77 is not in the queue, so the index stays where the last known track put it.
    queue.followTo(track(77));
    EXPECT_EQ(queue.index(), 2);
}

} // namespace
