#pragma once

#include "app/controller/TaskClock.h"

#include <functional>
#include <optional>

// At most one pending task of one kind (a debounce, a toast's dismissal): scheduling cancels the task
// still pending, and a cancelled task never runs. Destroying it cancels the pending task.
//
// Main thread only; the clock must outlive it.
class DeferredTask {
public:
    explicit DeferredTask(TaskClock& clock) : m_clock(clock) {}
    ~DeferredTask() { cancel(); }
    DeferredTask(const DeferredTask&) = delete;
    DeferredTask& operator=(const DeferredTask&) = delete;

    void schedule(double delaySeconds, std::function<void()> task);
    void cancel();
    bool isPending() const { return m_pending.has_value(); }

private:
    TaskClock& m_clock;
    std::optional<TaskClock::TaskID> m_pending;
};
