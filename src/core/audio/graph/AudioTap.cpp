/*
 * Passes rendered audio to a listener on a separate thread. capture() puts interleaved frames into
 * a ring on the render thread, and deliverLoop() takes out whole blocks, splits them by channel
 * and calls the listener. The mutex holds off the delivery thread and the gate holds off the
 * render thread, so code that resets the ring takes both, mutex first.
 */
#include "core/audio/graph/AudioTap.h"

#include <algorithm>
#include <chrono>

namespace {

constexpr auto deliveryInterval = std::chrono::milliseconds(10);
// Once nothing has come for this many deliveries (stopped or paused), look less often.
constexpr int quietDeliveriesBeforeBackoff = 20;
constexpr auto quietDeliveryInterval = std::chrono::milliseconds(100);
constexpr double ringSeconds = 0.5;

} // namespace

AudioTap::AudioTap(RenderGate& gate)
    : m_gate(gate)
{
    // The thread starts last, once the ring and channel buffers exist.
    prepare(44100, 2);
    m_thread = std::thread([this] { deliverLoop(); });
}

AudioTap::~AudioTap()
{
    {
        std::lock_guard lock(m_mutex);
        m_quit.store(true);
    }
    m_changed.notify_all();
    m_thread.join();
}

void AudioTap::prepare(double sampleRate, int channelCount)
{
    std::lock_guard lock(m_mutex);
    RenderGate::Suspension suspended(m_gate);
    m_sampleRate = sampleRate;
    m_ring.resize(static_cast<std::size_t>(std::max(sampleRate, 8000.0) * ringSeconds), channelCount);
    m_channels.assign(channelCount, {});
    m_channelPointers.assign(channelCount, nullptr);
    // Zero stops delivery until install() sizes the buffers for the new channel count.
    m_blockFrames = 0;
}

void AudioTap::install(std::size_t blockFrames, Block block)
{
    std::lock_guard lock(m_mutex);
    RenderGate::Suspension suspended(m_gate);
    m_ring.clear();
    // A block larger than the ring could never fill. Half leaves room to capture while a block
    // waits: a 32768-frame ring allows 16384.
    m_blockFrames = std::clamp<std::size_t>(blockFrames, 1, m_ring.capacity() / 2);
    m_interleaved.assign(m_blockFrames * m_ring.channelCount(), 0.0f);
    for (std::size_t c = 0; c < m_channels.size(); ++c) {
        m_channels[c].assign(m_blockFrames, 0.0f);
        m_channelPointers[c] = m_channels[c].data();
    }
    m_block = std::move(block);
    m_installed.store(true);
    m_changed.notify_all();
}

void AudioTap::remove()
{
    // The listener runs under this mutex, so it is not running once this returns, and it must not
    // call install(), remove() or prepare() itself.
    std::lock_guard lock(m_mutex);
    m_installed.store(false);
    m_block = nullptr;
}

void AudioTap::capture(const float* interleaved, std::size_t frameCount) noexcept
{
    // When the ring is full the surplus frames are dropped, as the render thread cannot wait.
    if (m_installed.load(std::memory_order_relaxed))
        m_ring.write(interleaved, frameCount);
}

void AudioTap::deliverLoop()
{
    int quietDeliveries = 0;
    std::unique_lock lock(m_mutex);
    while (!m_quit.load()) {
        bool delivered = false;
        // Catches up on all complete blocks; a shorter remainder stays in the ring for a later
        // round.
        while (m_block && m_blockFrames > 0 && m_ring.readableFrames() >= m_blockFrames) {
            m_ring.read(m_interleaved.data(), m_blockFrames);
            const std::size_t channels = m_channels.size();
            for (std::size_t i = 0; i < m_blockFrames; ++i)
                for (std::size_t c = 0; c < channels; ++c)
                    m_channels[c][i] = m_interleaved[i * channels + c];
            m_block(m_channelPointers.data(), static_cast<int>(channels), m_blockFrames, m_sampleRate);
            delivered = true;
        }
        // After 20 empty rounds of about 10 ms the wait grows to 100 ms, and one delivery brings
        // the short wait back.
        quietDeliveries = delivered ? 0 : quietDeliveries + 1;
        // The render thread never wakes this one (it must not make system calls): without a listener
        // sleep until one is installed; with one, poll, less often while nothing plays.
        if (!m_block)
            m_changed.wait(lock, [this] { return m_block || m_quit.load(); });
        else
            m_changed.wait_for(lock, quietDeliveries > quietDeliveriesBeforeBackoff ? quietDeliveryInterval : deliveryInterval);
    }
}
