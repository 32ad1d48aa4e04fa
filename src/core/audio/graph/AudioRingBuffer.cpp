/*
 * Holds frames between one writer and one reader using two frame counters that only grow until
 * clear() resets them. Their difference is the fill level, and masking a counter gives its slot in
 * the storage. Each side advances its own counter after copying, which hands the frames or the
 * freed room to the other side.
 */
#include "core/audio/graph/AudioRingBuffer.h"

#include <algorithm>
#include <bit>
#include <cstring>

void AudioRingBuffer::resize(std::size_t frameCapacity, int channelCount)
{
    // The masks in write() and read() need a power of two: 22050 frames become 32768.
    m_capacity = std::bit_ceil(std::max<std::size_t>(frameCapacity, 1));
    m_channels = std::max(channelCount, 1);
    m_samples.assign(m_capacity * m_channels, 0.0f);
    clear();
}

void AudioRingBuffer::clear()
{
    m_readFrame.store(0);
    m_writeFrame.store(0);
}

std::size_t AudioRingBuffer::writableFrames() const
{
    return m_capacity - (m_writeFrame.load(std::memory_order_relaxed) - m_readFrame.load(std::memory_order_acquire));
}

std::size_t AudioRingBuffer::readableFrames() const
{
    return m_writeFrame.load(std::memory_order_acquire) - m_readFrame.load(std::memory_order_relaxed);
}

std::size_t AudioRingBuffer::write(const float* interleaved, std::size_t frameCount)
{
    const std::uint64_t start = m_writeFrame.load(std::memory_order_relaxed);
    // A full ring shortens the write, down to nothing; the caller learns this only from the return
    // value.
    frameCount = std::min(frameCount, writableFrames());
    std::size_t done = 0;
    while (done < frameCount) {
        const std::size_t at = (start + done) & (m_capacity - 1);
        // With capacity 8 and start 6, five frames go as two into slots 6 and 7, then three from
        // slot 0.
        const std::size_t run = std::min(frameCount - done, m_capacity - at);
        std::memcpy(&m_samples[at * m_channels], interleaved + done * m_channels, run * m_channels * sizeof(float));
        done += run;
    }
    m_writeFrame.store(start + frameCount, std::memory_order_release);
    return frameCount;
}

std::size_t AudioRingBuffer::read(float* interleaved, std::size_t frameCount)
{
    const std::uint64_t start = m_readFrame.load(std::memory_order_relaxed);
    frameCount = std::min(frameCount, readableFrames());
    std::size_t done = 0;
    while (done < frameCount) {
        const std::size_t at = (start + done) & (m_capacity - 1);
        const std::size_t run = std::min(frameCount - done, m_capacity - at);
        std::memcpy(interleaved + done * m_channels, &m_samples[at * m_channels], run * m_channels * sizeof(float));
        done += run;
    }
    // Released after the copy, so the writer cannot reuse these slots while they are still being
    // read.
    m_readFrame.store(start + frameCount, std::memory_order_release);
    return frameCount;
}
