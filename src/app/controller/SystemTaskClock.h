#pragma once

#include "app/controller/TaskClock.h"

#include <QElapsedTimer>
#include <QHash>
#include <QObject>

#include <memory>

class QTimer;

// The real clock: QElapsedTimer for the time, one single-shot QTimer per pending task. Tasks left
// pending when the clock goes away never run.
class SystemTaskClock final : public TaskClock {
public:
    SystemTaskClock();
    ~SystemTaskClock() override;

    double now() const override;
    TaskID runAfter(double delaySeconds, std::function<void()> task) override;
    void cancel(TaskID task) override;

private:
    QElapsedTimer m_elapsed;
    QObject m_timerParent; // owns the pending timers
    QHash<TaskID, QTimer*> m_pending;
    TaskID m_lastID = 0;
};
