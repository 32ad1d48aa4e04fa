/*
 * Wraps the clock's one-shot timers, holding the id of the one still pending.
 */
#include "app/controller/DeferredTask.h"

void DeferredTask::schedule(double delaySeconds, std::function<void()> task)
{
    cancel();
    m_pending = m_clock.runAfter(delaySeconds, [this, task = std::move(task)] {
        // Cleared before the task runs, so the task can schedule again without losing the new id.
        m_pending.reset();
        task();
    });
}

void DeferredTask::cancel()
{
    if (m_pending)
        m_clock.cancel(*m_pending);
    m_pending.reset();
}
