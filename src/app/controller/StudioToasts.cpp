#include "app/controller/StudioToasts.h"

StudioToasts::StudioToasts(TaskClock& clock, QObject* parent)
    : QObject(parent)
    , m_dismissTask(clock)
{
}

void StudioToasts::show(const QString& message, bool isError)
{
    m_dismissTask.cancel();
    set(message, isError);
    // The error mark stays through the fade-out, so the banner does not change colour as it goes.
    m_dismissTask.schedule(seconds, [this] { set(std::nullopt, m_isError); });
}

void StudioToasts::set(std::optional<QString> message, bool isError)
{
    if (message != m_message) {
        m_message = std::move(message);
        Q_EMIT messageChanged();
    }
    if (isError != m_isError) {
        m_isError = isError;
        Q_EMIT isErrorChanged();
    }
}
