/*
 * Runs delayed tasks on Qt timers, keeping each one in m_pending under its id until it fires or is
 * cancelled.
 */
#include "app/controller/SystemTaskClock.h"

#include <QTimer>

#include <cmath>

SystemTaskClock::SystemTaskClock()
{
    m_elapsed.start();
}

SystemTaskClock::~SystemTaskClock() = default;

double SystemTaskClock::now() const
{
    return static_cast<double>(m_elapsed.nsecsElapsed()) / 1e9;
}

TaskClock::TaskID SystemTaskClock::runAfter(double delaySeconds, std::function<void()> task)
{
    const TaskID id = ++m_lastID;
    auto* timer = new QTimer(&m_timerParent);
    timer->setSingleShot(true);
    timer->setTimerType(Qt::PreciseTimer);
    QObject::connect(timer, &QTimer::timeout, timer, [this, id, timer, task = std::move(task)] {
        // The id goes first, so a task that cancels itself finds nothing. deleteLater is needed
        // because the timer owns the running lambda.
        m_pending.remove(id);
        timer->deleteLater();
        task();
    });
    m_pending.insert(id, timer);
    // Rounded up so a task is not asked for early: 0.0004 s becomes 1 ms. Negative delays become
    // 0.
    timer->start(static_cast<int>(std::ceil(std::max(0.0, delaySeconds) * 1000)));
    return id;
}

void SystemTaskClock::cancel(TaskID task)
{
    // take yields null for an unknown or finished id, so cancelling twice does nothing.
    if (QTimer* timer = m_pending.take(task)) {
        timer->stop();
        timer->deleteLater();
    }
}
