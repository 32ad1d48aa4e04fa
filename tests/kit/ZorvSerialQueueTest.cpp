/*
 * Tests a queue that runs its jobs in order on one thread of its own: async() adds a job, sync()
 * adds one and waits for it, and flush() waits for those queued before it. Jobs change plain
 * variables without a lock, which is sound because a single thread runs them and the test reads
 * the results after flush() or sync() has returned.
 */
#include "kit/concurrency/ZorvSerialQueue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace {

TEST(ZorvSerialQueue, runsJobsOneAtATimeInTheOrderQueued)
{
    ZorvSerialQueue queue(QStringLiteral("com.zorvantis.test.queue"));
    std::vector<int> order; // touched only by the queue's thread until flush() returns
    std::atomic<int> running = 0;
    std::atomic<bool> overlapped = false;
    for (int i = 0; i < 200; ++i) {
        queue.async([&, i] {
            // A count other than 0 means that another job has started and not yet finished.
            if (running.fetch_add(1) != 0)
                overlapped = true;
            order.push_back(i);
            running.fetch_sub(1);
        });
    }
    queue.flush();
    ASSERT_EQ(order.size(), 200u);
    for (int i = 0; i < 200; ++i)
        EXPECT_EQ(order[static_cast<std::size_t>(i)], i);
    EXPECT_FALSE(overlapped);
}

TEST(ZorvSerialQueue, syncWaitsForItsJobAndEverythingBefore)
{
    ZorvSerialQueue queue(QStringLiteral("com.zorvantis.test.queue"));
    std::atomic<int> done = 0;
    for (int i = 0; i < 10; ++i)
        queue.async([&] {
            // Lets other threads run in the middle of a job, which gives a sync() that didn't wait
            // its turn more chance to see a count below 10.
            std::this_thread::yield();
            ++done;
        });
    int seenBySync = -1;
    queue.sync([&] { seenBySync = done.load(); });
    EXPECT_EQ(seenBySync, 10);
}

TEST(ZorvSerialQueue, jobsRunOnOneThreadThatIsNotTheCaller)
{
    ZorvSerialQueue queue(QStringLiteral("com.zorvantis.test.queue"));
    std::thread::id first, second;
    queue.sync([&] { first = std::this_thread::get_id(); });
    queue.sync([&] { second = std::this_thread::get_id(); });
    EXPECT_EQ(first, second);
    EXPECT_NE(first, std::this_thread::get_id());
}

TEST(ZorvSerialQueue, concurrentProducersAreAllServed)
{
    ZorvSerialQueue queue(QStringLiteral("com.zorvantis.test.queue"));
    int total = 0; // only the queue's thread writes it
    std::vector<std::thread> producers;
    for (int p = 0; p < 4; ++p)
        producers.emplace_back([&] {
            for (int i = 0; i < 250; ++i)
                queue.async([&] { ++total; });
        });
    // Joining first makes sure that the 4 × 250 jobs are queued before flush(), which can't wait
    // for jobs added later.
    for (std::thread& producer : producers)
        producer.join();
    queue.flush();
    EXPECT_EQ(total, 1000);
}

} // namespace
