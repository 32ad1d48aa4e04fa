#pragma once

#include "core/audio/graph/AudioRingBuffer.h"
#include "core/audio/graph/RenderGate.h"

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

// Hands copies of what the graph outputs, in blocks of a fixed size with one float buffer per channel,
// to a callback on a thread of its own. The real-time render only copies into a lock-free ring; when
// the tap thread falls behind, audio is dropped rather than waited for.
class AudioTap {
public:
    // channels[c][i] is sample i of channel c.
    using Block = std::function<void(const float* const* channels, int channelCount, std::size_t frameCount, double sampleRate)>;

    explicit AudioTap(RenderGate& gate);
    ~AudioTap();
    AudioTap(const AudioTap&) = delete;
    AudioTap& operator=(const AudioTap&) = delete;

    // Control thread. install/remove: once remove() returns, the block is not called again.
    void prepare(double sampleRate, int channelCount);
    void install(std::size_t blockFrames, Block block);
    void remove();
    bool isInstalled() const { return m_installed.load(); }

    // Real-time thread, inside the gate.
    void capture(const float* interleaved, std::size_t frameCount) noexcept;

private:
    void deliverLoop();

    RenderGate& m_gate;
    std::mutex m_mutex; // guards the block and the consumer side of the ring; held while delivering
    std::condition_variable m_changed; // a listener installed, or the end
    Block m_block;
    std::size_t m_blockFrames = 0;
    double m_sampleRate = 0;
    std::vector<float> m_interleaved;
    std::vector<std::vector<float>> m_channels;
    std::vector<const float*> m_channelPointers;
    AudioRingBuffer m_ring;
    std::atomic<bool> m_installed {false};
    std::atomic<bool> m_quit {false};
    std::thread m_thread;
};
