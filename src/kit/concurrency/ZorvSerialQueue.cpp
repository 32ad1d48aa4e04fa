/*
 * Callers append jobs to a deque under a mutex, and one worker thread takes them from the front.
 * sync() is built on async() and flush() on sync(), so both wait their turn behind the earlier
 * jobs.
 */
#include "kit/concurrency/ZorvSerialQueue.h"

#include <pthread.h>

#include <future>

// The thread starts here, so m_worker is declared last: run() needs the other members to exist
// already.
ZorvSerialQueue::ZorvSerialQueue(QString label)
    : m_label(std::move(label))
    , m_worker([this] { run(); })
{
}

ZorvSerialQueue::~ZorvSerialQueue()
{
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
        m_jobs.clear();
    }
    m_wakeUp.notify_one();
    m_worker.join();
}

void ZorvSerialQueue::async(std::function<void()> job)
{
    {
        std::lock_guard lock(m_mutex);
        m_jobs.push_back(std::move(job));
    }
    m_wakeUp.notify_one();
}

void ZorvSerialQueue::sync(std::function<void()> job)
{
    std::promise<void> done;
    async([&job, &done] {
        job();
        done.set_value();
    });
    done.get_future().wait();
}

void ZorvSerialQueue::flush()
{
    sync([] {});
}

void ZorvSerialQueue::run()
{
    // Linux keeps at most 15 characters of a thread name: the end of the label is the telling part.
    const QByteArray name = m_label.toUtf8().right(15);
    pthread_setname_np(pthread_self(), name.constData());

    for (;;) {
        std::function<void()> job;
        {
            std::unique_lock lock(m_mutex);
            m_wakeUp.wait(lock, [this] { return m_stopping || !m_jobs.empty(); });
            if (m_stopping)
                return;
            job = std::move(m_jobs.front());
            m_jobs.pop_front();
        }
        // Runs with the mutex released, so a job may itself call async() without deadlocking.
        job();
    }
}
