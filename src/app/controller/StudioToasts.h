#pragma once

#include "app/controller/DeferredTask.h"

#include <QObject>
#include <QString>

#include <optional>

class TaskClock;

// The message the studio shows for a moment above its transport bar: the newest replaces the one shown
// and is shown for its own full time.
//
// Main thread only; the clock must outlive it.
class StudioToasts : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool isShown READ isShown NOTIFY messageChanged)
    Q_PROPERTY(QString text READ text NOTIFY messageChanged)
    // Whether the message, or the last one shown, reports a failure.
    Q_PROPERTY(bool isError READ isError NOTIFY isErrorChanged)

public:
    static constexpr double seconds = 3.5;

    explicit StudioToasts(TaskClock& clock, QObject* parent = nullptr);

    // None while no message is shown.
    const std::optional<QString>& message() const { return m_message; }
    bool isShown() const { return m_message.has_value(); }
    QString text() const { return m_message.value_or(QString()); }
    bool isError() const { return m_isError; }

    void show(const QString& message, bool isError = false);

Q_SIGNALS:
    void messageChanged();
    void isErrorChanged();

private:
    void set(std::optional<QString> message, bool isError);

    std::optional<QString> m_message;
    bool m_isError = false;
    DeferredTask m_dismissTask;
};
