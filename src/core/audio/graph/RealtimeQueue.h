#pragma once

#include <array>
#include <atomic>
#include <cstddef>

// A fixed-size single-producer, single-consumer queue of small values, safe between the real-time thread
// and one other thread without locks or allocation. clear() needs both sides quiet.
template <typename T, std::size_t Capacity>
class RealtimeQueue {
    static_assert((Capacity & (Capacity - 1)) == 0, "capacity must be a power of two");

public:
    // Producer: false when full.
    bool push(const T& value)
    {
        const std::size_t tail = m_tail.load(std::memory_order_relaxed);
        if (tail - m_head.load(std::memory_order_acquire) == Capacity)
            return false;
        m_items[tail & (Capacity - 1)] = value;
        m_tail.store(tail + 1, std::memory_order_release);
        return true;
    }

    // Consumer: the oldest value without removing it; false when empty.
    bool peek(T& value) const
    {
        const std::size_t head = m_head.load(std::memory_order_relaxed);
        if (head == m_tail.load(std::memory_order_acquire))
            return false;
        value = m_items[head & (Capacity - 1)];
        return true;
    }

    // Consumer: removes the oldest value (after a successful peek).
    void pop() { m_head.store(m_head.load(std::memory_order_relaxed) + 1, std::memory_order_release); }

    void clear()
    {
        m_head.store(0);
        m_tail.store(0);
    }

private:
    std::array<T, Capacity> m_items {};
    std::atomic<std::size_t> m_head {0};
    std::atomic<std::size_t> m_tail {0};
};
