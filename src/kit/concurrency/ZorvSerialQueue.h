#pragma once

#include <QString>

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

// A serial background queue: one worker thread runs the queued jobs one after another, in the order
// they were queued. Jobs must not throw. Destroying the queue waits for the running job and drops the
// jobs that have not started.
class ZorvSerialQueue {
public:
    explicit ZorvSerialQueue(QString label);
    ~ZorvSerialQueue();
    ZorvSerialQueue(const ZorvSerialQueue&) = delete;
    ZorvSerialQueue& operator=(const ZorvSerialQueue&) = delete;

    const QString& label() const { return m_label; }

    // Queues the job and returns at once.
    void async(std::function<void()> job);
    // Queues the job and returns once it has run. Must not be called from a job of this queue.
    void sync(std::function<void()> job);
    // Returns once every job queued before the call has run. Must not be called from a job of this queue.
    void flush();

private:
    void run();

    const QString m_label;
    std::mutex m_mutex; // guards m_jobs and m_stopping
    std::condition_variable m_wakeUp;
    std::deque<std::function<void()>> m_jobs;
    bool m_stopping = false;
    std::thread m_worker;
};
