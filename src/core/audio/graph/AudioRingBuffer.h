#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <vector>

// A single-producer, single-consumer ring of interleaved float frames. The producer and the consumer
// may run at the same time on two threads without locks; anything else (resize, clear) needs both
// sides quiet.
class AudioRingBuffer {
public:
    // Not real-time safe (allocates). Capacity is rounded up to a power of two; clears the ring.
    void resize(std::size_t frameCapacity, int channelCount);
    // Both sides quiet: drops everything buffered.
    void clear();

    int channelCount() const { return m_channels; }
    std::size_t capacity() const { return m_capacity; }

    // Producer side.
    std::size_t writableFrames() const;
    std::size_t write(const float* interleaved, std::size_t frameCount);

    // Consumer side.
    std::size_t readableFrames() const;
    std::size_t read(float* interleaved, std::size_t frameCount);

private:
    std::vector<float> m_samples;
    std::size_t m_capacity = 0; // frames, a power of two
    int m_channels = 0;
    std::atomic<std::uint64_t> m_readFrame {0};
    std::atomic<std::uint64_t> m_writeFrame {0};
};
