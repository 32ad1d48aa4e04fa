/*
 * Turns an asynchronous server request into a blocking one by sleeping on the main loop until the
 * request stops running.
 */
#include "core/audio/output/pulse/PulseOperation.h"

namespace {

void signalLoop(pa_operation*, void* loop)
{
    static_cast<PulseMainLoop*>(loop)->signal();
}

} // namespace

PulseOperation::~PulseOperation()
{
    if (m_operation) {
        pa_operation_set_state_callback(m_operation, nullptr, nullptr);
        pa_operation_unref(m_operation);
    }
}

void PulseOperation::wait(PulseMainLoop& loop) noexcept
{
    if (!m_operation)
        return;
    // The held lock keeps the state from changing before the first check, so no wake-up is lost.
    pa_operation_set_state_callback(m_operation, signalLoop, &loop);
    while (pa_operation_get_state(m_operation) == PA_OPERATION_RUNNING)
        loop.wait();
}
