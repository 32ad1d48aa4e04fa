#pragma once

#include "core/audio/output/pulse/PulseMainLoop.h"

#include <pulse/operation.h>

// One pending request to the sound server; dropping it does not cancel the request, only our
// reference. Caller must hold the main loop's lock for every member and the destructor.
class PulseOperation {
public:
    // Takes over the reference libpulse returned (which is null when the request could not be sent).
    explicit PulseOperation(pa_operation* operation) noexcept : m_operation(operation) {}
    ~PulseOperation();
    PulseOperation(const PulseOperation&) = delete;
    PulseOperation& operator=(const PulseOperation&) = delete;

    explicit operator bool() const noexcept { return m_operation != nullptr; }

    // Waits until the server answered or the connection was lost (the operation is then cancelled);
    // returns at once for a request that could not be sent. Never called from a callback.
    void wait(PulseMainLoop& loop) noexcept;

private:
    pa_operation* m_operation;
};
