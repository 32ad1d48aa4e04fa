#pragma once

#include <chrono>
#include <thread>

// Polls `condition` until it holds or `timeout` passes; returns whether it holds. The timeout only
// bounds a wait for something that must happen, it measures nothing.
template <typename Condition>
bool waitFor(Condition condition, std::chrono::milliseconds timeout = std::chrono::seconds(5))
{
    constexpr auto pollInterval = std::chrono::milliseconds(5);
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline)
            return condition();
        std::this_thread::sleep_for(pollInterval);
    }
    return true;
}
