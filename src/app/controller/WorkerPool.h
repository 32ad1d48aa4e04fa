#pragma once

#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QThreadPool>

#include <functional>

// Worker threads whose results come back to the main thread: run() hands the job's result to `done`
// with a queued call on `receiver`, or drops it when the receiver is gone by then. Destroying the pool
// waits for the jobs still running; declare it after the state its results touch.
class WorkerPool {
public:
    explicit WorkerPool(const QString& name) { m_pool.setObjectName(name); }
    ~WorkerPool() { m_pool.waitForDone(); }
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    template <typename Result>
    void run(QObject* receiver, std::function<Result()> job, std::function<void(Result)> done);

private:
    QThreadPool m_pool;
};

template <typename Result>
void WorkerPool::run(QObject* receiver, std::function<Result()> job, std::function<void(Result)> done)
{
    const QPointer<QObject> guard(receiver);
    m_pool.start([receiver, guard, job = std::move(job), done = std::move(done)]() mutable {
        Result result = job();
        // `receiver` only names the thread the result goes to; the guard drops it when the receiver is
        // gone by the time the queued call runs.
        QMetaObject::invokeMethod(
            receiver,
            [guard, done = std::move(done), result = std::move(result)]() mutable {
                if (guard)
                    done(std::move(result));
            },
            Qt::QueuedConnection);
    });
}
