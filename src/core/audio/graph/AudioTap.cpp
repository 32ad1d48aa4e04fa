#include "core/audio/graph/AudioTap.h"

#include <algorithm>
#include <chrono>

namespace {

constexpr auto deliveryInterval = std::chrono::milliseconds(10);
constexpr double ringSeconds = 0.5;

} // namespace

AudioTap::AudioTap(RenderGate& gate)
    : m_gate(gate)
{
    prepare(44100, 2);
    m_thread = std::thread([this] { deliverLoop(); });
}

AudioTap::~AudioTap()
{
    m_quit.store(true);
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
    m_blockFrames = 0;
}

void AudioTap::install(std::size_t blockFrames, Block block)
{
    std::lock_guard lock(m_mutex);
    RenderGate::Suspension suspended(m_gate);
    m_ring.clear();
    m_blockFrames = std::clamp<std::size_t>(blockFrames, 1, m_ring.capacity() / 2);
    m_interleaved.assign(m_blockFrames * m_ring.channelCount(), 0.0f);
    for (std::size_t c = 0; c < m_channels.size(); ++c) {
        m_channels[c].assign(m_blockFrames, 0.0f);
        m_channelPointers[c] = m_channels[c].data();
    }
    m_block = std::move(block);
    m_installed.store(true);
}

void AudioTap::remove()
{
    std::lock_guard lock(m_mutex);
    m_installed.store(false);
    m_block = nullptr;
}

void AudioTap::capture(const float* interleaved, std::size_t frameCount) noexcept
{
    if (m_installed.load(std::memory_order_relaxed))
        m_ring.write(interleaved, frameCount);
}

void AudioTap::deliverLoop()
{
    while (!m_quit.load()) {
        {
            std::lock_guard lock(m_mutex);
            while (m_block && m_blockFrames > 0 && m_ring.readableFrames() >= m_blockFrames) {
                m_ring.read(m_interleaved.data(), m_blockFrames);
                const std::size_t channels = m_channels.size();
                for (std::size_t i = 0; i < m_blockFrames; ++i)
                    for (std::size_t c = 0; c < channels; ++c)
                        m_channels[c][i] = m_interleaved[i * channels + c];
                m_block(m_channelPointers.data(), static_cast<int>(channels), m_blockFrames, m_sampleRate);
            }
        }
        std::this_thread::sleep_for(deliveryInterval);
    }
}
