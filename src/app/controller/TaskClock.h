#pragma once

#include <QtGlobal>

#include <functional>

// Time for the controller's deferred work: a monotonic reading and one-shot tasks run on the main
// thread after a delay. The application uses the real clock (SystemTaskClock); tests drive a manual one
// so that debounces can be checked without sleeping.
//
// Main thread only.
class TaskClock {
public:
    using TaskID = quint64;

    virtual ~TaskClock() = default;

    // Seconds since an arbitrary fixed moment; never goes back.
    virtual double now() const = 0;
    // Runs `task` once, on the main thread, `delaySeconds` from now, unless cancelled first.
    virtual TaskID runAfter(double delaySeconds, std::function<void()> task) = 0;
    // Unknown or finished tasks are ignored.
    virtual void cancel(TaskID task) = 0;
};
