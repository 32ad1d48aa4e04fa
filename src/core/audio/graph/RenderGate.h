#pragma once

#include <atomic>
#include <thread>

// Lets a control thread change what the real-time render reads without the render ever waiting:
// the render enters the gate for each block and, when the gate is closed, outputs silence instead. A
// Suspension closes the gate and waits (briefly spinning) until a render in progress has left.
class RenderGate {
public:
    // Real-time thread: false when closed; then the block is rendered silent and leave() not called.
    bool enter() noexcept
    {
        m_busy.store(true);
        if (m_closed.load() > 0) {
            m_busy.store(false);
            return false;
        }
        return true;
    }
    void leave() noexcept { m_busy.store(false); }

    // Control threads; may nest.
    class Suspension {
    public:
        explicit Suspension(RenderGate& gate) : m_gate(gate)
        {
            m_gate.m_closed.fetch_add(1);
            while (m_gate.m_busy.load())
                std::this_thread::yield();
        }
        ~Suspension() { m_gate.m_closed.fetch_sub(1); }
        Suspension(const Suspension&) = delete;
        Suspension& operator=(const Suspension&) = delete;

    private:
        RenderGate& m_gate;
    };

private:
    // Sequentially consistent on both sides: either the render sees the gate closed, or the control
    // thread sees the render busy.
    std::atomic<bool> m_busy {false};
    std::atomic<int> m_closed {0};
};
